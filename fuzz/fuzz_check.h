// What a harness asserts about the code under fuzzing. A broken property aborts the process,
// which libFuzzer reports as a crash and saves the input that caused it; the replay tests
// fail on it the same way.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzzing {

inline void require(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", property);
        std::fflush(stderr);
        std::abort();
    }
}

}  // namespace fuzzing
