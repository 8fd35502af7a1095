// The process's own interrupt handlers: SIGINT, SIGTERM and SIGHUP on POSIX, the console
// control events on Windows. The first interrupt raises processInterruptFlag() and writes the
// notice at once; a second one ends the program there, after the last words.
#pragma once

#include <string>

#include "interruption/interrupt_flag.h"

namespace tolvane {

// The flag the real handlers raise; only they raise it.
InterruptFlag& processInterruptFlag();

// Installs the handlers, with `notice` as the line written to standard error when the first
// interrupt comes (kept here, so that the handler writes prebuilt bytes). On POSIX the
// handlers are installed without SA_RESTART, so that a read blocked at the prompt returns.
// Installing again replaces the notice.
void installInterruptHandlers(const std::string& notice);

// What a second interrupt does just before the program ends with 130: it must be
// async-signal-safe. None by default; the program registers the removal of the outputs'
// temporary files (runProgram, app/run_program.cpp).
void setLastWordsOnSecondInterrupt(void (*lastWords)());

}  // namespace tolvane
