// The VXI-11 links open on the server, by their link id, for the abort channel: a
// device_abort names a link that another connection (the core channel's) holds. Link ids are
// never handed out twice while the server runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace simserver {

// A new link id and its abort flag, set by device_abort and seen by the call in progress.
struct RegisteredLink {
    std::int32_t id = 0;
    std::shared_ptr<std::atomic<bool>> abort;
};
RegisteredLink registerLink();
void unregisterLink(std::int32_t id);
// Sets the link's abort flag; false when no such link is open.
bool abortLink(std::int32_t id);

}  // namespace simserver
