// The attributes of the analyzer's sessions, one table row per attribute: its type, how it is
// read and, unless it is read-only, how it is set. What a session's reads and writes do with
// them is in message_io.
#pragma once

#include "instrument_io/visa_client_interface.h"

namespace sim {

// viGetAttribute on a session: the value is written as the attribute's own type (ViUInt8,
// ViBoolean, ViUInt16, ViInt16, ViUInt32 or a text of at most VI_FIND_BUFLEN characters with
// its NUL). A resource manager's session has the library's attributes (VISA version,
// implementation version, manufacturer name and id). VI_ERROR_INV_OBJECT for a handle that is
// no open session, VI_ERROR_USER_BUF for a null value pointer, VI_ERROR_NSUP_ATTR for an
// attribute the session does not have.
ViStatus getSessionAttribute(ViObject session, ViAttr attribute, void* value);

// viSetAttribute on a session: beyond the above, VI_ERROR_ATTR_READONLY for a read-only one,
// VI_ERROR_NSUP_ATTR_STATE for a value it cannot take (a boolean other than 0 or 1, a
// character above 0xFF, a timeout wider than 32 bits); and as every operation on an instrument
// session, it is counted and refused while another session's lock keeps it out
// (resource_locks.h).
ViStatus setSessionAttribute(ViObject session, ViAttr attribute, ViAttrState value);

}  // namespace sim
