// The VISA completion codes by name: one table of every code the program, the bound library
// or the simulated analyzer can give, each with its name, its value and one sentence saying
// what it means. The trace and the operator's messages name a status from it; the simulated
// drop-in library can describe a status from it. It depends on nothing but the VISA types,
// so that both sides of the bus can link it.
#pragma once

#include <cstddef>
#include <string>

#include "instrument_io/visa_types.h"

namespace tolvane {

struct VisaStatusRow {
    const char* name;  // as the library's declarations name it, "VI_ERROR_TMO"
    ViStatus value;
    const char* description;  // one sentence, ending with a full stop
};

// The whole table, in order of value within successes, warnings and errors.
const VisaStatusRow* visaStatusTable();
std::size_t visaStatusCount();

// The row of `status`; null for a code the table does not hold.
const VisaStatusRow* findVisaStatus(ViStatus status);

// The status by name and number, "VI_ERROR_TMO (0xBFFF0015)"; a code the table does not
// hold is "unknown VISA status (0x12345678)".
std::string statusText(ViStatus status);

}  // namespace tolvane
