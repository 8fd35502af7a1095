#include "analyzer/message_available.h"

#include <ostream>

#include "analyzer/formatted_text.h"

MessageWait waitForMessageAvailable(const InstrumentLink& link, std::ostream& console,
                                    tolvane::Clock& clock) {
    MessageWait wait;
    const tolvane::Microseconds start = clock.now();
    const tolvane::Microseconds giveUpAfter = IO_TIMEOUT_MS * MICROSECONDS_PER_MS;
    while (wait.polls < MAX_SERIAL_POLLS) {
        ++wait.polls;
        ViUInt16 statusByte = 0;
        const ViStatus status = link.visa.viReadSTB(link.instrument, &statusByte);
        if (status >= VI_SUCCESS && (statusByte & MAV_BIT) != 0) {
            wait.available = true;
            break;
        }
        clock.sleepFor(POLL_INTERVAL_MS * MICROSECONDS_PER_MS);
        // Polls that each wait out a timeout use up the time long before the count.
        if (clock.now() - start >= giveUpAfter) {
            break;
        }
    }
    if (wait.available) {
        console << formattedText("\nMessage Available statuts bit set after %ld serial poles.\n\n",
                                 static_cast<long>(wait.polls));
    } else {
        console << formattedText(
            "\nThe analyzer has no reply ready: the Message Available status bit was not set "
            "after %ld serial polls in %ld ms.\n\n",
            static_cast<long>(wait.polls),
            static_cast<long>((clock.now() - start) / MICROSECONDS_PER_MS));
    }
    return wait;
}
