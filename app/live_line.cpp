/*
 * Formats wait messages in seconds with one decimal, and keeps a single carriage-return line on a
 * terminal. show redraws the line and remembers its length, so that a shorter text can blank the
 * tail of a longer one; clear blanks that many characters.
 */
#include "app/live_line.h"

#include <ostream>

#include "text/string_printf.h"

namespace tolvane {

namespace {

double seconds(Microseconds span) {
    return std::chrono::duration<double>(span).count();
}

}  // namespace

std::string waitingText(const char* awaited, Microseconds waited, std::chrono::milliseconds most) {
    return formattedText("Waiting for the %s: %.1f s of at most %.1f s", awaited, seconds(waited),
                         seconds(most));
}

std::string waitingText(const char* awaited, std::chrono::milliseconds most) {
    return formattedText("Waiting for the %s: at most %.1f s", awaited, seconds(most));
}

void LiveLine::show(const std::string& text) {
    // Off a terminal, shown_ stays 0, so clear and the destructor write nothing either.
    if (!terminal_) {
        return;
    }
    console_ << '\r' << text;
    // Worked: with 15 characters shown and then 12, 3 blanks are written before the text is drawn
    // again.
    if (text.size() < shown_) {
        // Blanks over the rest of a longer line, then back to the end of this one.
        console_ << std::string(shown_ - text.size(), ' ') << '\r' << text;
    }
    console_ << std::flush;
    shown_ = text.size();
}

void LiveLine::clear() {
    if (shown_ == 0) {
        return;
    }
    console_ << '\r' << std::string(shown_, ' ') << '\r' << std::flush;
    shown_ = 0;
}

}  // namespace tolvane
