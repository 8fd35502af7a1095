// The one live line of a wait on a terminal: what is awaited, the time waited and the most it
// can take, redrawn in place with a carriage return and blanked before the run's next line.
// On anything but a terminal it shows nothing, so that a file or a pipe gets the dialogue byte
// for byte as it has always been.
#pragma once

#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <string>

#include "clock/clock.h"

namespace tolvane {

// How often the serial-poll wait redraws its line: a few times a second.
constexpr std::chrono::milliseconds LIVE_LINE_REDRAW{250};

// "Waiting for the reply: 1.2 s of at most 10.0 s".
std::string waitingText(const char* awaited, Microseconds waited, std::chrono::milliseconds most);
// "Waiting for the capture: at most 10.0 s", for a wait that is one blocking call.
std::string waitingText(const char* awaited, std::chrono::milliseconds most);

class LiveLine {
  public:
    LiveLine(std::ostream& console, bool terminal) : console_(console), terminal_(terminal) {}
    ~LiveLine() { clear(); }
    LiveLine(const LiveLine&) = delete;
    LiveLine& operator=(const LiveLine&) = delete;

    // Draws `text` over the line shown, flushed.
    void show(const std::string& text);
    // Blanks the line shown and returns to its start; nothing when none is shown.
    void clear();

  private:
    std::ostream& console_;
    bool terminal_;
    std::size_t shown_ = 0;  // the length of the line on the terminal, 0 for none
};

}  // namespace tolvane
