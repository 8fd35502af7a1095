// The description of a completion code that viStatusDesc gives.
#pragma once

#include <string>

#include "instrument_io/visa_types.h"

namespace dropin {

struct StatusDescription {
    bool known = false;
    std::string text;
};

// The code's name and one sentence for every completion code the drop-in library returns;
// for any other, a sentence giving its number, not known.
StatusDescription describeStatus(ViStatus status);

}  // namespace dropin
