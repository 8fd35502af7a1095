/*
 * Parses the command line with CLI11 into an OptionsOutcome. Help and version print to standard
 * output and return with run false and status 0; a parse error is logged and returns
 * EXIT_BAD_COMMAND_LINE; only a full parse sets run.
 */
#include "sim_server/server_options.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "sim_server/server_log.h"

namespace simserver {
namespace {

constexpr char VERSION_TEXT[] = "tolvane-sim-server 0.1.0 (the simulated analyzer on the network)";

}  // namespace

OptionsOutcome readServerOptions(int argc, char** argv) {
    OptionsOutcome outcome;
    ServerOptions& o = outcome.options;
    CLI::App app("The simulated analyzer served over TCP: SCPI on a raw socket and VXI-11.",
                 PROGRAM_NAME);
    app.set_version_flag("--version", VERSION_TEXT);
    // Not checked here; listenOn refuses anything that is not a numeric IPv4 address.
    app.add_option("--listen", o.listenAddress, "the IPv4 address to listen on")
        ->capture_default_str();
    app.add_option("--port", o.rawPort, "the raw SCPI socket's port")
        ->capture_default_str()
        ->check(CLI::Range(1, 65535));
    app.add_option("--vxi11-port", o.vxi11Port, "the VXI-11 core channel's port (0: any free one)")
        ->capture_default_str();
    bool noVxi11 = false;
    app.add_flag("--no-vxi11", noVxi11, "serve the raw socket only (no portmapper needed)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::printf("%s", app.help().c_str());
        return outcome;
    } catch (const CLI::CallForVersion&) {
        std::printf("%s\n", VERSION_TEXT);
        return outcome;
    } catch (const CLI::ParseError& error) {
        logLine(std::string("bad command line: ") + error.what() + ". See --help.");
        outcome.status = EXIT_BAD_COMMAND_LINE;
        return outcome;
    }
    // Inverted only after a successful parse, so VXI-11 stays on unless the flag was given.
    o.vxi11 = !noVxi11;
    outcome.run = true;
    return outcome;
}

}  // namespace simserver
