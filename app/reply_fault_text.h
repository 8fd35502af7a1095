// What the operator reads when the analyzer's replies were not what the measurement asked
// for: the serial polls that failed, the read of the block that failed and what it left, a
// number of values other than the bursts asked, and the analyzer's own errors. Each sentence
// is made from what the analyzer steps (analyzer/) returned.
#pragma once

#include <cstdint>
#include <string>

#include "analyzer/burst_block.h"
#include "analyzer/message_available.h"

namespace tolvane {

// The wait given up: the polls made and the time taken, and those that failed with the last
// one's status.
std::string noReplyReadyText(const MessageWait& wait);

// The read of the block that failed, by its place in the block and its status; empty when
// none failed.
std::string failedBlockReadText(const BlockRead& block);

// What a block without its whole header, or without its final line feed, left.
std::string blockNotReceivedText(const BlockRead& block);
std::string blockEndUnreadText();

// A block that held a number of values other than the bursts asked:
// "The analyzer sent 4 values for 3 bursts.\n\n"
std::string valueCountText(std::uint32_t values, std::int32_t requestedBursts);

// The number of errors the analyzer reported in its error queue and what they mean.
std::string analyzerErrorsText(int queuedErrors);

}  // namespace tolvane
