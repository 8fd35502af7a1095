// Our own declarations of the message-based part of the VISA C interface that clients use on
// a GPIB instrument: the further types, attributes, events and modes, and every operation the
// drop-in simulated analyzer exports, with the library's signatures and calling conventions.
// The numbers are the standard VISA ones, so that a client built against any VISA library
// runs against the drop-in unchanged.
#pragma once

#include <cstdarg>

#include "instrument_io/visa_operation_list.h"

using ViUInt8 = unsigned char;
using ViInt16 = std::int16_t;
using ViBoolean = ViUInt16;
using ViChar = char;
using ViEvent = ViObject;
using ViEventType = ViUInt32;
using ViEventFilter = ViUInt32;
using ViFindList = ViObject;
using ViVAList = std::va_list;

constexpr ViBoolean VI_TRUE = 1;
constexpr ViBoolean VI_FALSE = 0;

// The size of every text a caller's buffer receives: resource names, descriptions.
constexpr ViUInt32 VI_FIND_BUFLEN = 256;

constexpr ViUInt32 VI_TMO_IMMEDIATE = 0;
constexpr ViUInt32 VI_TMO_INFINITE = 0xFFFFFFFFU;

// Attributes of an instrument session (VI_ATTR_TMO_VALUE is beside the nine operations').
constexpr ViAttr VI_ATTR_RSRC_CLASS = 0xBFFF0001U;
constexpr ViAttr VI_ATTR_RSRC_NAME = 0xBFFF0002U;
constexpr ViAttr VI_ATTR_SEND_END_EN = 0x3FFF0016U;
constexpr ViAttr VI_ATTR_TERMCHAR = 0x3FFF0018U;
constexpr ViAttr VI_ATTR_SUPPRESS_END_EN = 0x3FFF0036U;
constexpr ViAttr VI_ATTR_TERMCHAR_EN = 0x3FFF0038U;
constexpr ViAttr VI_ATTR_MANF_NAME = 0xBFFF0072U;
constexpr ViAttr VI_ATTR_MODEL_NAME = 0xBFFF0077U;
constexpr ViAttr VI_ATTR_INTF_TYPE = 0x3FFF0171U;
constexpr ViAttr VI_ATTR_GPIB_PRIMARY_ADDR = 0x3FFF0172U;
constexpr ViAttr VI_ATTR_GPIB_SECONDARY_ADDR = 0x3FFF0173U;
constexpr ViAttr VI_ATTR_INTF_NUM = 0x3FFF0176U;
// The attribute of an event context.
constexpr ViAttr VI_ATTR_EVENT_TYPE = 0x3FFF4010U;

constexpr ViUInt16 VI_INTF_GPIB = 1;
constexpr ViUInt16 VI_NO_SEC_ADDR = 0xFFFFU;

// Events and the ways of receiving them.
constexpr ViEventType VI_EVENT_SERVICE_REQ = 0x3FFF200BU;
constexpr ViEventType VI_ALL_ENABLED_EVENTS = 0x3FFF7FFFU;
constexpr ViUInt16 VI_QUEUE = 1;
constexpr ViUInt16 VI_HNDLR = 2;
constexpr ViUInt16 VI_SUSPEND_HNDLR = 4;
constexpr ViUInt16 VI_ALL_MECH = 0xFFFFU;

// The buffers viFlush empties or sends.
constexpr ViUInt16 VI_READ_BUF = 1;
constexpr ViUInt16 VI_WRITE_BUF = 2;
constexpr ViUInt16 VI_READ_BUF_DISCARD = 4;
constexpr ViUInt16 VI_WRITE_BUF_DISCARD = 8;
constexpr ViUInt16 VI_IO_IN_BUF = 16;
constexpr ViUInt16 VI_IO_OUT_BUF = 32;
constexpr ViUInt16 VI_IO_IN_BUF_DISCARD = 64;
constexpr ViUInt16 VI_IO_OUT_BUF_DISCARD = 128;

