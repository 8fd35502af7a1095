// Our own declarations of the VISA types, constants and completion codes that Tolvane uses.
// They are written for this project; the numbers are the standard VISA ones so that the same
// code binds to a real instrument I/O library.
#pragma once

#include <cstdint>

// The calling conventions of the library's operations. On 32-bit Windows the fixed-argument
// operations are stdcall and the formatted ones (viPrintf, viQueryf) are cdecl; elsewhere
// there is a single convention.
#if defined(_WIN32) && !defined(_WIN64)
#define TOLVANE_VISA_API __stdcall
#define TOLVANE_VISA_VARARGS __cdecl
#else
#define TOLVANE_VISA_API
#define TOLVANE_VISA_VARARGS
#endif

using ViUInt16 = std::uint16_t;
using ViUInt32 = std::uint32_t;
using ViInt32 = std::int32_t;
using ViStatus = std::int32_t;
using ViSession = ViUInt32;
using ViObject = ViUInt32;
using ViAttr = ViUInt32;
using ViAccessMode = ViUInt32;
// The value of an attribute is as wide as a pointer: 32 bits in a 32-bit build, 64 in a 64-bit.
using ViAttrState = std::uintptr_t;
using ViByte = unsigned char;

constexpr ViUInt32 VI_NULL = 0;
constexpr ViAttr VI_ATTR_TMO_VALUE = 0x3FFF001AU;

// Completion codes. Zero is success, negative values are errors, positive values are
// successes with a warning.
constexpr ViStatus visaStatus(std::uint32_t code) {
    return static_cast<ViStatus>(code);
}

constexpr ViStatus VI_SUCCESS = 0;
constexpr ViStatus VI_SUCCESS_EVENT_EN = visaStatus(0x3FFF0002U);
constexpr ViStatus VI_SUCCESS_EVENT_DIS = visaStatus(0x3FFF0003U);
constexpr ViStatus VI_SUCCESS_QUEUE_EMPTY = visaStatus(0x3FFF0004U);
constexpr ViStatus VI_SUCCESS_TERM_CHAR = visaStatus(0x3FFF0005U);
constexpr ViStatus VI_SUCCESS_MAX_CNT = visaStatus(0x3FFF0006U);
constexpr ViStatus VI_SUCCESS_DEV_NPRESENT = visaStatus(0x3FFF007DU);
constexpr ViStatus VI_SUCCESS_TRIG_MAPPED = visaStatus(0x3FFF007EU);
constexpr ViStatus VI_SUCCESS_QUEUE_NEMPTY = visaStatus(0x3FFF0080U);
constexpr ViStatus VI_SUCCESS_NCHAIN = visaStatus(0x3FFF0098U);
constexpr ViStatus VI_SUCCESS_NESTED_SHARED = visaStatus(0x3FFF0099U);
constexpr ViStatus VI_SUCCESS_NESTED_EXCLUSIVE = visaStatus(0x3FFF009AU);
constexpr ViStatus VI_SUCCESS_SYNC = visaStatus(0x3FFF009BU);

constexpr ViStatus VI_WARN_QUEUE_OVERFLOW = visaStatus(0x3FFF000CU);
constexpr ViStatus VI_WARN_CONFIG_NLOADED = visaStatus(0x3FFF0077U);
constexpr ViStatus VI_WARN_NULL_OBJECT = visaStatus(0x3FFF0082U);
constexpr ViStatus VI_WARN_NSUP_ATTR_STATE = visaStatus(0x3FFF0084U);
constexpr ViStatus VI_WARN_UNKNOWN_STATUS = visaStatus(0x3FFF0085U);
constexpr ViStatus VI_WARN_NSUP_BUF = visaStatus(0x3FFF0088U);
constexpr ViStatus VI_WARN_EXT_FUNC_NIMPL = visaStatus(0x3FFF00A9U);

