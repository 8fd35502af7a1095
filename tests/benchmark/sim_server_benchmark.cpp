// How fast tolvane-sim-server answers over the loopback: the *IDN? round trip on the raw
// SCPI socket and over VXI-11 (device_write, then device_read up to END), one client, and
// the *IDN? queries answered a second by many clients at once, each on its own connection.
//
// It starts the servers itself: one with --no-vxi11 for the raw socket, and one with VXI-11,
// which needs a portmapper: rpcbind is started only when none listens, and stopped after.
// A round trip that fails, or a server that does not start or stop cleanly, ends the run
// with status 1, so that its short run in the tests shows it works.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "tests/benchmark/network_client.h"
#include "tests/benchmark/served_analyzer.h"

namespace {

constexpr const char* IDN_QUERY = "*IDN?\n";
constexpr const char* IDN_REPLY = "Tolvane,Simulated Signal Analyzer,SIM-0001,1.0\n";

served::ServedAnalyzer rawServer;
served::ServedAnalyzer vxi11Server;
std::atomic<bool> roundTripFailed{false};

template <typename Client>
void idnRoundTrips(benchmark::State& state, std::uint16_t port) {
    Client client(port);
    if (!client.connected()) {
        roundTripFailed = true;
        state.SkipWithError("no connection to the server");
        return;
    }
    std::string reply;
    for (auto _ : state) {
        if (!client.query(IDN_QUERY, reply) || reply != IDN_REPLY) {
            roundTripFailed = true;
            state.SkipWithError("the *IDN? reply did not come back whole");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void idnRoundTripRawSocket(benchmark::State& state) {
    idnRoundTrips<served::RawSocketClient>(state, rawServer.rawPort);
}

void idnRoundTripVxi11(benchmark::State& state) {
    idnRoundTrips<served::Vxi11Client>(state, vxi11Server.corePort);
}

// One client alone, then many at once: each thread is one client on its own connection, and
// items_per_second is the *IDN? queries answered a second by all of them together.
constexpr int MANY_CLIENTS = 64;
BENCHMARK(idnRoundTripRawSocket)
    ->Threads(1)
    ->Threads(8)
    ->Threads(MANY_CLIENTS)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(idnRoundTripVxi11)
    ->Threads(1)
    ->Threads(8)
    ->Threads(MANY_CLIENTS)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

bool reported(const std::string& problem) {
    if (!problem.empty()) {
        std::fprintf(stderr, "sim_server_benchmark: %s\n", problem.c_str());
    }
    return problem.empty();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    served::Portmapper portmapper = served::portmapperListening(TOLVANE_RPCBIND_PROGRAM);
    bool ok = reported(portmapper.problem);
    rawServer = served::startServer(TOLVANE_SIM_SERVER_FILE, false);
    ok = reported(rawServer.problem) && ok;
    if (portmapper.problem.empty()) {
        vxi11Server = served::startServer(TOLVANE_SIM_SERVER_FILE, true);
        ok = reported(vxi11Server.problem) && ok;
    }
    if (ok) {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    ok = reported(served::stopServer(vxi11Server)) && ok;
    ok = reported(served::stopServer(rawServer)) && ok;
    served::stopPortmapper(portmapper);
    if (roundTripFailed) {
        reported("a round trip failed");
        ok = false;
    }
    return ok ? 0 : 1;
}
