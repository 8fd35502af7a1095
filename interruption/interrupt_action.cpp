#include "interruption/interrupt_action.h"

namespace tolvane {

namespace {

// The values of the console control events, as the Windows console hands them to a handler.
constexpr unsigned long CONTROL_C = 0;
constexpr unsigned long CONTROL_BREAK = 1;
constexpr unsigned long CONTROL_CLOSE = 2;
constexpr unsigned long CONTROL_LOGOFF = 5;
constexpr unsigned long CONTROL_SHUTDOWN = 6;

}  // namespace

InterruptAction interruptAction(InterruptEvent event, int earlierInterrupts) {
    switch (event) {
        case InterruptEvent::Interrupt:
        case InterruptEvent::Terminate:
        case InterruptEvent::HangUp:
        case InterruptEvent::Break:
            return earlierInterrupts == 0 ? InterruptAction::AskRunToStop : InterruptAction::EndNow;
        case InterruptEvent::ConsoleClosed:
            // Whatever came before, the run gets the little time the system allows.
            return InterruptAction::AskRunToStopAndHold;
        case InterruptEvent::Other:
            break;
    }
    return InterruptAction::PassOn;
}

InterruptEvent consoleControlEvent(unsigned long controlType) {
    switch (controlType) {
        case CONTROL_C:
            return InterruptEvent::Interrupt;
        case CONTROL_BREAK:
            return InterruptEvent::Break;
        case CONTROL_CLOSE:
        case CONTROL_LOGOFF:
        case CONTROL_SHUTDOWN:
            return InterruptEvent::ConsoleClosed;
        default:
            break;
    }
    return InterruptEvent::Other;
}

}  // namespace tolvane
