// The analyzer's side of a fuzz input, played by the scripted session: reply bytes in pieces,
// each with or without END, and reads that fail, in any order. When the script runs out, a
// read waits out the session's timeout, as the library does when nothing more comes.
//
// Layout: one byte, the most bytes a single read hands back (0: as many as asked); then
// steps, each a control byte whose value modulo 4 says what comes next:
//   0  bytes without END: a two-byte little-endian length, then that many bytes
//   1  the same, with END on the last byte
//   2  a read that times out (VI_ERROR_TMO)
//   3  a read that fails (VI_ERROR_IO)
// A length beyond the end of the input takes what is left.
//
// Every read the code under test makes is recorded, so that a harness can compare what the
// code did with the bytes it was actually handed.
#pragma once

#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "instrument_io/visa_operations.h"
#include "tests/support/scripted_session.h"

namespace fuzzing {

void scriptReplies(FuzzInput& input, scripted::ScriptedSession& session);

struct RecordedRead {
    ViUInt32 asked = 0;
    std::string bytes;  // what the read stored
    ViStatus status = VI_SUCCESS;
};

// The session's operations, with viRead recorded. Starts a new record.
tolvane::VisaOperations recordingOperations(const scripted::ScriptedSession& session);

// The instrument as a run sees it after opening: the session scripted from `input`, its reads
// recorded, and the run's I/O timeout set.
tolvane::VisaOperations scriptedInstrument(FuzzInput& input, scripted::ScriptedSession& session);

const std::vector<RecordedRead>& recordedReads();

// Every byte the reads stored, in order: the reply stream as the code under test saw it.
std::string bytesRead();

}  // namespace fuzzing
