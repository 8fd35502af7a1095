// A small fixture for the tests of the drop-in library as a client sees it: the library
// loaded from its file, a resource manager and a session on the analyzer open, the analyzer
// reset and its status cleared, every session closed afterwards. The library's simulation lives
// for the whole process, on the real clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "simulated_analyzer/visa_dropin/testing/dropin_library.h"

namespace dropin::fixtures {

class DropinTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(visa.problem, "");
        ASSERT_EQ(visa.viOpenDefaultRM(&manager), VI_SUCCESS);
        ASSERT_EQ(visa.viOpen(manager, "GPIB0::18::INSTR", VI_NULL, 0, &analyzer), VI_SUCCESS);
        ASSERT_EQ(visa.viClear(analyzer), VI_SUCCESS);
        ASSERT_EQ(send("*RST;*CLS;*SRE 0;*ESE 0\n"), VI_SUCCESS);
    }
    void TearDown() override {
        if (manager != VI_NULL) {
            EXPECT_EQ(visa.viClose(manager), VI_SUCCESS);
        }
    }

    ViStatus send(const char* message) { return visa.viPrintf(analyzer, "%s", message); }

    // The reply to `query`, read whole.
    std::string ask(const char* query) {
        char reply[512] = {};
        EXPECT_EQ(visa.viQueryf(analyzer, "%s", "%511t", query, reply), VI_SUCCESS) << query;
        return reply;
    }

    const DropinLibrary& visa = dropinLibrary(TOLVANE_DROPIN_FILE);
    ViSession manager = VI_NULL;
    ViSession analyzer = VI_NULL;
};

// The va_list forms, called as a client calls them.
inline ViStatus vPrintf(const DropinLibrary& visa, ViSession session, const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    const ViStatus status = visa.viVPrintf(session, format, arguments);
    va_end(arguments);
    return status;
}

inline ViStatus vScanf(const DropinLibrary& visa, ViSession session, const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    const ViStatus status = visa.viVScanf(session, format, arguments);
    va_end(arguments);
    return status;
}

inline ViStatus vQueryf(const DropinLibrary& visa, ViSession session, const char* writeFormat,
                        const char* readFormat, ...) {
    std::va_list arguments;
    va_start(arguments, readFormat);
    const ViStatus status = visa.viVQueryf(session, writeFormat, readFormat, arguments);
    va_end(arguments);
    return status;
}

}  // namespace dropin::fixtures
