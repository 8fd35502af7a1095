/*
 * Runs the server. It opens the simulated analyzer's resource manager, binds the raw SCPI listener
 * and, unless VXI-11 is off, the core and abort listeners, then registers the core port with the
 * portmapper. A single loop polls the stop-signal descriptor and the listeners, and hands each
 * accepted socket to its own thread, which serves it with the shared resource-manager session.
 * Each thread sets its Connection's done flag as its last step, and reap joins and closes only
 * those. On SIGINT or SIGTERM every link is woken and shut down and its thread joined, then the
 * entry, listeners and resource manager are released.
 */
#include "sim_server/server.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <list>
#include <memory>
#include <thread>

#include "sim_server/analyzer_access.h"
#include "sim_server/connections.h"
#include "sim_server/portmapper.h"
#include "sim_server/server_log.h"
#include "sim_server/socket_io.h"
#include "simulated_analyzer/simulated_bus.h"
#include "simulated_analyzer/simulated_operations.h"

namespace simserver {
namespace {

// Which listener a connection arrived on; doors[i - 1] names the listener in watched[i].
enum class Door { raw, core, abort };

struct Connection {
    int fd = -1;
    std::thread thread;
    // The thread keeps its own copy of this pointer and sets the flag as its last step, so reap
    // can tell a finished thread, whose join will not block.
    std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
};

const char* doorName(Door door) {
    switch (door) {
        case Door::raw:
            return "raw SCPI";
        case Door::core:
            return "VXI-11 core";
        default:
            return "VXI-11 abort";
    }
}

// SIGINT and SIGTERM, taken by the main loop from a signal descriptor; blocked in every thread.
int stopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked here, before any thread starts, so threads created later inherit the mask and the
    // two signals reach only the descriptor the main loop polls.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Ignored so that writing to a peer that has gone gives an error instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);
    return signalfd(-1, &signals, SFD_CLOEXEC);
}

void reap(std::list<Connection>& connections) {
    for (auto it = connections.begin(); it != connections.end();) {
        if (it->done->load()) {
            it->thread.join();
            // The descriptor is closed only after the join, so a new accept cannot be given the
            // same number while the serving thread may still use it.
            close(it->fd);
            it = connections.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

int runServer(const ServerOptions& options) {
    const int signals = stopSignals();
    sim::takeSetupFromEnvironment(analyzerClock());
    ViSession resourceManager = VI_NULL;
    {
        const AnalyzerCall call;
        // VISA statuses below VI_SUCCESS are errors; warnings are positive and count as success.
        if (simViOpenDefaultRM(&resourceManager) < VI_SUCCESS) {
            logLine("the simulated analyzer could not be set up; nothing served");
            return EXIT_NO_ANALYZER;
        }
    }
    Listener raw = listenOn(options.listenAddress, options.rawPort);
    Listener core;
    Listener abortChannel;
    std::string problem = raw.problem;
    // The VXI-11 listeners are opened only when the raw one succeeded; the abort channel asks for
    // port 0, any free port, and the core listener's problem is kept before the abort listener's.
    if (problem.empty() && options.vxi11) {
        core = listenOn(options.listenAddress, options.vxi11Port);
        abortChannel = listenOn(options.listenAddress, 0);
        problem = !core.problem.empty() ? core.problem : abortChannel.problem;
    }
    // Releases every listener that was opened (an unopened one still has fd -1) and the
    // resource-manager session, on each exit path after the analyzer opened.
    const auto closeListeners = [&] {
        for (const Listener* l : {&raw, &core, &abortChannel}) {
            if (l->fd >= 0) {
                close(l->fd);
            }
        }
        const AnalyzerCall call;
        (void)simViClose(resourceManager);
    };
    if (!problem.empty()) {
        logLine(problem + "; nothing served");
        closeListeners();
        return EXIT_CANNOT_LISTEN;
    }
    // Registered only after listening, so core.port is the port actually bound even when vxi11Port
    // was 0.
    if (options.vxi11) {
        problem = registerCoreChannel(core.port);
        if (!problem.empty()) {
            logLine("VXI-11 not registered: " + problem + "; nothing served");
            closeListeners();
            return EXIT_NOT_REGISTERED;
        }
    }
    std::string ready = "serving the simulated analyzer on " + options.listenAddress +
                        ": raw SCPI on port " + std::to_string(raw.port);
    if (options.vxi11) {
        ready += ", VXI-11 on port " + std::to_string(core.port) +
                 " (registered with the portmapper), its abort channel on port " +
                 std::to_string(abortChannel.port);
    }
    logLine(ready);

    // Index 0 is always the signal descriptor, so listeners start at index 1.
    std::vector<pollfd> watched{{signals, POLLIN, 0}, {raw.fd, POLLIN, 0}};
    std::vector<Door> doors{Door::raw};
    if (options.vxi11) {
        watched.push_back({core.fd, POLLIN, 0});
        watched.push_back({abortChannel.fd, POLLIN, 0});
        doors.push_back(Door::core);
        doors.push_back(Door::abort);
    }
    std::list<Connection> connections;
    // Stays 0 without VXI-11, since the abort listener was never opened.
    const std::uint16_t abortPort = abortChannel.port;
    while (true) {
        reap(connections);
        // The 200 ms bound makes reap run regularly even when nothing arrives; an interrupted poll
        // just goes round again.
        if (poll(watched.data(), watched.size(), 200) < 0 && errno != EINTR) {
            break;
        }
        // A readable signal descriptor means SIGINT or SIGTERM is pending; the loop ends without
        // reading it.
        if ((watched[0].revents & POLLIN) != 0) {
            break;
        }
        for (std::size_t i = 1; i < watched.size(); ++i) {
            if ((watched[i].revents & POLLIN) == 0) {
                continue;
            }
            const int fd = accept4(watched[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                continue;
            }
            const Door door = doors[i - 1];
            const std::string peer = peerName(fd);
            // Reaped again so links that ended since the top of the loop do not count against the
            // limit.
            reap(connections);
            // With 128 links open, the next one is accepted, logged with its peer and closed at
            // once rather than left waiting in the backlog.
            if (connections.size() >= MAX_CONNECTIONS) {
                logLine(std::string("refused ") + doorName(door) + " link from " + peer + ": " +
                        std::to_string(MAX_CONNECTIONS) + " links already open");
                close(fd);
                continue;
            }
            prepareConnection(fd);
            logLine(std::string(doorName(door)) + " link from " + peer);
            // A std::list keeps this element's address while reap erases others.
            Connection& c = connections.emplace_back();
            c.fd = fd;
            // Everything the thread uses is captured by value, the done flag through its shared
            // pointer.
            c.thread = std::thread([fd, door, peer, resourceManager, abortPort, done = c.done] {
                if (door == Door::raw) {
                    serveRawConnection(fd, resourceManager, peer);
                } else {
                    serveRpcConnection(fd,
                                       door == Door::core ? RpcChannel::core : RpcChannel::abort,
                                       resourceManager, abortPort, peer);
                }
                done->store(true);
            });
        }
    }

    logLine("stopping: closing " + std::to_string(connections.size()) + " links");
    // After the links are woken, shutting each socket down makes blocked receives and sends
    // return, while the descriptor stays open until its thread is joined.
    wakeEveryLinkForStop();
    for (Connection& c : connections) {
        shutdown(c.fd, SHUT_RDWR);
    }
    for (Connection& c : connections) {
        c.thread.join();
        close(c.fd);
    }
    // The portmapper entry is removed only after every link's thread has ended.
    if (options.vxi11) {
        unregisterCoreChannel();
    }
    closeListeners();
    close(signals);
    logLine("stopped");
    return EXIT_STOPPED;
}

}  // namespace simserver
