/*
 * Answers viGetAttribute and viSetAttribute for instrument and resource-manager sessions from one
 * fixed table, ATTRIBUTES, searched by attribute id. A row either reads a number from the session
 * or builds a text, and a writable row stores into the InstrumentSession the session table holds.
 * A read narrows the number to the row's type as it copies it out. A write first passes
 * accessInstrument's lock check, then a range check taken from highestValue.
 */
#include "simulated_analyzer/session_attributes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "simulated_analyzer/command_execution.h"
#include "simulated_analyzer/resource_locks.h"
#include "simulated_analyzer/resource_name.h"
#include "simulated_analyzer/resource_search.h"
#include "simulated_analyzer/simulated_bus.h"

namespace sim {
namespace {

enum class AttributeType { UInt8, Boolean, UInt16, Int16, UInt32, Text };

using Session = sim::InstrumentSession;

// Number rows fill read and text rows fill readText, leaving the other null; rows without the
// final true belong to instrument sessions only.
struct AttributeRow {
    ViAttr id;
    AttributeType type;
    ViAttrState (*read)(const Session&);   // a number's value
    std::string (*readText)();             // a text's value
    void (*write)(Session&, ViAttrState);  // null: read-only
    bool ofResourceManager = false;        // a resource manager's session has it too
};

// The version of the VISA interface these operations follow (5.8, as major, minor and
// sub-minor in bits 20 to 31, 8 to 19 and 0 to 7), and this library's own version (1.0).
constexpr ViAttrState VISA_VERSION = 0x00500800U;
constexpr ViAttrState IMPLEMENTATION_VERSION = 0x00100000U;
// The library has no manufacturer identification registered for VISA: 0, "none".
constexpr ViAttrState MANUFACTURER_ID = 0;

// The field of the analyzer's *IDN? answer at `index`: manufacturer, model, serial, firmware.
std::string identityField(std::size_t index) {
    // Each step drops one field with its comma: for a text A,B,C,D and index 1 the loop leaves
    // B,C,D and the result is B.
    std::string_view identity = sim::IDENTITY;
    for (std::size_t i = 0; i < index; ++i) {
        identity.remove_prefix(std::min(identity.size(), identity.find(',') + 1));
    }
    return std::string(identity.substr(0, identity.find(',')));
}

ViAttrState truth(bool value) {
    return value ? VI_TRUE : VI_FALSE;
}

const AttributeRow ATTRIBUTES[] = {
    {VI_ATTR_TMO_VALUE, AttributeType::UInt32,
     [](const Session& s) -> ViAttrState { return s.timeoutMs; }, nullptr,
     [](Session& s, ViAttrState v) { s.timeoutMs = static_cast<ViUInt32>(v); }},
    {VI_ATTR_TERMCHAR, AttributeType::UInt8,
     [](const Session& s) -> ViAttrState { return s.terminator; }, nullptr,
     [](Session& s, ViAttrState v) { s.terminator = static_cast<unsigned char>(v); }},
    {VI_ATTR_TERMCHAR_EN, AttributeType::Boolean,
     [](const Session& s) { return truth(s.terminatorEndsRead); }, nullptr,
     [](Session& s, ViAttrState v) { s.terminatorEndsRead = v == VI_TRUE; }},
    {VI_ATTR_SEND_END_EN, AttributeType::Boolean,
     [](const Session& s) { return truth(s.endSentWithLastByte); }, nullptr,
     [](Session& s, ViAttrState v) { s.endSentWithLastByte = v == VI_TRUE; }},
    {VI_ATTR_SUPPRESS_END_EN, AttributeType::Boolean,
     [](const Session& s) { return truth(s.endSuppressed); }, nullptr,
     [](Session& s, ViAttrState v) { s.endSuppressed = v == VI_TRUE; }},
    {VI_ATTR_RSRC_NAME, AttributeType::Text, nullptr, [] { return analyzerResourceName(); },
     nullptr},
    {VI_ATTR_RSRC_CLASS, AttributeType::Text, nullptr,
     [] { return std::string(sim::INSTRUMENT_CLASS); }, nullptr},
    {VI_ATTR_MANF_NAME, AttributeType::Text, nullptr, [] { return identityField(0); }, nullptr},
    {VI_ATTR_MODEL_NAME, AttributeType::Text, nullptr, [] { return identityField(1); }, nullptr},
    {VI_ATTR_INTF_TYPE, AttributeType::UInt16,
     [](const Session&) -> ViAttrState { return VI_INTF_GPIB; }, nullptr, nullptr},
    {VI_ATTR_INTF_NUM, AttributeType::UInt16,
     [](const Session&) -> ViAttrState { return sim::ANALYZER_BOARD; }, nullptr, nullptr},
    {VI_ATTR_GPIB_PRIMARY_ADDR, AttributeType::UInt16,
     [](const Session&) -> ViAttrState { return sim::ANALYZER_PRIMARY_ADDRESS; }, nullptr, nullptr},
    {VI_ATTR_GPIB_SECONDARY_ADDR, AttributeType::UInt16,
     [](const Session&) -> ViAttrState { return VI_NO_SEC_ADDR; }, nullptr, nullptr},
    {VI_ATTR_GPIB_REN_STATE, AttributeType::Int16,
     [](const Session&) -> ViAttrState {
         // remoteEnableState starts at -1; stored back as a signed 16-bit value on read, it comes
         // out as -1 again.
         return static_cast<ViAttrState>(sim::busSessions().remoteEnableState);
     },
     nullptr, nullptr},
    {VI_ATTR_RSRC_LOCK_STATE, AttributeType::UInt32,
     [](const Session&) -> ViAttrState { return sim::lockState(); }, nullptr, nullptr},
    {VI_ATTR_RSRC_SPEC_VERSION, AttributeType::UInt32, [](const Session&) { return VISA_VERSION; },
     nullptr, nullptr, true},
    {VI_ATTR_RSRC_IMPL_VERSION, AttributeType::UInt32,
     [](const Session&) { return IMPLEMENTATION_VERSION; }, nullptr, nullptr, true},
    {VI_ATTR_RSRC_MANF_ID, AttributeType::UInt16, [](const Session&) { return MANUFACTURER_ID; },
     nullptr, nullptr, true},
    {VI_ATTR_RSRC_MANF_NAME, AttributeType::Text, nullptr, [] { return identityField(0); }, nullptr,
     true},
};

// A linear search over the table; null for an attribute that no row has.
const AttributeRow* findAttribute(ViAttr attribute) {
    const auto found = std::find_if(std::begin(ATTRIBUTES), std::end(ATTRIBUTES),
                                    [&](const AttributeRow& row) { return row.id == attribute; });
    return found == std::end(ATTRIBUTES) ? nullptr : found;
}

// The largest value setSessionAttribute lets a row take: a boolean at most VI_TRUE, so 2 is
// refused, and a UInt8 at most 0xFF, so a terminator of 0x100 is refused. Text rows have no writer
// and never get this far.
ViAttrState highestValue(AttributeType type) {
    switch (type) {
        case AttributeType::UInt8:
            return 0xFFU;
        case AttributeType::Boolean:
            return VI_TRUE;
        case AttributeType::UInt16:
        case AttributeType::Int16:
            return 0xFFFFU;
        case AttributeType::UInt32:
        case AttributeType::Text:
            break;
    }
    return 0xFFFFFFFFU;
}

template <typename T>
void storeAs(void* out, ViAttrState value) {
    // The value is cut to T's width and copied byte by byte, so the caller's buffer needs only
    // that many bytes and no alignment.
    const T narrowed = static_cast<T>(value);
    std::memcpy(out, &narrowed, sizeof narrowed);
}

}  // namespace

ViStatus getSessionAttribute(ViObject session, ViAttr attribute, void* value) {
    const Session* instrument = sim::openInstrumentSession(session);
    // A resource manager's session has no InstrumentSession, so instrument stays null for it.
    if (instrument == nullptr && !sim::isOpenResourceManager(session)) {
        return VI_ERROR_INV_OBJECT;
    }
    if (value == nullptr) {
        return VI_ERROR_USER_BUF;
    }
    const AttributeRow* row = findAttribute(attribute);
    if (row == nullptr || (instrument == nullptr && !row->ofResourceManager)) {
        return VI_ERROR_NSUP_ATTR;
    }
    if (row->type == AttributeType::Text) {
        // At most VI_FIND_BUFLEN - 1 characters plus the NUL, so a buffer of VI_FIND_BUFLEN bytes
        // always suffices.
        const std::string text = row->readText().substr(0, VI_FIND_BUFLEN - 1U);
        std::memcpy(value, text.c_str(), text.size() + 1U);
        return VI_SUCCESS;
    }
    // For a resource manager a default session is passed; only its own rows reach here, and their
    // readers ignore the session.
    const ViAttrState number = row->read(instrument != nullptr ? *instrument : Session{});
    switch (row->type) {
        case AttributeType::UInt8:
            storeAs<ViUInt8>(value, number);
            break;
        case AttributeType::Boolean:
            storeAs<ViBoolean>(value, number);
            break;
        case AttributeType::UInt16:
            storeAs<ViUInt16>(value, number);
            break;
        case AttributeType::Int16:
            storeAs<std::int16_t>(value, number);
            break;
        case AttributeType::UInt32:
        // Text rows returned earlier, so the Text case is not reached.
        case AttributeType::Text:
            storeAs<ViUInt32>(value, number);
            break;
    }
    return VI_SUCCESS;
}

ViStatus setSessionAttribute(ViObject session, ViAttr attribute, ViAttrState value) {
    // Every attribute a resource manager's session has is read-only for it; any other is
    // unsupported.
    if (sim::isOpenResourceManager(session)) {
        const AttributeRow* row = findAttribute(attribute);
        return row != nullptr && row->ofResourceManager ? VI_ERROR_ATTR_READONLY
                                                        : VI_ERROR_NSUP_ATTR;
    }
    // The lock check comes before the attribute lookup, so a locked-out session is refused even
    // for an attribute no row has.
    const InstrumentAccess access = accessInstrument(session);
    if (access.status != VI_SUCCESS) {
        // An unknown handle reports VI_ERROR_INV_OBJECT, as in getSessionAttribute; a lock-out
        // status passes through unchanged.
        return access.status == VI_ERROR_INV_SESSION ? VI_ERROR_INV_OBJECT : access.status;
    }
    // Looked up again for a writable pointer; accessInstrument has just found the session open.
    Session* instrument = sim::openInstrumentSession(session);
    const AttributeRow* row = findAttribute(attribute);
    if (row == nullptr) {
        return VI_ERROR_NSUP_ATTR;
    }
    if (row->write == nullptr) {
        return VI_ERROR_ATTR_READONLY;
    }
    if (value > highestValue(row->type)) {
        return VI_ERROR_NSUP_ATTR_STATE;
    }
    // A boolean is stored as value == VI_TRUE, which after the range check leaves only 0 or 1.
    row->write(*instrument, value);
    return VI_SUCCESS;
}

}  // namespace sim
