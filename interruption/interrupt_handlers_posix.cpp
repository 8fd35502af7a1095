#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "interruption/interrupt_action.h"
#include "interruption/interrupt_handlers.h"

namespace tolvane {

namespace {

constexpr int INTERRUPTED_STATUS = 130;
constexpr std::size_t NOTICE_CAPACITY = 512;

// Written before the handlers are installed, only read by them.
char notice[NOTICE_CAPACITY];
std::size_t noticeLength = 0;
std::atomic<int> interruptsMet{0};
std::atomic<void (*)()> lastWords{nullptr};
// At namespace scope and constant-initialized, so that a handler never meets its first use.
InterruptFlag processFlag;

InterruptEvent signalEvent(int signalNumber) {
    switch (signalNumber) {
        case SIGINT:
            return InterruptEvent::Interrupt;
        case SIGTERM:
            return InterruptEvent::Terminate;
        case SIGHUP:
            return InterruptEvent::HangUp;
        default:
            break;
    }
    return InterruptEvent::Other;
}

extern "C" void onInterruptSignal(int signalNumber) {
    const int savedErrno = errno;
    const InterruptAction action =
        interruptAction(signalEvent(signalNumber), interruptsMet.fetch_add(1));
    if (action == InterruptAction::EndNow) {
        void (*words)() = lastWords.load();
        if (words != nullptr) {
            words();
        }
        _exit(INTERRUPTED_STATUS);
    }
    processInterruptFlag().raise();
    // Nothing can be done if the notice cannot be written.
    const ssize_t written = write(STDERR_FILENO, notice, noticeLength);
    static_cast<void>(written);
    errno = savedErrno;
}

}  // namespace

InterruptFlag& processInterruptFlag() {
    return processFlag;
}

void installInterruptHandlers(const std::string& text) {
    noticeLength = std::min(text.size(), NOTICE_CAPACITY);
    std::memcpy(notice, text.data(), noticeLength);
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onInterruptSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: the prompt's blocked read returns with EINTR
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signalNumber, &action, nullptr);
    }
}

void setLastWordsOnSecondInterrupt(void (*words)()) {
    lastWords.store(words);
}

}  // namespace tolvane
