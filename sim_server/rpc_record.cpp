/*
 * Decodes record marking incrementally, as a small state machine inside take. It collects the four
 * header bytes into header_, across calls if needed, then copies up to fragmentLeft_ data bytes
 * into record_, and hands record_ out when a last fragment completes. recordOf goes the other way,
 * framing a message as one last fragment.
 */
#include "sim_server/rpc_record.h"

#include <algorithm>
#include <cstdint>

#include "sim_server/xdr.h"

namespace simserver {
namespace {

constexpr std::uint32_t LAST_FRAGMENT = 0x80000000U;

}  // namespace

bool RecordDecoder::take(std::string_view& input, std::string& record) {
    while (problem_ == RecordProblem::none && !input.empty()) {
        if (!inFragment_) {
            // A header may arrive split across pieces; headerHave_ counts how many of its bytes
            // are kept so far.
            const std::size_t wanted = std::min(input.size(), sizeof header_ - headerHave_);
            std::copy_n(input.data(), wanted, header_ + headerHave_);
            headerHave_ += wanted;
            input.remove_prefix(wanted);
            if (headerHave_ < sizeof header_) {
                return false;
            }
            headerHave_ = 0;
            // The header is read big-endian.
            const std::uint32_t word = (std::uint32_t{header_[0]} << 24U) |
                                       (std::uint32_t{header_[1]} << 16U) |
                                       (std::uint32_t{header_[2]} << 8U) | header_[3];
            lastFragment_ = (word & LAST_FRAGMENT) != 0;
            fragmentLeft_ = word & ~LAST_FRAGMENT;
            // Measured against the room left, which cannot underflow because record_ never exceeds
            // bound_. For example, with bound 16 and 10 bytes held, a header claiming 7 gives 7 >
            // 6 and is refused.
            if (fragmentLeft_ > bound_ - record_.size()) {
                problem_ = RecordProblem::tooLong;
                fragmentLeft_ = 0;
                recordBegun_ = false;
                record_.clear();
                // Frees the memory; from now on the while condition stops all further taking.
                record_.shrink_to_fit();
                return false;
            }
            inFragment_ = true;
            // Set even for an empty fragment, so midRecord reports the record as begun.
            recordBegun_ = true;
        }
        const std::size_t taken = std::min(input.size(), fragmentLeft_);
        record_.append(input.data(), taken);
        input.remove_prefix(taken);
        fragmentLeft_ -= taken;
        if (fragmentLeft_ == 0) {
            inFragment_ = false;
            if (lastFragment_) {
                recordBegun_ = false;
                // The swap hands over the record; the following clear empties the caller's old
                // contents, which the swap moved into record_.
                record.swap(record_);
                record_.clear();
                return true;
            }
        }
    }
    return false;
}

std::string recordOf(std::string_view message) {
    std::string record;
    xdrPutU32(record, LAST_FRAGMENT | static_cast<std::uint32_t>(message.size()));
    record.append(message);
    return record;
}

}  // namespace simserver
