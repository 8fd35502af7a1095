// The VXI-11 core channel of one connection: its links, each its own session on the shared
// analyzer, and what each core procedure does to it. Calls come in one at a time, as the
// connection's records arrive; the reply's results are returned for the caller to send.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "instrument_io/visa_types.h"
#include "sim_server/link_registry.h"
#include "sim_server/rpc_message.h"

namespace simserver {

struct CallResults {
    AcceptStatus status = AcceptStatus::success;
    std::string results;  // the XDR of the procedure's results, after a success
};

class Vxi11Core {
  public:
    Vxi11Core(ViSession resourceManager, std::uint16_t abortPort)
        : resourceManager_(resourceManager), abortPort_(abortPort) {}
    ~Vxi11Core();  // destroys every link still open, releasing its locks
    Vxi11Core(const Vxi11Core&) = delete;
    Vxi11Core& operator=(const Vxi11Core&) = delete;

    // A call of the core program, version 1.
    CallResults call(std::uint32_t procedure, std::string_view arguments);

    std::size_t linkCount() const { return links_.size(); }

  private:
    struct Link {
        RegisteredLink registered;
        ViSession session = VI_NULL;
        // The session's attributes as last set, so that each is set only when a call changes it.
        std::optional<ViUInt32> timeoutMs;
        std::optional<bool> sendEnd;
        std::optional<unsigned> termChar;  // the enabled termination character, or 0x100: none
    };
    Link* find(std::int32_t id);
    void destroy(Link& link);

    std::string createLink(std::string_view arguments, bool& malformed);

    ViSession resourceManager_;
    std::uint16_t abortPort_;
    std::vector<Link> links_;
};

}  // namespace simserver
