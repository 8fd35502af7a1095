// Several client threads share the drop-in library at once, each with its own resource
// manager and session: queries, attributes, searches, status texts, serial polls and a wait
// on the service-request event, which lets the library's lock go while it sleeps. Every call
// must give what it gives alone; under ThreadSanitizer (scripts/tsan.sh) no access may race.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "simulated_analyzer/visa_dropin/testing/dropin_library.h"

namespace dropin::fixtures {
namespace {

constexpr int CLIENT_THREADS = 4;
constexpr int ROUNDS = 50;
constexpr const char* IDENTITY = "Tolvane,Simulated Signal Analyzer,SIM-0001,1.0\n";

// One client's work; counts every call that did not give what it should.
void client(const DropinLibrary& visa, int index, std::atomic<int>& faults) {
    const auto expect = [&](bool good) {
        if (!good) {
            ++faults;
        }
    };
    ViSession manager = VI_NULL;
    ViSession analyzer = VI_NULL;
    expect(visa.viOpenDefaultRM(&manager) == VI_SUCCESS);
    expect(visa.viOpen(manager, "GPIB0::18::INSTR", VI_NULL, 0, &analyzer) == VI_SUCCESS);
    const bool waits = index == 0;
    if (waits) {
        expect(visa.viEnableEvent(analyzer, VI_EVENT_SERVICE_REQ, VI_QUEUE, VI_NULL) == VI_SUCCESS);
    }
    for (int round = 0; round < ROUNDS; ++round) {
        if (waits) {
            // Nothing asks for service: the wait times out, sleeping without the lock.
            expect(visa.viWaitOnEvent(analyzer, VI_EVENT_SERVICE_REQ, 2, nullptr, nullptr) ==
                   VI_ERROR_TMO);
            continue;
        }
        char reply[128] = {};
        expect(visa.viQueryf(analyzer, "*IDN?\n", "%127t", reply) == VI_SUCCESS);
        expect(std::strcmp(reply, IDENTITY) == 0);
        const ViUInt32 timeout = 1000U + static_cast<ViUInt32>(index);
        expect(visa.viSetAttribute(analyzer, VI_ATTR_TMO_VALUE, timeout) == VI_SUCCESS);
        ViUInt32 readBack = 0;
        expect(visa.viGetAttribute(analyzer, VI_ATTR_TMO_VALUE, &readBack) == VI_SUCCESS);
        expect(readBack == timeout);
        ViFindList list = VI_NULL;
        char found[VI_FIND_BUFLEN] = {};
        expect(visa.viFindRsrc(manager, "GPIB?*", &list, nullptr, found) == VI_SUCCESS);
        expect(visa.viClose(list) == VI_SUCCESS);
        char text[VI_FIND_BUFLEN] = {};
        expect(visa.viStatusDesc(analyzer, VI_ERROR_TMO, text) == VI_SUCCESS);
        ViUInt16 statusByte = 0;
        expect(visa.viReadSTB(analyzer, &statusByte) == VI_SUCCESS);
    }
    expect(visa.viClose(analyzer) == VI_SUCCESS);
    expect(visa.viClose(manager) == VI_SUCCESS);
}

TEST(DropinThreadsTest, ClientsSharingTheLibraryEachGetTheirOwnAnswers) {
    const DropinLibrary& visa = dropinLibrary(TOLVANE_DROPIN_FILE);
    ASSERT_EQ(visa.problem, "");
    std::atomic<int> faults{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < CLIENT_THREADS; ++i) {
        clients.emplace_back(client, std::cref(visa), i, std::ref(faults));
    }
    for (std::thread& t : clients) {
        t.join();
    }
    EXPECT_EQ(faults.load(), 0);
}

}  // namespace
}  // namespace dropin::fixtures
