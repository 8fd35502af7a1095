// The operator's interrupt in an in-process run: operations that raise a test's flag in the
// middle of a chosen call, as Ctrl+C would come while that call is blocked, and an input that
// is interrupted while the prompt reads it.
#pragma once

#include <istream>
#include <streambuf>
#include <string>

#include "instrument_io/visa_operations.h"
#include "interruption/interrupt_flag.h"

namespace whole_run {

// The call during which the flag is raised: the `occurrence`th call of `operation`
// ("viPrintf", "viQueryf", "viReadSTB", "viRead", "viClear"...) whose write format begins
// with `format` (any, when empty).
struct InterruptDuring {
    std::string operation;
    std::string format;
    int occurrence = 1;
};

// Calls `bound` for every operation and raises `flag` at the start of the call `during` names.
// Process-wide, as the operation table is: one at a time. A viPrintf hands on the formats the
// program sends (plain text, one "%s" or one "%f"); a viQueryf its one value to read.
tolvane::VisaOperations interruptingOperations(const tolvane::VisaOperations& bound,
                                               tolvane::InterruptFlag& flag,
                                               const InterruptDuring& during);

// An input whose read is interrupted: it raises the flag and fails, as a read of standard
// input returns EINTR under the signal handler.
class InterruptedInput : public std::streambuf {
  public:
    explicit InterruptedInput(tolvane::InterruptFlag& flag) : flag_(flag) {}

  protected:
    int_type underflow() override {
        flag_.raise();
        return traits_type::eof();
    }

  private:
    tolvane::InterruptFlag& flag_;
};

}  // namespace whole_run
