/*
 * Surrounds three analyzer steps with the operator's console text: the serial-poll wait, the burst
 * block read and the error-queue drain. Each function calls the step in analyzer/, writes text
 * from the outcome that step returns and passes that outcome back unchanged, so the caller still
 * decides what follows.
 */
#include "app/shown_steps.h"

#include <cstdint>
#include <ostream>
#include <string>

#include "app/live_line.h"
#include "app/reply_fault_text.h"
#include "text/quoted_bytes.h"
#include "text/string_printf.h"

namespace tolvane {

MessageWait waitForMessageAvailableShown(const InstrumentLink& link, std::ostream& console,
                                         Clock& clock, bool terminal,
                                         const std::function<bool()>& goOn) {
    MessageWait wait;
    {
        // Blanked when the wait ends, before the line that says how it ended.
        LiveLine waiting(console, terminal);
        // Starting at zero makes the first poll draw the line; after that it is redrawn at most
        // once per LIVE_LINE_REDRAW of waiting.
        Microseconds nextRedraw{0};
        wait = waitForMessageAvailable(link, clock, [&](Microseconds waited) {
            if (waited >= nextRedraw) {
                waiting.show(waitingText("reply", waited, link.timeout));
                nextRedraw = waited + LIVE_LINE_REDRAW;
            }
            // With no goOn, polling always continues; otherwise goOn's answer decides whether it
            // does.
            return !goOn || goOn();
        });
    }
    // A wait that goOn stopped gets no closing line here.
    if (wait.stopped) {
        return wait;
    }
    if (wait.available) {
        // "statuts" and "poles" are kept on purpose: this is the line the program has always
        // shown, and operators and their scripts look for it as it stands.
        console << formattedText("\nMessage Available statuts bit set after %ld serial poles.\n\n",
                                 static_cast<long>(wait.polls));
    } else {
        console << noReplyReadyText(wait);
    }
    return wait;
}

BlockRead readBurstBlockShown(const InstrumentLink& link, BurstValues& burstValues,
                              std::ostream& console, Clock& clock) {
    console << "Getting the burst data in binary format...\nPlease wait...\n\n";
    const BlockRead block = readBurstBlock(link, burstValues, clock);
    // A failed read, if there was one, is named before what it left, for example the data read's
    // failure followed by the short-block line.
    console << failedBlockReadText(block);
    if (block.status == BlockStatus::NotReceived) {
        console << blockNotReceivedText(block);
    } else if (block.status == BlockStatus::Refused) {
        console << formattedText(
            "The reply is not a definite-length block (it begins %s): no burst values were read; "
            "%lu more bytes of it were dropped.\n\n",
            quotedBytes(block.refusedStart, LineBreaks::AsEscapes).c_str(),
            static_cast<unsigned long>(block.refusedBytesDropped));
    }
    // Checked after the read, when burstValues.count holds only the whole values kept: 9 of 24
    // announced bytes keep 1 value.
    if (block.status == BlockStatus::Short) {
        console << formattedText(
            "The block announced %lu data bytes but only %lu arrived: %ld whole burst values "
            "were kept.\n\n",
            static_cast<unsigned long>(block.announcedBytes),
            static_cast<unsigned long>(block.receivedBytes), static_cast<long>(burstValues.count));
    }
    // The values held are the received bytes divided by BYTES_PER_VALUE; for example, 520 values
    // held, of which the first 500 fit and 20 are reported as dropped.
    if (block.droppedValues > 0) {
        console << formattedText(
            "The block held %lu values, more than the %ld that fit: the first %ld were kept "
            "and %lu were dropped.\n\n",
            static_cast<unsigned long>(block.receivedBytes / BYTES_PER_VALUE),
            static_cast<long>(MAX_BURST_VALUES), static_cast<long>(MAX_BURST_VALUES),
            static_cast<unsigned long>(block.droppedValues));
    }
    if (block.valuesWholeEndUnread()) {
        console << blockEndUnreadText();
    }
    return block;
}

ErrorQueueDrain drainErrorQueueShown(const InstrumentLink& link, std::ostream& console,
                                     Clock& clock, const std::function<bool()>& goOn) {
    // Kept word for word, capital Q included: the line the program has always shown.
    console << "Querying instrument to see if any errors in Queue.\n";
    const ErrorQueueDrain drain = drainErrorQueue(link, clock, goOn);
    // Each entry keeps its own line feed, so the added one leaves a blank line after it. The entry
    // that ended the drain is shown too.
    for (const std::string& entry : drain.entries) {
        console << entry << "\n";
    }
    if (drain.end == DrainEnd::NoReply) {
        console << "No reply to SYST:ERR? before the timeout: the error queue may hold "
                   "entries that were not shown.\n\n";
    } else if (drain.end == DrainEnd::Stopped) {
        console << "Interrupted: the rest of the error queue was not read.\n\n";
    } else if (drain.end == DrainEnd::ReplyLimitHit) {
        console << formattedText(
            "The error queue did not come to its end after %d replies: the "
            "drain stopped there.\n\n",
            MAX_ERROR_REPLIES);
    }
    // The error count comes after the stop reason, and only when at least one error was counted.
    if (drain.queuedErrors > 0) {
        console << analyzerErrorsText(drain.queuedErrors);
    }
    return drain;
}

}  // namespace tolvane
