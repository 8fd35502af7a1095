/*
 * Builds the sentences the operator reads when an analyzer reply went wrong, each one a
 * std::string that formattedText makes from the fields of a MessageWait or a BlockRead. A small
 * table names the parts of a block, and counts choose the singular or plural word. Durations are
 * shown in whole milliseconds. The no-reply text picks one of four wordings from how many of the
 * polls failed.
 */
#include "app/reply_fault_text.h"

#include <chrono>

#include "instrument_io/visa_status.h"
#include "text/string_printf.h"

namespace tolvane {

namespace {

// Pairs a block part with the phrase that completes "The read of"; partName searches PART_TABLE
// from start to end.
struct PartRow {
    BlockPart part;
    const char* name;  // as it reads after "The read of"
};

const PartRow PART_TABLE[] = {
    {BlockPart::Mark, "the block's '#'"},
    {BlockPart::DigitCount, "the block's digit count"},
    {BlockPart::LengthDigits, "the block's length digits"},
    {BlockPart::Data, "the block's data"},
    {BlockPart::FinalLineFeed, "the line feed that ends the block"},
};

const char* partName(BlockPart part) {
    for (const PartRow& row : PART_TABLE) {
        if (row.part == part) {
            return row.name;
        }
    }
    // A part not in the table, BlockPart::None among them, falls back to this general phrase.
    return "the block";
}

// Only a count of exactly 1 takes the singular; 0 takes the plural, as in "0 values".
const char* plural(long count, const char* one, const char* more) {
    return count == 1 ? one : more;
}

long milliseconds(Microseconds span) {
    // duration_cast truncates, so a wait of 1999 microseconds is shown as 1 ms.
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(span).count());
}

}  // namespace

std::string noReplyReadyText(const MessageWait& wait) {
    const auto polls = static_cast<long>(wait.polls);
    // When no poll failed, the bit simply never came, so no status is quoted.
    if (wait.failedPolls == 0) {
        return formattedText(
            "\nThe analyzer has no reply ready: the Message Available status bit was not set "
            "after %ld serial polls in %ld ms.\n\n",
            polls, milliseconds(wait.waited));
    }
    const std::string lastFailure = statusText(wait.lastPollFailure);
    // Checked before the general all-failed case, so polls=1 with failedPolls=1 gets "the one
    // serial poll" and not "all 1 serial polls".
    if (wait.failedPolls == wait.polls && polls == 1) {
        return formattedText(
            "\nThe analyzer has no reply ready: the one serial poll, in %ld ms, failed with "
            "%s.\n\n",
            milliseconds(wait.waited), lastFailure.c_str());
    }
    if (wait.failedPolls == wait.polls) {
        return formattedText(
            "\nThe analyzer has no reply ready: all %ld serial polls in %ld ms failed, the last "
            "with %s.\n\n",
            polls, milliseconds(wait.waited), lastFailure.c_str());
    }
    // Some polls failed but not all, for example 3 of 500, so both counts and the last failure's
    // status are given.
    return formattedText(
        "\nThe analyzer has no reply ready: the Message Available status bit was not set after "
        "%ld serial polls in %ld ms; %ld of them failed, the last with %s.\n\n",
        polls, milliseconds(wait.waited), static_cast<long>(wait.failedPolls), lastFailure.c_str());
}

std::string failedBlockReadText(const BlockRead& block) {
    if (block.failedRead == BlockPart::None) {
        // An empty result lets the caller append this text whether or not a read failed.
        return std::string();
    }
    const std::string status = statusText(block.failedReadStatus);
    // A VISA status below VI_SUCCESS is an error; any other status means the read ended without an
    // error code, and the text says it brought nothing.
    if (block.failedReadStatus < VI_SUCCESS) {
        return formattedText("The read of %s failed: %s.\n", partName(block.failedRead),
                             status.c_str());
    }
    return formattedText("The read of %s brought nothing: %s.\n", partName(block.failedRead),
                         status.c_str());
}

std::string blockNotReceivedText(const BlockRead& block) {
    // Zero header bytes means no part of the block arrived.
    if (block.headerBytes == 0) {
        return "No burst data block arrived: no burst values were read.\n\n";
    }
    const auto bytes = static_cast<long>(block.headerBytes);
    // For example, headerBytes=1 reads "Only 1 byte of the block's header arrived".
    return formattedText(
        "Only %ld %s of the block's header arrived: no burst values were read.\n\n", bytes,
        plural(bytes, "byte", "bytes"));
}

std::string blockEndUnreadText() {
    return "Every value of the block arrived, but not the line feed that ends it: the values "
           "were kept.\n\n";
}

std::string valueCountText(std::uint32_t values, std::int32_t requestedBursts) {
    // Both counts are widened to long so that they match the %ld conversions.
    const auto sent = static_cast<long>(values);
    const auto bursts = static_cast<long>(requestedBursts);
    return formattedText("The analyzer sent %ld %s for %ld %s.\n\n", sent,
                         plural(sent, "value", "values"), bursts,
                         plural(bursts, "burst", "bursts"));
}

std::string analyzerErrorsText(int queuedErrors) {
    return formattedText(
        "The analyzer reported %d %s: it refused or changed part of what it was asked, so the "
        "powers may not be what was asked for.\n\n",
        queuedErrors, plural(queuedErrors, "error", "errors"));
}

}  // namespace tolvane
