/*
 * Keeps the analyzer's SCPI error queue and turns its entries into the text SYST:ERR? answers
 * with. It also maps an error number to the standard event status bit it sets. pushError and
 * takeOldestError share one deque, used oldest first.
 */
#include "simulated_analyzer/error_queue.h"

#include "simulated_analyzer/status_registers.h"

namespace sim {

void pushError(ErrorQueue& queue, int number, std::string_view text) {
    // At capacity the newest entry is overwritten, so the queue never grows past 30. Repeated
    // overflows leave a single -350 at its end.
    if (queue.entries.size() >= ERROR_QUEUE_CAPACITY) {
        queue.entries.back() = QueuedError{QUEUE_OVERFLOW.number, std::string(QUEUE_OVERFLOW.text)};
        return;
    }
    queue.entries.push_back(QueuedError{number, std::string(text)});
}

QueuedError takeOldestError(ErrorQueue& queue) {
    if (queue.entries.empty()) {
        return QueuedError{NO_ERROR.number, std::string(NO_ERROR.text)};
    }
    QueuedError oldest = queue.entries.front();
    queue.entries.pop_front();
    return oldest;
}

std::string formatErrorEntry(const QueuedError& entry) {
    // Zero and positive numbers get '+' ("+0", "+201"); std::to_string supplies the '-' of
    // negative ones.
    std::string text = entry.number < 0 ? "" : "+";
    text += std::to_string(entry.number);
    text += ",\"";
    text += entry.text;
    text += '"';
    return text;
}

std::uint8_t eventStatusBitFor(int number) {
    if (number <= -100 && number > -200) {
        return ESR_COMMAND_ERROR;
    }
    if (number <= -200 && number > -300) {
        return ESR_EXECUTION_ERROR;
    }
    if (number <= -400 && number > -500) {
        return ESR_QUERY_ERROR;
    }
    // Every other number falls here, including -300 to -399, such as -350, and positive numbers
    // like +201.
    return ESR_DEVICE_ERROR;
}

}  // namespace sim
