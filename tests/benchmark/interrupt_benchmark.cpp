// How soon an interrupt ends the run: the operator's interrupt raised during a serial poll of
// a 450-burst measurement in-process on the virtual clock, to the run's end (the display back
// on, both sessions closed). The real time is the whole interrupted run's; the counter gives,
// from the run's own trace, the time on the analyzer's clock from the poll that met the
// interrupt to the last close: at most one pause between polls.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/exit_status.h"
#include "tests/support/whole_run.h"

namespace {

// The milliseconds at the start of the `occurrence`th trace line that holds `call` (the last
// one when there are fewer); -1 when there is none.
double lineTime(const std::string& trace, const std::string& call, int occurrence) {
    std::istringstream in(trace);
    int met = 0;
    double found = -1;
    for (std::string line; std::getline(in, line);) {
        if (line.find(call) != std::string::npos) {
            found = std::stod(line);
            if (++met == occurrence) {
                break;
            }
        }
    }
    return found;
}

void interruptInThePollWaitToTheRunsEnd(benchmark::State& state) {
    // Never written: the run stops before its values are read.
    const std::string report =
        (std::filesystem::temp_directory_path() / "tolvane-interrupt-benchmark.txt").string();
    tolvane::RunSettings settings = whole_run::reportAt(report);
    settings.bursts = 450;
    whole_run::RunSeams seams;
    seams.interruptDuring = whole_run::InterruptDuring{"viReadSTB", "", 2};
    seams.trace = true;
    double afterInterruptMs = 0;
    for (auto _ : state) {
        const whole_run::RunOutcome outcome =
            whole_run::runWholeMeasurement(sim::SimulatedSetup{}, "", settings, seams);
        if (outcome.exitStatus != tolvane::EXIT_INTERRUPTED) {
            state.SkipWithError("the run was not interrupted");
            break;
        }
        afterInterruptMs =
            lineTime(outcome.trace, "viClose(", 2) - lineTime(outcome.trace, "viReadSTB(", 2);
    }
    state.counters["analyzer_ms_from_interrupt_to_end"] = afterInterruptMs;
}
BENCHMARK(interruptInThePollWaitToTheRunsEnd)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
