// What the handler does with each interrupt, one decision for both systems: the first asks the
// run to stop at its next check, a later one ends the program at once. The console window
// closing on Windows also asks the run to stop, and the handler then holds the process open
// while the run finishes, since returning from that event ends the process.
#pragma once

namespace tolvane {

enum class InterruptEvent {
    Interrupt,      // SIGINT, Ctrl+C
    Terminate,      // SIGTERM
    HangUp,         // SIGHUP, the terminal closed
    Break,          // Ctrl+Break
    ConsoleClosed,  // the console window closed, the user logging off, the system shutting down
    Other,          // anything else a console control handler is given
};

enum class InterruptAction {
    AskRunToStop,         // raise the flag and show the notice at once
    AskRunToStopAndHold,  // the same, then keep the process alive while the run finishes
    EndNow,               // remove the temporary output files and end with 130
    PassOn,               // not ours: the system's default handling
};

// `earlierInterrupts` counts the interrupts met before this one.
InterruptAction interruptAction(InterruptEvent event, int earlierInterrupts);

// The Windows console control event (CTRL_C_EVENT and the rest, by value) as an event.
InterruptEvent consoleControlEvent(unsigned long controlType);

}  // namespace tolvane
