#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "interruption/interrupt_action.h"
#include "interruption/interrupt_handlers.h"

namespace tolvane {

namespace {

constexpr UINT INTERRUPTED_STATUS = 130;
constexpr std::size_t NOTICE_CAPACITY = 512;
// How long the handler holds the process open when the console closes: the system ends the
// process after about five seconds whatever the handler does, and the run ends it sooner.
constexpr DWORD CLOSE_HOLD_MS = 10000;

char notice[NOTICE_CAPACITY];
DWORD noticeLength = 0;
std::atomic<int> interruptsMet{0};
std::atomic<void (*)()> lastWords{nullptr};
// At namespace scope and constant-initialized, so that a handler never meets its first use.
InterruptFlag processFlag;

void writeNotice() {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), notice, noticeLength, &written, nullptr);
}

// Called on a thread of its own that the system starts for each event.
BOOL WINAPI onConsoleControl(DWORD controlType) {
    const InterruptAction action =
        interruptAction(consoleControlEvent(controlType), interruptsMet.fetch_add(1));
    switch (action) {
        case InterruptAction::EndNow: {
            void (*words)() = lastWords.load();
            if (words != nullptr) {
                words();
            }
            ExitProcess(INTERRUPTED_STATUS);
        }
        case InterruptAction::AskRunToStop:
            processInterruptFlag().raise();
            writeNotice();
            return TRUE;
        case InterruptAction::AskRunToStopAndHold:
            processInterruptFlag().raise();
            writeNotice();
            // The run's own end (ExitProcess from main) ends this thread too.
            Sleep(CLOSE_HOLD_MS);
            return TRUE;
        case InterruptAction::PassOn:
            break;
    }
    return FALSE;
}

}  // namespace

InterruptFlag& processInterruptFlag() {
    return processFlag;
}

void installInterruptHandlers(const std::string& text) {
    noticeLength = static_cast<DWORD>(std::min(text.size(), NOTICE_CAPACITY));
    std::memcpy(notice, text.data(), noticeLength);
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

void setLastWordsOnSecondInterrupt(void (*words)()) {
    lastWords.store(words);
}

}  // namespace tolvane