// The remote-enable line and the addressing viGpibControlREN drives.
constexpr ViUInt16 VI_GPIB_REN_DEASSERT = 0;
constexpr ViUInt16 VI_GPIB_REN_ASSERT = 1;
constexpr ViUInt16 VI_GPIB_REN_DEASSERT_GTL = 2;
constexpr ViUInt16 VI_GPIB_REN_ASSERT_ADDRESS = 3;
constexpr ViUInt16 VI_GPIB_REN_ASSERT_LLO = 4;
constexpr ViUInt16 VI_GPIB_REN_ASSERT_ADDRESS_LLO = 5;
constexpr ViUInt16 VI_GPIB_REN_ADDRESS_GTL = 6;

extern "C" {
// The nine operations the program itself calls.
#define TOLVANE_VISA_PROTOTYPE(Stem, convention, parameters, arguments) \
    ViStatus convention vi##Stem parameters;
TOLVANE_VISA_OPERATIONS(TOLVANE_VISA_PROTOTYPE)
#undef TOLVANE_VISA_PROTOTYPE

// Resource manager and discovery.
ViStatus TOLVANE_VISA_API viFindRsrc(ViSession resourceManager, const char* expression,
                                     ViFindList* findList, ViUInt32* matchCount,
                                     ViChar* firstMatch);
ViStatus TOLVANE_VISA_API viFindNext(ViFindList findList, ViChar* nextMatch);
ViStatus TOLVANE_VISA_API viParseRsrc(ViSession resourceManager, const char* resource,
                                      ViUInt16* interfaceType, ViUInt16* interfaceNumber);
ViStatus TOLVANE_VISA_API viParseRsrcEx(ViSession resourceManager, const char* resource,
                                        ViUInt16* interfaceType, ViUInt16* interfaceNumber,
                                        ViChar* resourceClass, ViChar* canonicalName,
                                        ViChar* alias);
ViStatus TOLVANE_VISA_API viStatusDesc(ViObject object, ViStatus status, ViChar* description);

// Attributes.
ViStatus TOLVANE_VISA_API viGetAttribute(ViObject object, ViAttr attribute, void* value);

// Message-based I/O.
ViStatus TOLVANE_VISA_API viWrite(ViSession instrument, const ViByte* buffer, ViUInt32 count,
                                  ViUInt32* returnCount);
ViStatus TOLVANE_VISA_API viFlush(ViSession instrument, ViUInt16 mask);
ViStatus TOLVANE_VISA_API viGpibControlREN(ViSession instrument, ViUInt16 mode);
ViStatus TOLVANE_VISA_API viVPrintf(ViSession instrument, const char* writeFormat,
                                    ViVAList arguments);
ViStatus TOLVANE_VISA_VARARGS viScanf(ViSession instrument, const char* readFormat, ...);
ViStatus TOLVANE_VISA_API viVScanf(ViSession instrument, const char* readFormat,
                                   ViVAList arguments);
ViStatus TOLVANE_VISA_API viVQueryf(ViSession instrument, const char* writeFormat,
                                    const char* readFormat, ViVAList arguments);

// Service requests.
ViStatus TOLVANE_VISA_API viEnableEvent(ViSession instrument, ViEventType eventType,
                                        ViUInt16 mechanism, ViEventFilter context);
ViStatus TOLVANE_VISA_API viDisableEvent(ViSession instrument, ViEventType eventType,
                                         ViUInt16 mechanism);
ViStatus TOLVANE_VISA_API viDiscardEvents(ViSession instrument, ViEventType eventType,
                                          ViUInt16 mechanism);
ViStatus TOLVANE_VISA_API viWaitOnEvent(ViSession instrument, ViEventType eventType,
                                        ViUInt32 timeoutMs, ViEventType* occurredType,
                                        ViEvent* eventContext);
}
