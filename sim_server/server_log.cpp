/*
 * Serializes log lines with one function-local mutex and flushes each, so lines from different
 * threads never interleave.
 */
#include "sim_server/server_log.h"

#include <cstdio>
#include <mutex>

namespace simserver {

void logLine(const std::string& text) {
    static std::mutex mutex;
    const std::lock_guard<std::mutex> lock(mutex);
    std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, text.c_str());
    std::fflush(stderr);
}

}  // namespace simserver
