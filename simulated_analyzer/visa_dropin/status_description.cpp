/*
 * Turns a VISA status code into a description for viStatusDesc-style use. A fixed table pairs each
 * status code this library can return with a line of text, and a linear search finds the code. A
 * code not in the table gets generated text that shows its bits in hexadecimal, and its result is
 * marked as not found, so the caller can tell whether the code was known.
 */
#include "simulated_analyzer/visa_dropin/status_description.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace dropin {
namespace {

// text points to a string literal, so the table's entries live for the whole program.
struct StatusText {
    ViStatus status;
    const char* text;
};

// If a code appeared twice, the first entry would be used. The order does not matter otherwise,
// since the search is linear.
const StatusText STATUS_TEXTS[] = {
    {VI_SUCCESS, "VI_SUCCESS: Operation completed successfully."},
    {VI_SUCCESS_EVENT_EN, "VI_SUCCESS_EVENT_EN: The event was already enabled."},
    {VI_SUCCESS_EVENT_DIS, "VI_SUCCESS_EVENT_DIS: The event was already disabled."},
    {VI_SUCCESS_QUEUE_EMPTY, "VI_SUCCESS_QUEUE_EMPTY: The event queue was already empty."},
    {VI_SUCCESS_TERM_CHAR, "VI_SUCCESS_TERM_CHAR: The read ended at the termination character."},
    {VI_SUCCESS_MAX_CNT, "VI_SUCCESS_MAX_CNT: The read ended at the requested number of bytes."},
    {VI_SUCCESS_DEV_NPRESENT,
     "VI_SUCCESS_DEV_NPRESENT: The session was opened, but the device does not respond."},
    {VI_WARN_UNKNOWN_STATUS, "VI_WARN_UNKNOWN_STATUS: The status code is not known."},
    {VI_ERROR_SYSTEM_ERROR, "VI_ERROR_SYSTEM_ERROR: Unknown system error."},
    {VI_ERROR_INV_OBJECT, "VI_ERROR_INV_OBJECT: The given session or object reference is invalid."},
    {VI_ERROR_INV_EXPR, "VI_ERROR_INV_EXPR: The resource expression is invalid."},
    {VI_ERROR_RSRC_NFOUND, "VI_ERROR_RSRC_NFOUND: No resource matches the name or expression."},
    {VI_ERROR_INV_RSRC_NAME, "VI_ERROR_INV_RSRC_NAME: The resource name is invalid."},
    {VI_ERROR_TMO, "VI_ERROR_TMO: The timeout expired before the operation completed."},
    {VI_ERROR_NSUP_ATTR, "VI_ERROR_NSUP_ATTR: The attribute is not supported by this object."},
    {VI_ERROR_NSUP_ATTR_STATE,
     "VI_ERROR_NSUP_ATTR_STATE: The attribute cannot take the given value."},
    {VI_ERROR_ATTR_READONLY, "VI_ERROR_ATTR_READONLY: The attribute is read-only."},
    {VI_ERROR_INV_EVENT, "VI_ERROR_INV_EVENT: The event type is invalid for this session."},
    {VI_ERROR_INV_MECH, "VI_ERROR_INV_MECH: The event mechanism is invalid."},
    {VI_ERROR_NENABLED,
     "VI_ERROR_NENABLED: The session is not enabled to receive the event by the queue."},
    {VI_ERROR_INV_SETUP,
     "VI_ERROR_INV_SETUP: The operation could not start because the setup is invalid."},
    {VI_ERROR_ALLOC, "VI_ERROR_ALLOC: Not enough memory to perform the operation."},
    {VI_ERROR_INV_MASK, "VI_ERROR_INV_MASK: The buffer mask is invalid."},
    {VI_ERROR_IO, "VI_ERROR_IO: An error occurred during the transfer."},
    {VI_ERROR_INV_FMT, "VI_ERROR_INV_FMT: The format is invalid or the data does not match it."},
    {VI_ERROR_NSUP_FMT, "VI_ERROR_NSUP_FMT: The format is not supported."},
    {VI_ERROR_NLISTENERS, "VI_ERROR_NLISTENERS: No listeners were detected on the bus."},
    {VI_ERROR_NSUP_OPER, "VI_ERROR_NSUP_OPER: The object does not support this operation."},
    {VI_ERROR_USER_BUF, "VI_ERROR_USER_BUF: A buffer or pointer given is invalid."},
    {VI_ERROR_INV_PARAMETER, "VI_ERROR_INV_PARAMETER: A parameter's value is invalid."},
    {VI_ERROR_INV_MODE, "VI_ERROR_INV_MODE: The mode is invalid."},
    {VI_ERROR_LIBRARY_NFOUND, "VI_ERROR_LIBRARY_NFOUND: A code library could not be found."},
    {VI_ERROR_NSUP_MECH, "VI_ERROR_NSUP_MECH: The event mechanism is not supported."},
};

}  // namespace

// The flag in the result is true only for a code found in the table. The text that comes with it
// is the table's literal or the generated message.
StatusDescription describeStatus(ViStatus status) {
    const auto found = std::find_if(std::begin(STATUS_TEXTS), std::end(STATUS_TEXTS),
                                    [&](const StatusText& s) { return s.status == status; });
    if (found != std::end(STATUS_TEXTS)) {
        return StatusDescription{true, found->text};
    }
    // "Unknown status code 0x" plus eight hex digits, a period and the NUL take 32 bytes, so 64
    // bytes never cut the text.
    char text[64];
    // The cast to unsigned shows a negative code by its bits. For example, -1 prints as
    // 0xFFFFFFFF.
    std::snprintf(text, sizeof text, "Unknown status code 0x%08X.", static_cast<unsigned>(status));
    return StatusDescription{false, text};
}

}  // namespace dropin
