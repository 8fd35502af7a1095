// The VXI-11 core channel's entry with the system's portmapper (rpcbind), through libtirpc:
// registered when the server starts, so that clients find the port from the instrument's
// address alone, and removed when it stops.
#pragma once

#include <cstdint>
#include <string>

namespace simserver {

// Empty when registered; else what went wrong. An entry another server holds is left alone.
std::string registerCoreChannel(std::uint16_t port);
void unregisterCoreChannel();

}  // namespace simserver
