/*
 * Answers viGetAttribute and viSetAttribute for analyzer sessions from one table of attribute
 * rows. Each row knows its attribute's width and how to read or write its value. The table is
 * searched for the requested attribute. A get reads the number from the session's settings and
 * narrows it into the caller's buffer, or copies the text. A set checks the value against the
 * width's largest value before storing it. A resource-manager handle is accepted as an object but
 * supports no attribute.
 */
#include "simulated_analyzer/visa_dropin/session_attributes.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "simulated_analyzer/command_execution.h"
#include "simulated_analyzer/resource_name.h"
#include "simulated_analyzer/simulated_bus.h"
#include "simulated_analyzer/visa_dropin/resource_search.h"

namespace dropin {
namespace {

enum class AttributeType { UInt8, Boolean, UInt16, UInt32, Text };

using Session = sim::InstrumentSession;

// read is used for number types and readText for Text rows. Only the one that matches type is set,
// and a null write makes the attribute read-only.
struct AttributeRow {
    ViAttr id;
    AttributeType type;
    ViAttrState (*read)(const Session&);   // a number's value
    std::string (*readText)();             // a text's value
    void (*write)(Session&, ViAttrState);  // null: read-only
};

// The field of the analyzer's *IDN? answer at `index`: manufacturer, model, serial, firmware.
std::string identityField(std::size_t index) {
    // For example, with "a,b,c,d", index 1 removes "a," and returns "b". An index past the last
    // field returns the last field, since find's npos plus one wraps to 0 and removes nothing.
    std::string_view identity = sim::IDENTITY;
    for (std::size_t i = 0; i < index; ++i) {
        identity.remove_prefix(std::min(identity.size(), identity.find(',') + 1));
    }
    return std::string(identity.substr(0, identity.find(',')));
}

ViAttrState truth(bool value) {
    return value ? VI_TRUE : VI_FALSE;
}

// findAttribute takes the first row with a matching id. Rows whose value is fixed ignore the
// session they are given.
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
};

const AttributeRow* findAttribute(ViAttr attribute) {
    const auto found = std::find_if(std::begin(ATTRIBUTES), std::end(ATTRIBUTES),
                                    [&](const AttributeRow& row) { return row.id == attribute; });
    return found == std::end(ATTRIBUTES) ? nullptr : found;
}

// Text has no write in any row, so its ceiling is never checked. It shares the 32-bit ceiling only
// so that the switch covers every type.
ViAttrState highestValue(AttributeType type) {
    switch (type) {
        case AttributeType::UInt8:
            return 0xFFU;
        case AttributeType::Boolean:
            return VI_TRUE;
        case AttributeType::UInt16:
            return 0xFFFFU;
        case AttributeType::UInt32:
        case AttributeType::Text:
            break;
    }
    return 0xFFFFFFFFU;
}

template <typename T>
void storeAs(void* out, ViAttrState value) {
    const T narrowed = static_cast<T>(value);
    std::memcpy(out, &narrowed, sizeof narrowed);
}

}  // namespace

ViStatus getSessionAttribute(ViObject session, ViAttr attribute, void* value) {
    const Session* instrument = sim::openInstrumentSession(session);
    // A resource manager passes this check but fails the one below with VI_ERROR_NSUP_ATTR. The
    // null buffer is checked before that.
    if (instrument == nullptr && !sim::isOpenResourceManager(session)) {
        return VI_ERROR_INV_OBJECT;
    }
    if (value == nullptr) {
        return VI_ERROR_USER_BUF;
    }
    const AttributeRow* row = findAttribute(attribute);
    if (row == nullptr || instrument == nullptr) {
        return VI_ERROR_NSUP_ATTR;
    }
    if (row->type == AttributeType::Text) {
        // The text is cut to VI_FIND_BUFLEN - 1 characters and its NUL is copied as well, so the
        // caller's buffer must hold VI_FIND_BUFLEN bytes.
        const std::string text = row->readText().substr(0, VI_FIND_BUFLEN - 1U);
        std::memcpy(value, text.c_str(), text.size() + 1U);
        return VI_SUCCESS;
    }
    const ViAttrState number = row->read(*instrument);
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
        case AttributeType::UInt32:
        // Text rows have already returned above and never reach this case.
        case AttributeType::Text:
            storeAs<ViUInt32>(value, number);
            break;
    }
    return VI_SUCCESS;
}

ViStatus setSessionAttribute(ViObject session, ViAttr attribute, ViAttrState value) {
    Session* instrument = sim::openInstrumentSession(session);
    if (instrument == nullptr && !sim::isOpenResourceManager(session)) {
        return VI_ERROR_INV_OBJECT;
    }
    const AttributeRow* row = findAttribute(attribute);
    if (row == nullptr || instrument == nullptr) {
        return VI_ERROR_NSUP_ATTR;
    }
    if (row->write == nullptr) {
        return VI_ERROR_ATTR_READONLY;
    }
    // For example, 0x100 for VI_ATTR_TERMCHAR exceeds 0xFF, and 2 for a Boolean exceeds VI_TRUE,
    // so both are refused and nothing is stored.
    if (value > highestValue(row->type)) {
        return VI_ERROR_NSUP_ATTR_STATE;
    }
    // Boolean rows store value == VI_TRUE, so VI_FALSE and VI_TRUE are the only values that reach
    // them.
    row->write(*instrument, value);
    return VI_SUCCESS;
}

}  // namespace dropin
