// The benchmark's own clients of tolvane-sim-server over the loopback: a raw SCPI socket and
// a VXI-11 core link, each on its own connection. Every socket has a send and receive
// timeout, so no call waits without bound; a call that fails says so and closes the client.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace served {

class RawSocketClient {
  public:
    explicit RawSocketClient(std::uint16_t port);
    ~RawSocketClient();
    RawSocketClient(const RawSocketClient&) = delete;
    RawSocketClient& operator=(const RawSocketClient&) = delete;

    bool connected() const { return fd_ >= 0; }
    // Sends `message` (with its line feed) and reads the reply up to its line feed.
    bool query(std::string_view message, std::string& reply);

  private:
    int fd_ = -1;
    std::string pending_;  // bytes received past the last reply's line feed
};

class Vxi11Client {
  public:
    // Connects to the core channel and creates a link to inst0.
    explicit Vxi11Client(std::uint16_t corePort);
    ~Vxi11Client();  // destroys the link
    Vxi11Client(const Vxi11Client&) = delete;
    Vxi11Client& operator=(const Vxi11Client&) = delete;

    bool connected() const { return link_ >= 0; }
    // device_write of `message` with END, then device_read until the reply's END.
    bool query(std::string_view message, std::string& reply);

  private:
    // One call of the core channel; `results` are what follows a successful reply's header.
    bool call(std::uint32_t procedure, const std::string& arguments, std::string& results);
    void drop();

    int fd_ = -1;
    std::int32_t link_ = -1;
    std::uint32_t xid_ = 0;
};

}  // namespace served
