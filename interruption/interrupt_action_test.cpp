// The handler's decisions, from event to action: tested here for both systems, since Wine does
// not deliver console control events reliably enough to test the Windows handler by sending
// them.
#include "interruption/interrupt_action.h"

#include <gtest/gtest.h>

namespace {

using tolvane::consoleControlEvent;
using tolvane::interruptAction;
using tolvane::InterruptAction;
using tolvane::InterruptEvent;

TEST(InterruptActionTest, EachEventFirstAndAgain) {
    struct Case {
        InterruptEvent event;
        InterruptAction first;
        InterruptAction again;
    };
    const Case cases[] = {
        {InterruptEvent::Interrupt, InterruptAction::AskRunToStop, InterruptAction::EndNow},
        {InterruptEvent::Terminate, InterruptAction::AskRunToStop, InterruptAction::EndNow},
        {InterruptEvent::HangUp, InterruptAction::AskRunToStop, InterruptAction::EndNow},
        {InterruptEvent::Break, InterruptAction::AskRunToStop, InterruptAction::EndNow},
        // The console closing leaves the run its few seconds even after a Ctrl+C.
        {InterruptEvent::ConsoleClosed, InterruptAction::AskRunToStopAndHold,
         InterruptAction::AskRunToStopAndHold},
        {InterruptEvent::Other, InterruptAction::PassOn, InterruptAction::PassOn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.event));
        EXPECT_EQ(interruptAction(c.event, 0), c.first);
        EXPECT_EQ(interruptAction(c.event, 1), c.again);
        EXPECT_EQ(interruptAction(c.event, 5), c.again);
    }
}

TEST(InterruptActionTest, TheConsoleControlEventsByValue) {
    struct Case {
        unsigned long controlType;  // CTRL_C_EVENT and the rest
        InterruptEvent event;
    };
    const Case cases[] = {
        {0, InterruptEvent::Interrupt},     {1, InterruptEvent::Break},
        {2, InterruptEvent::ConsoleClosed}, {5, InterruptEvent::ConsoleClosed},
        {6, InterruptEvent::ConsoleClosed}, {3, InterruptEvent::Other},
        {4, InterruptEvent::Other},         {7, InterruptEvent::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controlType);
        EXPECT_EQ(consoleControlEvent(c.controlType), c.event);
    }
}

}  // namespace
