/*
 * Holds the table of VISA completion codes, each row giving the constant's spelling, its value and
 * one sentence, and answers every query by reading that one static array. Lookup by value is a
 * linear scan that returns a pointer into the array, so rows live for the whole program and
 * callers never own or free them. statusText builds on the lookup. It falls back to a fixed phrase
 * for a code the table lacks and prints the number in every case, so an unknown code still shows
 * in full in a trace or message.
 */
#include "instrument_io/visa_status.h"

#include <cstdint>
#include <cstdio>
#include <iterator>

namespace tolvane {

namespace {

// Each row names its constant once: the name is the constant's own spelling.
#define TOLVANE_STATUS_ROW(code, description) \
    { #code, code, description }

// The array is internal to this file and reached only through the functions below. Lookup scans
// every row, so a new row works wherever it is placed. It must still keep its value unique and its
// description ending with a full stop, and an error name must carry an error value while a success
// or warning name carries a positive one; the test walks every row to check these. Being
// constexpr, it is built at compile time, so there is no start-up order to depend on.
constexpr VisaStatusRow STATUS_TABLE[] = {
    TOLVANE_STATUS_ROW(VI_SUCCESS, "Operation completed successfully."),
    TOLVANE_STATUS_ROW(VI_SUCCESS_EVENT_EN, "Specified event is already enabled."),
    TOLVANE_STATUS_ROW(VI_SUCCESS_EVENT_DIS, "Specified event is already disabled."),
    TOLVANE_STATUS_ROW(VI_SUCCESS_QUEUE_EMPTY, "Operation completed, but the queue was empty."),
    TOLVANE_STATUS_ROW(VI_SUCCESS_TERM_CHAR,
                       "The read ended because the termination character was received."),
    TOLVANE_STATUS_ROW(VI_SUCCESS_MAX_CNT,
                       "The read ended because the number of bytes asked for was received."),
    TOLVANE_STATUS_ROW(VI_SUCCESS_DEV_NPRESENT,
                       "The session was opened, but the device at the address did not answer."),
    TOLVANE_STATUS_ROW(VI_SUCCESS_TRIG_MAPPED, "The trigger line was already mapped."),
    TOLVANE_STATUS_ROW(VI_SUCCESS_QUEUE_NEMPTY,
                       "Wait completed, and more events are waiting in the queue."),
    TOLVANE_STATUS_ROW(VI_SUCCESS_NCHAIN, "Event handled; no other handler is called."),
    TOLVANE_STATUS_ROW(VI_SUCCESS_NESTED_SHARED,
                       "Shared lock taken; the session now holds nested shared locks."),
    TOLVANE_STATUS_ROW(VI_SUCCESS_NESTED_EXCLUSIVE,
                       "Exclusive lock taken; the session now holds nested exclusive locks."),
    TOLVANE_STATUS_ROW(VI_SUCCESS_SYNC, "Asynchronous operation completed synchronously."),

    TOLVANE_STATUS_ROW(VI_WARN_QUEUE_OVERFLOW,
                       "The event queue overflowed: at least one event was lost."),
    TOLVANE_STATUS_ROW(VI_WARN_CONFIG_NLOADED,
                       "A configured component of the library could not be loaded."),
    TOLVANE_STATUS_ROW(VI_WARN_NULL_OBJECT, "The object reference given is null."),
    TOLVANE_STATUS_ROW(VI_WARN_NSUP_ATTR_STATE,
                       "The attribute value is not supported, but the setting is harmless."),
    TOLVANE_STATUS_ROW(VI_WARN_UNKNOWN_STATUS, "The status code given is not known."),
    TOLVANE_STATUS_ROW(VI_WARN_NSUP_BUF, "The buffer given is not supported."),
    TOLVANE_STATUS_ROW(VI_WARN_EXT_FUNC_NIMPL,
                       "The operation succeeded, but an extension it uses is not implemented."),

    TOLVANE_STATUS_ROW(VI_ERROR_SYSTEM_ERROR, "Unknown system error."),
    TOLVANE_STATUS_ROW(VI_ERROR_INV_OBJECT, "The given session or object reference is not valid."),
    TOLVANE_STATUS_ROW(VI_ERROR_RSRC_LOCKED,
                       "The resource is locked by another session: access denied."),
    TOLVANE_STATUS_ROW(VI_ERROR_INV_EXPR, "The search expression is not valid."),
    TOLVANE_STATUS_ROW(VI_ERROR_RSRC_NFOUND, "No resource of that name is present on the system."),
    TOLVANE_STATUS_ROW(VI_ERROR_INV_RSRC_NAME, "The resource name is not valid."),
    TOLVANE_STATUS_ROW(VI_ERROR_INV_ACC_MODE, "The access mode is not valid."),
    TOLVANE_STATUS_ROW(VI_ERROR_TMO, "The timeout expired before the operation completed."),
    TOLVANE_STATUS_ROW(VI_ERROR_CLOSING_FAILED,
                       "The session or object could not be closed: the library is not sure."),
    TOLVANE_STATUS_ROW(VI_ERROR_NSUP_ATTR, "The attribute is not supported by this resource."),
    TOLVANE_STATUS_ROW(VI_ERROR_NSUP_ATTR_STATE,
                       "The value given is not supported by this attribute."),
    TOLVANE_STATUS_ROW(VI_ERROR_ATTR_READONLY, "The attribute is read-only."),
    TOLVANE_STATUS_ROW(VI_ERROR_INV_LOCK_TYPE, "The lock type is not valid."),
    TOLVANE_STATUS_ROW(VI_ERROR_INV_ACCESS_KEY,
                       "The access key does not name the shared lock held on the resource."),
    TOLVANE_STATUS_ROW(VI_ERROR_INV_EVENT, "The event type is not valid for this resource."),
    TOLVANE_STATUS_ROW(VI_ERROR_INV_MECH, "The event handling mechanism is not valid."),
    TOLVANE_STATUS_ROW(VI_ERROR_HNDLR_NINSTALLED, "No handler is installed for this event."),
    TOLVANE_STATUS_ROW(VI_ERROR_INV_HNDLR_REF,
                       "The handler reference is not valid or not installed."),
    TOLVANE_STATUS_ROW(VI_ERROR_QUEUE_OVERFLOW,
                       "The event queue is full: the event could not be queued."),
    TOLVANE_STATUS_ROW(VI_ERROR_NENABLED,
                       "The session is not enabled for this event and mechanism."),
    TOLVANE_STATUS_ROW(VI_ERROR_ABORT, "The operation was aborted by the user."),
    TOLVANE_STATUS_ROW(VI_ERROR_RAW_WR_PROT_VIOL,
                       "A protocol violation happened while writing to the device."),
    TOLVANE_STATUS_ROW(VI_ERROR_RAW_RD_PROT_VIOL,
                       "A protocol violation happened while reading from the device."),
    TOLVANE_STATUS_ROW(VI_ERROR_OUTP_PROT_VIOL,
                       "The device reported an output protocol error during the transfer."),
    TOLVANE_STATUS_ROW(VI_ERROR_INP_PROT_VIOL,
                       "The device reported an input protocol error during the transfer."),
    TOLVANE_STATUS_ROW(VI_ERROR_BERR, "A bus error happened during the transfer."),
    TOLVANE_STATUS_ROW(VI_ERROR_IN_PROGRESS,
                       "The operation could not be started: another is in progress."),
    TOLVANE_STATUS_ROW(VI_ERROR_INV_SETUP,
                       "The operation could not be started: the set-up is not consistent."),
    TOLVANE_STATUS_ROW(VI_ERROR_QUEUE_ERROR, "The event queue could not be acted on."),
    TOLVANE_STATUS_ROW(VI_ERROR_ALLOC, "Not enough memory for the operation."),
    TOLVANE_STATUS_ROW(VI_ERROR_INV_MASK, "The mask is not valid."),
    TOLVANE_STATUS_ROW(VI_ERROR_IO, "An input or output error happened on the bus."),
    TOLVANE_STATUS_ROW(VI_ERROR_INV_FMT, "The format is not valid."),
    TOLVANE_STATUS_ROW(VI_ERROR_NSUP_FMT, "The format is not supported."),
    TOLVANE_STATUS_ROW(VI_ERROR_LINE_IN_USE, "The trigger line is in use by another session."),
    TOLVANE_STATUS_ROW(VI_ERROR_NSUP_MODE, "The mode is not supported by this resource."),
    TOLVANE_STATUS_ROW(VI_ERROR_SRQ_NOCCURRED,
                       "No service request has been received for this session."),
    TOLVANE_STATUS_ROW(VI_ERROR_RESP_PENDING,
                       "A previous response is still pending: the operation would collide."),
    TOLVANE_STATUS_ROW(VI_ERROR_NLISTENERS, "No listeners were found on the bus."),
    TOLVANE_STATUS_ROW(VI_ERROR_NCIC, "The interface is not the controller in charge."),
    TOLVANE_STATUS_ROW(VI_ERROR_NSYS_CNTLR, "The interface is not the system controller."),
    TOLVANE_STATUS_ROW(VI_ERROR_NSUP_OPER, "The operation is not supported by this session."),
    TOLVANE_STATUS_ROW(VI_ERROR_INTR_PENDING, "An interrupt is still pending."),
    TOLVANE_STATUS_ROW(VI_ERROR_USER_BUF,
                       "A buffer given is not valid or cannot be reached for the size asked."),
    TOLVANE_STATUS_ROW(VI_ERROR_RSRC_BUSY,
                       "The resource is valid, but the library cannot reach it at present."),
    TOLVANE_STATUS_ROW(VI_ERROR_INV_PARAMETER, "A parameter value is not valid."),
    TOLVANE_STATUS_ROW(VI_ERROR_INV_PROT, "The protocol is not valid."),
    TOLVANE_STATUS_ROW(VI_ERROR_INV_SIZE, "The size is not valid."),
    TOLVANE_STATUS_ROW(VI_ERROR_NIMPL_OPER, "The operation is not implemented by this library."),
    TOLVANE_STATUS_ROW(VI_ERROR_INV_LENGTH, "The length is not valid."),
    TOLVANE_STATUS_ROW(VI_ERROR_INV_MODE, "The mode is not valid."),
    TOLVANE_STATUS_ROW(VI_ERROR_SESN_NLOCKED, "The session does not hold a lock on the resource."),
    TOLVANE_STATUS_ROW(VI_ERROR_LIBRARY_NFOUND,
                       "A code library the operation needs could not be found or loaded."),
    TOLVANE_STATUS_ROW(VI_ERROR_FILE_ACCESS, "A file could not be opened."),
    TOLVANE_STATUS_ROW(VI_ERROR_FILE_IO, "A file could not be read or written."),
    TOLVANE_STATUS_ROW(VI_ERROR_NSUP_MECH, "The event handling mechanism is not supported."),
    TOLVANE_STATUS_ROW(VI_ERROR_INTF_NUM_NCONFIG, "The interface number is not configured."),
    TOLVANE_STATUS_ROW(VI_ERROR_CONN_LOST, "The connection to the device was lost."),
    TOLVANE_STATUS_ROW(VI_ERROR_MACHINE_NAVAIL,
                       "The remote machine does not exist or is not reachable."),
    TOLVANE_STATUS_ROW(VI_ERROR_NPERMISSION,
                       "The library has no permission to reach the resource."),
};

#undef TOLVANE_STATUS_ROW

}  // namespace

// Returns the first row. The array decays to a pointer, so the caller needs visaStatusCount to
// know where it ends, and may keep the pointer for the life of the program.
const VisaStatusRow* visaStatusTable() {
    return STATUS_TABLE;
}

std::size_t visaStatusCount() {
    // std::size takes the element count from the array's type at compile time, so adding or
    // removing a row changes the count with no other edit.
    return std::size(STATUS_TABLE);
}

// Finds the row whose value equals status by comparing each row in turn; because every value is
// held once, the first match is the only one.
const VisaStatusRow* findVisaStatus(ViStatus status) {
    for (const VisaStatusRow& row : STATUS_TABLE) {
        if (row.value == status) {
            // The pointer is into the static table, not to a copy, so callers may compare it with
            // a row's address, as the test does.
            return &row;
        }
    }
    // Reached for any code no row holds, such as 0xBFFF0FFF or 1; callers must test for null
    // before reading the name or description.
    return nullptr;
}

// Names the code if the table holds it and appends its number as eight hex digits in every case.
// VI_ERROR_TMO gives "VI_ERROR_TMO (0xBFFF0015)", and 1, which has no row, gives "unknown VISA
// status (0x00000001)".
std::string statusText(ViStatus status) {
    const VisaStatusRow* row = findVisaStatus(status);
    // The longest name, VI_SUCCESS_NESTED_EXCLUSIVE, makes a 40-character text, well inside 96
    // bytes; snprintf would cut a longer text short rather than write past the buffer.
    char text[96];
    std::snprintf(text, sizeof text, "%s (0x%08lX)",
                  row != nullptr ? row->name : "unknown VISA status",
                  static_cast<unsigned long>(static_cast<std::uint32_t>(status)));
    // The text is copied into the returned std::string before the local buffer goes out of scope.
    return text;
}

}  // namespace tolvane