constexpr ViStatus VI_ERROR_SYSTEM_ERROR = visaStatus(0xBFFF0000U);
constexpr ViStatus VI_ERROR_INV_OBJECT = visaStatus(0xBFFF000EU);
constexpr ViStatus VI_ERROR_INV_SESSION = VI_ERROR_INV_OBJECT;
constexpr ViStatus VI_ERROR_RSRC_LOCKED = visaStatus(0xBFFF000FU);
constexpr ViStatus VI_ERROR_INV_EXPR = visaStatus(0xBFFF0010U);
constexpr ViStatus VI_ERROR_RSRC_NFOUND = visaStatus(0xBFFF0011U);
constexpr ViStatus VI_ERROR_INV_RSRC_NAME = visaStatus(0xBFFF0012U);
constexpr ViStatus VI_ERROR_INV_ACC_MODE = visaStatus(0xBFFF0013U);
constexpr ViStatus VI_ERROR_TMO = visaStatus(0xBFFF0015U);
constexpr ViStatus VI_ERROR_CLOSING_FAILED = visaStatus(0xBFFF0016U);
constexpr ViStatus VI_ERROR_NSUP_ATTR = visaStatus(0xBFFF001DU);
constexpr ViStatus VI_ERROR_NSUP_ATTR_STATE = visaStatus(0xBFFF001EU);
constexpr ViStatus VI_ERROR_ATTR_READONLY = visaStatus(0xBFFF001FU);
constexpr ViStatus VI_ERROR_INV_EVENT = visaStatus(0xBFFF0026U);
constexpr ViStatus VI_ERROR_INV_MECH = visaStatus(0xBFFF0027U);
constexpr ViStatus VI_ERROR_QUEUE_OVERFLOW = visaStatus(0xBFFF002DU);
constexpr ViStatus VI_ERROR_NENABLED = visaStatus(0xBFFF002FU);
constexpr ViStatus VI_ERROR_ABORT = visaStatus(0xBFFF0030U);
constexpr ViStatus VI_ERROR_RAW_WR_PROT_VIOL = visaStatus(0xBFFF0034U);
constexpr ViStatus VI_ERROR_RAW_RD_PROT_VIOL = visaStatus(0xBFFF0035U);
constexpr ViStatus VI_ERROR_OUTP_PROT_VIOL = visaStatus(0xBFFF0036U);
constexpr ViStatus VI_ERROR_INP_PROT_VIOL = visaStatus(0xBFFF0037U);
constexpr ViStatus VI_ERROR_BERR = visaStatus(0xBFFF0038U);
constexpr ViStatus VI_ERROR_IN_PROGRESS = visaStatus(0xBFFF0039U);
constexpr ViStatus VI_ERROR_INV_SETUP = visaStatus(0xBFFF003AU);
constexpr ViStatus VI_ERROR_QUEUE_ERROR = visaStatus(0xBFFF003BU);
constexpr ViStatus VI_ERROR_ALLOC = visaStatus(0xBFFF003CU);
constexpr ViStatus VI_ERROR_INV_MASK = visaStatus(0xBFFF003DU);
constexpr ViStatus VI_ERROR_IO = visaStatus(0xBFFF003EU);
constexpr ViStatus VI_ERROR_INV_FMT = visaStatus(0xBFFF003FU);
constexpr ViStatus VI_ERROR_NSUP_FMT = visaStatus(0xBFFF0041U);
constexpr ViStatus VI_ERROR_LINE_IN_USE = visaStatus(0xBFFF0042U);
constexpr ViStatus VI_ERROR_NSUP_MODE = visaStatus(0xBFFF0046U);
constexpr ViStatus VI_ERROR_SRQ_NOCCURRED = visaStatus(0xBFFF004AU);
constexpr ViStatus VI_ERROR_RESP_PENDING = visaStatus(0xBFFF0059U);
constexpr ViStatus VI_ERROR_NLISTENERS = visaStatus(0xBFFF005FU);
constexpr ViStatus VI_ERROR_NCIC = visaStatus(0xBFFF0060U);
constexpr ViStatus VI_ERROR_NSYS_CNTLR = visaStatus(0xBFFF0061U);
constexpr ViStatus VI_ERROR_NSUP_OPER = visaStatus(0xBFFF0067U);
constexpr ViStatus VI_ERROR_INTR_PENDING = visaStatus(0xBFFF0068U);
constexpr ViStatus VI_ERROR_USER_BUF = visaStatus(0xBFFF0071U);
constexpr ViStatus VI_ERROR_RSRC_BUSY = visaStatus(0xBFFF0072U);
constexpr ViStatus VI_ERROR_INV_PARAMETER = visaStatus(0xBFFF0078U);
constexpr ViStatus VI_ERROR_INV_PROT = visaStatus(0xBFFF0079U);
constexpr ViStatus VI_ERROR_INV_SIZE = visaStatus(0xBFFF007BU);
constexpr ViStatus VI_ERROR_NIMPL_OPER = visaStatus(0xBFFF0081U);
constexpr ViStatus VI_ERROR_INV_LENGTH = visaStatus(0xBFFF0083U);
constexpr ViStatus VI_ERROR_INV_MODE = visaStatus(0xBFFF0091U);
constexpr ViStatus VI_ERROR_SESN_NLOCKED = visaStatus(0xBFFF009CU);
constexpr ViStatus VI_ERROR_LIBRARY_NFOUND = visaStatus(0xBFFF009EU);
constexpr ViStatus VI_ERROR_FILE_ACCESS = visaStatus(0xBFFF00A1U);
constexpr ViStatus VI_ERROR_FILE_IO = visaStatus(0xBFFF00A2U);
constexpr ViStatus VI_ERROR_NSUP_MECH = visaStatus(0xBFFF00A4U);
constexpr ViStatus VI_ERROR_INTF_NUM_NCONFIG = visaStatus(0xBFFF00A5U);
constexpr ViStatus VI_ERROR_CONN_LOST = visaStatus(0xBFFF00A6U);
constexpr ViStatus VI_ERROR_MACHINE_NAVAIL = visaStatus(0xBFFF00A7U);
constexpr ViStatus VI_ERROR_NPERMISSION = visaStatus(0xBFFF00A8U);

