// How fast the simulated analyzer answers: a query round trip (*IDN? written and its reply
// read) through the drop-in library from C, on the real clock, and the whole compress
// measurement of 450 bursts in-process on the virtual clock, from the prompt to the report.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "simulated_analyzer/visa_dropin/testing/dropin_library.h"
#include "tests/support/whole_run.h"

namespace {

constexpr const char* IDN_QUERY = "*IDN?\n";

void idnRoundTripThroughTheDropin(benchmark::State& state) {
    const dropin::fixtures::DropinLibrary& visa =
        dropin::fixtures::dropinLibrary(TOLVANE_DROPIN_FILE);
    ViSession manager = VI_NULL;
    ViSession analyzer = VI_NULL;
    if (!visa.problem.empty() || visa.viOpenDefaultRM(&manager) != VI_SUCCESS ||
        visa.viOpen(manager, "GPIB0::18::INSTR", VI_NULL, 0, &analyzer) != VI_SUCCESS) {
        state.SkipWithError("the drop-in library did not open the analyzer");
        return;
    }
    const auto length = static_cast<ViUInt32>(std::strlen(IDN_QUERY));
    ViByte reply[128];
    for (auto _ : state) {
        ViUInt32 count = 0;
        visa.viWrite(analyzer, reinterpret_cast<const ViByte*>(IDN_QUERY), length, &count);
        if (visa.viRead(analyzer, reply, sizeof reply, &count) != VI_SUCCESS) {
            state.SkipWithError("the reply did not end with END");
            break;
        }
        benchmark::DoNotOptimize(reply);
    }
    visa.viClose(manager);
}
BENCHMARK(idnRoundTripThroughTheDropin);

void compressMeasurementOf450Bursts(benchmark::State& state) {
    const std::string report =
        (std::filesystem::temp_directory_path() / "tolvane-benchmark-report.txt").string();
    for (auto _ : state) {
        const whole_run::RunOutcome outcome = whole_run::runWholeMeasurement(
            sim::SimulatedSetup{}, "450\n", whole_run::reportAt(report));
        if (outcome.exitStatus != 0) {
            state.SkipWithError("the measurement failed");
            break;
        }
    }
    std::filesystem::remove(report);
}
BENCHMARK(compressMeasurementOf450Bursts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
