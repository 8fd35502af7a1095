// The bounds of tolvane-sim-server, named once: what one client may send, how long it may
// keep the server waiting, and how many may be served at once. Whatever the clients send, the
// server holds at most MAX_CONNECTIONS x (MAX_RECORD_BYTES + MAX_READ_BYTES) of their data.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace simserver {

// Connections served at once, raw and VXI-11 together; one more is accepted, named and closed.
inline constexpr std::size_t MAX_CONNECTIONS = 128;
// VXI-11 links one connection may hold open at once (create_link beyond it: out of resources).
inline constexpr std::size_t MAX_LINKS_PER_CONNECTION = 8;

// A raw-socket program message: at most this many bytes up to its line feed; a longer one is
// refused and the connection closed. The analyzer's own input buffer is as large.
inline constexpr std::size_t MAX_RAW_MESSAGE_BYTES = 64 * 1024;
// The data of one device_write, as create_link announces it (maxRecvSize); a client sends a
// longer message in several writes.
inline constexpr std::uint32_t MAX_DEVICE_WRITE_BYTES = 64 * 1024;
// One ONC RPC record, all its fragments together: a device_write of MAX_DEVICE_WRITE_BYTES
// with its call header fits, a record that claims more is refused and the connection closed.
inline constexpr std::size_t MAX_RECORD_BYTES = MAX_DEVICE_WRITE_BYTES + 1024;
// The most data bytes one device_read returns, whatever requestSize the client asks for.
inline constexpr std::uint32_t MAX_READ_BYTES = 256 * 1024;

// A client that has begun a record or a raw message and sends nothing more for this long, or
// that takes no reply bytes for this long, is closed: a slow client holds only its own link.
inline constexpr std::chrono::milliseconds STALLED_CLIENT_TIMEOUT{10'000};
// How long a wait on the analyzer runs before the link looks again at its client (new bytes,
// a hang-up, an abort, the server stopping).
inline constexpr std::chrono::milliseconds ANALYZER_WAIT_SLICE{20};
// How long a raw-socket message waits while another link's reply is pending, before it goes
// ahead and the analyzer discards that reply.
inline constexpr std::chrono::milliseconds TURN_WAIT{10'000};
// The longest io_timeout or lock_timeout honoured in a VXI-11 call; a longer one is cut to it.
inline constexpr std::uint32_t MAX_CALL_TIMEOUT_MS = 600'000;

inline constexpr std::uint16_t DEFAULT_RAW_PORT = 5025;

}  // namespace simserver
