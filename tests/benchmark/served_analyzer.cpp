/*
 * Runs the server and a portmapper as child processes and waits on each of them with bounded
 * polling. startServer sends the child's standard error into a fresh temporary file, passes it a
 * free port, and rereads that file every 10 ms until the ready line appears, the child exits, or
 * ten seconds pass. portmapperListening probes port 111 and spawns rpcbind only when nothing
 * accepts there. Every process this code stops goes through terminate, which moves from SIGTERM to
 * SIGKILL and reaps the child; pid fields become -1 once a child is reaped.
 */
#include "tests/benchmark/served_analyzer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

// The current environment, passed to posix_spawn so each child inherits it.
extern char** environ;

namespace served {
namespace {

using Clock = std::chrono::steady_clock;

// The portmapper's well-known port, probed to decide whether rpcbind must be started.
constexpr std::uint16_t PORTMAPPER_PORT = 111;
// How long a process may take to come up (announce its ports, listen) or to stop.
constexpr std::chrono::seconds START_BOUND{10};
constexpr std::chrono::seconds STOP_BOUND{10};
// Pause between polls of the log, of a child's status and of the portmapper's port.
constexpr std::chrono::milliseconds POLL_STEP{10};
// Text whose complete line in the server's standard error marks it ready.
constexpr const char* READY_LINE = "serving the simulated analyzer";
constexpr const char* CORE_PORT_TEXT = "VXI-11 on port ";

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// True when a connect succeeds, meaning something accepts on the port; the probe connection is
// closed at once.
bool listening(std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const timeval bound{1, 0};  // connect() waits at most this long on Linux
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
    const sockaddr_in address = loopback(port);
    const bool connected =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

// Binding port 0 lets the kernel pick an unused port, read back with getsockname before the socket
// is closed; 0 when any step fails.
std::uint16_t freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    std::uint16_t port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    if (fd >= 0) {
        close(fd);
    }
    return port;
}

// Starts `arguments` with standard input and output on /dev/null and standard error into
// `errorFile` (or /dev/null); -1 when it could not be started.
pid_t spawn(const std::vector<std::string>& arguments, const std::string& errorFile) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO,
                                     errorFile.empty() ? "/dev/null" : errorFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // argv points into `arguments`, which must outlive posix_spawn; the trailing nullptr ends the
    // list.
    std::vector<char*> argv;
    for (const std::string& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    // argv[0] is both the file run and the program's own name; posix_spawn does not search PATH,
    // so it must be a path.
    const int failed = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    return failed == 0 ? pid : -1;
}

// True when the process has ended (its status in `status`); does not wait.
bool ended(pid_t pid, int& status) {
    // WNOHANG makes waitpid return 0 while the child runs; returning the pid means the child was
    // reaped and cannot be waited for again.
    return waitpid(pid, &status, WNOHANG) == pid;
}

// Describes a waitpid status as an exit code or, otherwise, the number of the signal that ended
// it.
std::string statusText(int status) {
    if (WIFEXITED(status)) {
        return "status " + std::to_string(WEXITSTATUS(status));
    }
    return "signal " + std::to_string(WTERMSIG(status));
}

// SIGTERM, then at most STOP_BOUND for the process to end; SIGKILL after that.
std::string terminate(pid_t pid, const std::string& name) {
    // Polls every POLL_STEP; past the deadline, SIGKILL and a blocking waitpid reap the child.
    // Only exit status 0 returns empty, so an end by any signal, SIGTERM included, is reported.
    kill(pid, SIGTERM);
    int status = 0;
    const auto deadline = Clock::now() + STOP_BOUND;
    while (!ended(pid, status)) {
        if (Clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return name + " did not stop within 10 s of SIGTERM; killed";
        }
        std::this_thread::sleep_for(POLL_STEP);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return name + " stopped with " + statusText(status);
    }
    return {};
}

// The whole file on each poll; a file that cannot be opened gives an empty string.
std::string contentsOf(const std::string& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

ServedAnalyzer startServer(const std::string& program, bool vxi11) {
    ServedAnalyzer server;
    // mkstemp creates the file and fills in the X's; its descriptor is closed because spawn opens
    // the file again, truncating it, as the child's standard error.
    char logTemplate[] = "/tmp/tolvane-sim-server-benchmark-XXXXXX";
    const int logFd = mkstemp(logTemplate);
    if (logFd < 0) {
        server.problem = "no temporary file for the server's standard error";
        return server;
    }
    close(logFd);
    server.logFile = logTemplate;
    // The raw port is chosen here and passed with --port, while the VXI-11 port can only be
    // learned from the log.
    server.rawPort = freePort();
    std::vector<std::string> arguments{program, "--port", std::to_string(server.rawPort)};
    if (!vxi11) {
        arguments.emplace_back("--no-vxi11");
    }
    server.pid = spawn(arguments, server.logFile);
    if (server.pid < 0) {
        server.problem = program + " could not be started";
        return server;
    }
    const auto deadline = Clock::now() + START_BOUND;
    while (true) {
        const std::string log = contentsOf(server.logFile);
        const std::size_t ready = log.find(READY_LINE);
        // A line feed after the ready text is required, so the ready line has been written whole.
        if (ready != std::string::npos && log.find('\n', ready) != std::string::npos) {
            // Searched from the ready text on; strtoul reads the digits after it, so "VXI-11 on
            // port 40123" gives 40123. When the text is not found, corePort stays 0.
            const std::size_t core = log.find(CORE_PORT_TEXT, ready);
            if (core != std::string::npos) {
                server.corePort = static_cast<std::uint16_t>(std::strtoul(
                    log.c_str() + core + std::char_traits<char>::length(CORE_PORT_TEXT), nullptr,
                    10));
            }
            return server;
        }
        int status = 0;
        // The child is already reaped here, so pid becomes -1 and stopServer will not signal it;
        // the log so far goes into problem.
        if (ended(server.pid, status)) {
            server.pid = -1;
            server.problem =
                "the server ended with " + statusText(status) + " before serving: " + log;
            return server;
        }
        if (Clock::now() >= deadline) {
            server.problem = "the server did not announce its ports within 10 s: " + log;
            (void)terminate(server.pid, "the server");
            server.pid = -1;
            return server;
        }
        std::this_thread::sleep_for(POLL_STEP);
    }
}

// Only a live pid is terminated, named by whether corePort is set. The log file is unlinked and
// logFile cleared, so a second call does nothing.
std::string stopServer(ServedAnalyzer& server) {
    std::string problem;
    if (server.pid > 0) {
        problem =
            terminate(server.pid, server.corePort != 0 ? "the VXI-11 server" : "the raw server");
        server.pid = -1;
    }
    if (!server.logFile.empty()) {
        unlink(server.logFile.c_str());
        server.logFile.clear();
    }
    return problem;
}

Portmapper portmapperListening(const std::string& rpcbindProgram) {
    Portmapper portmapper;
    // Whatever already accepts on port 111 is taken as the portmapper; startedPid stays -1, so
    // stopPortmapper leaves it alone.
    if (listening(PORTMAPPER_PORT)) {
        return portmapper;
    }
    // In the foreground, so that it stays this process's child, which stops it; without -w,
    // so that it starts with no entries, whatever an earlier portmapper left behind.
    portmapper.startedPid = spawn({rpcbindProgram, "-f"}, {});
    if (portmapper.startedPid < 0) {
        portmapper.problem =
            "no portmapper listens and " + rpcbindProgram + " could not be started";
        return portmapper;
    }
    const auto deadline = Clock::now() + START_BOUND;
    // Polls until the port accepts, the child exits (reaped, so startedPid becomes -1), or the
    // deadline passes and the child is stopped.
    while (!listening(PORTMAPPER_PORT)) {
        int status = 0;
        if (ended(portmapper.startedPid, status)) {
            portmapper.startedPid = -1;
            portmapper.problem = rpcbindProgram + " ended with " + statusText(status);
            return portmapper;
        }
        if (Clock::now() >= deadline) {
            stopPortmapper(portmapper);
            portmapper.problem = rpcbindProgram + " did not listen on port 111 within 10 s";
            return portmapper;
        }
        std::this_thread::sleep_for(POLL_STEP);
    }
    return portmapper;
}

// terminate's message is dropped, and startedPid is reset, so a repeated call does nothing.
void stopPortmapper(Portmapper& portmapper) {
    if (portmapper.startedPid > 0) {
        (void)terminate(portmapper.startedPid, "rpcbind");
        portmapper.startedPid = -1;
    }
}

}  // namespace served