// Locks on a resource: the lock types of viLock and of viOpen's access mode.
constexpr ViAccessMode VI_NO_LOCK = 0;
constexpr ViAccessMode VI_EXCLUSIVE_LOCK = 1;
constexpr ViAccessMode VI_SHARED_LOCK = 2;
constexpr ViAccessMode VI_LOAD_CONFIG = 4;
constexpr ViStatus VI_ERROR_INV_LOCK_TYPE = visaStatus(0xBFFF0020U);
constexpr ViStatus VI_ERROR_INV_ACCESS_KEY = visaStatus(0xBFFF0021U);
constexpr ViStatus VI_ERROR_HNDLR_NINSTALLED = visaStatus(0xBFFF0028U);
constexpr ViStatus VI_ERROR_INV_HNDLR_REF = visaStatus(0xBFFF0029U);

// Attributes of a resource that clients read to know the library and the resource.
constexpr ViAttr VI_ATTR_RSRC_IMPL_VERSION = 0x3FFF0003U;
constexpr ViAttr VI_ATTR_RSRC_LOCK_STATE = 0x3FFF0004U;
constexpr ViAttr VI_ATTR_RSRC_SPEC_VERSION = 0x3FFF0170U;
constexpr ViAttr VI_ATTR_RSRC_MANF_NAME = 0xBFFF0174U;
constexpr ViAttr VI_ATTR_RSRC_MANF_ID = 0x3FFF0175U;
constexpr ViAttr VI_ATTR_GPIB_REN_STATE = 0x3FFF0181U;
// The states of a line such as REN.
constexpr std::int16_t VI_STATE_ASSERTED = 1;
constexpr std::int16_t VI_STATE_UNASSERTED = 0;
constexpr std::int16_t VI_STATE_UNKNOWN = -1;

// The trigger protocol of viAssertTrigger: on GPIB, the group execute trigger.
constexpr std::uint16_t VI_TRIG_PROT_DEFAULT = 0;
