// The nine instrument I/O operations the measurement reaches the analyzer through, listed
// once. Everything that has one entry per operation is made from this list: the table of
// entry points (visa_operations.h), the library's own prototypes (visa_client_interface.h),
// the lookup by exported name (visa_library.cpp), the operations that stand in for a missing
// library, the trace, the simulated analyzer's table and the tests' scripted one.
//
// TOLVANE_VISA_OPERATIONS(X) calls X(Stem, convention, parameters, arguments) for each
// operation, in the order the table holds them:
// - Stem: the operation's name after "vi" (viOpen: Open). The exported name is vi##Stem,
//   its entry in the table too; the type of the entry is Vi##Stem##Fn.
// - convention: TOLVANE_VISA_API for the operations of fixed arguments, TOLVANE_VISA_VARARGS
//   for the formatted ones (visa_types.h: on 32-bit Windows the first are stdcall, the
//   second cdecl).
// - parameters: the parenthesised parameter list, with names.
// - arguments: the parenthesised names of the fixed parameters, to pass them on.
#pragma once

#include "instrument_io/visa_types.h"

// clang-format off
#define TOLVANE_VISA_OPERATIONS(X)                                                              \
    X(OpenDefaultRM, TOLVANE_VISA_API, (ViSession* resourceManager), (resourceManager))         \
    X(Open, TOLVANE_VISA_API,                                                                   \
      (ViSession resourceManager, const char* resource, ViAccessMode accessMode,                \
       ViUInt32 openTimeout, ViSession* instrument),                                            \
      (resourceManager, resource, accessMode, openTimeout, instrument))                         \
    X(SetAttribute, TOLVANE_VISA_API, (ViObject object, ViAttr attribute, ViAttrState value),   \
      (object, attribute, value))                                                               \
    X(Clear, TOLVANE_VISA_API, (ViSession instrument), (instrument))                            \
    X(Printf, TOLVANE_VISA_VARARGS, (ViSession instrument, const char* writeFormat, ...),       \
      (instrument, writeFormat))                                                                \
    X(Queryf, TOLVANE_VISA_VARARGS,                                                             \
      (ViSession instrument, const char* writeFormat, const char* readFormat, ...),             \
      (instrument, writeFormat, readFormat))                                                    \
    X(ReadSTB, TOLVANE_VISA_API, (ViSession instrument, ViUInt16* statusByte),                  \
      (instrument, statusByte))                                                                 \
    X(Read, TOLVANE_VISA_API,                                                                   \
      (ViSession instrument, ViByte* buffer, ViUInt32 count, ViUInt32* returnCount),            \
      (instrument, buffer, count, returnCount))                                                 \
    X(Close, TOLVANE_VISA_API, (ViObject object), (object))
// clang-format on
