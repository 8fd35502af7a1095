// VXI-11, the instrument protocol over ONC RPC, as this server speaks it: the core channel's
// program and procedures, the abort channel's, their arguments and results in XDR, the error
// codes, flags and read reasons. Written from the public description of the protocol.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace simserver::vxi11 {

inline constexpr std::uint32_t CORE_PROGRAM = 0x0607AF;
inline constexpr std::uint32_t ABORT_PROGRAM = 0x0607B0;
inline constexpr std::uint32_t VERSION = 1;

// The core channel's procedures.
enum Procedure : std::uint32_t {
    CREATE_LINK = 10,
    DEVICE_WRITE = 11,
    DEVICE_READ = 12,
    DEVICE_READSTB = 13,
    DEVICE_TRIGGER = 14,
    DEVICE_CLEAR = 15,
    DEVICE_REMOTE = 16,
    DEVICE_LOCAL = 17,
    DEVICE_LOCK = 18,
    DEVICE_UNLOCK = 19,
    DEVICE_ENABLE_SRQ = 20,
    DEVICE_DOCMD = 22,
    DESTROY_LINK = 23,
    CREATE_INTR_CHAN = 25,
    DESTROY_INTR_CHAN = 26,
};
// The abort channel's one procedure.
inline constexpr std::uint32_t DEVICE_ABORT = 1;

// Device_ErrorCode.
enum ErrorCode : std::int32_t {
    NO_ERROR = 0,
    SYNTAX_ERROR = 1,
    DEVICE_NOT_ACCESSIBLE = 3,
    INVALID_LINK = 4,
    PARAMETER_ERROR = 5,
    CHANNEL_NOT_ESTABLISHED = 6,
    OPERATION_NOT_SUPPORTED = 8,
    OUT_OF_RESOURCES = 9,
    DEVICE_LOCKED = 11,
    NO_LOCK_HELD = 12,
    IO_TIMEOUT = 15,
    IO_ERROR = 17,
    INVALID_ADDRESS = 21,
    ABORT = 23,
    CHANNEL_ALREADY_ESTABLISHED = 29,
};

// Device_Flags.
inline constexpr std::uint32_t FLAG_WAITLOCK = 0x01;
inline constexpr std::uint32_t FLAG_END = 0x08;
inline constexpr std::uint32_t FLAG_TERMCHRSET = 0x80;

// Why a device_read ended.
inline constexpr std::int32_t REASON_REQCNT = 0x01;
inline constexpr std::int32_t REASON_CHR = 0x02;
inline constexpr std::int32_t REASON_END = 0x04;

// The longest device name create_link takes.
inline constexpr std::size_t MAX_DEVICE_NAME = 256;
// The longest handle device_enable_srq carries.
inline constexpr std::size_t MAX_SRQ_HANDLE = 40;

struct CreateLinkParms {
    std::int32_t clientId = 0;
    bool lockDevice = false;
    std::uint32_t lockTimeoutMs = 0;
    std::string device;
};
struct WriteParms {
    std::int32_t link = 0;
    std::uint32_t ioTimeoutMs = 0;
    std::uint32_t lockTimeoutMs = 0;
    std::uint32_t flags = 0;
    std::string data;
};
struct ReadParms {
    std::int32_t link = 0;
    std::uint32_t requestSize = 0;
    std::uint32_t ioTimeoutMs = 0;
    std::uint32_t lockTimeoutMs = 0;
    std::uint32_t flags = 0;
    unsigned char termChar = 0;
};
// Device_GenericParms (readstb, trigger, clear, remote, local).
struct GenericParms {
    std::int32_t link = 0;
    std::uint32_t flags = 0;
    std::uint32_t lockTimeoutMs = 0;
    std::uint32_t ioTimeoutMs = 0;
};
struct LockParms {
    std::int32_t link = 0;
    std::uint32_t flags = 0;
    std::uint32_t lockTimeoutMs = 0;
};

// Each decoder takes the whole of a call's arguments: nothing when they are malformed or
// longer or shorter than the procedure's.
std::optional<CreateLinkParms> decodeCreateLink(std::string_view arguments);
std::optional<WriteParms> decodeWrite(std::string_view arguments, std::uint32_t maxData);
std::optional<ReadParms> decodeRead(std::string_view arguments);
std::optional<GenericParms> decodeGeneric(std::string_view arguments);
std::optional<LockParms> decodeLock(std::string_view arguments);
std::optional<std::int32_t> decodeLink(std::string_view arguments);

std::string encodeCreateLinkResp(std::int32_t error, std::int32_t link, std::uint16_t abortPort,
                                 std::uint32_t maxRecvSize);
std::string encodeWriteResp(std::int32_t error, std::uint32_t size);
std::string encodeReadResp(std::int32_t error, std::int32_t reason, std::string_view data);
std::string encodeReadStbResp(std::int32_t error, unsigned char statusByte);
std::string encodeError(std::int32_t error);
// device_docmd's result: an error and no data out.
std::string encodeDocmdResp(std::int32_t error);

}  // namespace simserver::vxi11
