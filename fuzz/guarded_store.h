// The run's BurstValues store in the middle of a heap block, with guard bytes on both sides.
// Under AddressSanitizer the guards are poisoned, so the first byte written past either end
// of the store is reported where it happens; without it, the guards hold a pattern that
// `guardsIntact` checks afterwards.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "analyzer/burst_values.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVANE_FUZZ_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TOLVANE_FUZZ_ASAN 1
#endif

#if defined(TOLVANE_FUZZ_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace fuzzing {

class GuardedStore {
  public:
    static constexpr std::size_t GUARD_BYTES = 64;  // a multiple of ASan's 8-byte granule
    static constexpr unsigned char GUARD_PATTERN = 0xA5;

    GuardedStore() : block_(new unsigned char[BLOCK_BYTES]) {
        std::memset(block_.get(), GUARD_PATTERN, BLOCK_BYTES);
        store_ = new (block_.get() + GUARD_BYTES) tolvane::BurstValues();
        poison(true);
    }
    ~GuardedStore() {
        poison(false);
        store_->~BurstValues();
    }
    GuardedStore(const GuardedStore&) = delete;
    GuardedStore& operator=(const GuardedStore&) = delete;

    tolvane::BurstValues& values() { return *store_; }

    bool guardsIntact() {
        poison(false);
        bool intact = true;
        for (std::size_t i = 0; i < GUARD_BYTES; ++i) {
            intact = intact && block_[i] == GUARD_PATTERN &&
                     block_[GUARD_BYTES + sizeof(tolvane::BurstValues) + i] == GUARD_PATTERN;
        }
        poison(true);
        return intact;
    }

  private:
    static_assert(sizeof(tolvane::BurstValues) % 8 == 0 && alignof(tolvane::BurstValues) <= 16,
                  "the guards sit on 8-byte granules around the store");
    static constexpr std::size_t BLOCK_BYTES =
        GUARD_BYTES + sizeof(tolvane::BurstValues) + GUARD_BYTES;

    void poison(bool on) {
#if defined(TOLVANE_FUZZ_ASAN)
        unsigned char* before = block_.get();
        unsigned char* after = block_.get() + GUARD_BYTES + sizeof(tolvane::BurstValues);
        if (on) {
            ASAN_POISON_MEMORY_REGION(before, GUARD_BYTES);
            ASAN_POISON_MEMORY_REGION(after, GUARD_BYTES);
        } else {
            ASAN_UNPOISON_MEMORY_REGION(before, GUARD_BYTES);
            ASAN_UNPOISON_MEMORY_REGION(after, GUARD_BYTES);
        }
#else
        (void)on;
#endif
    }

    std::unique_ptr<unsigned char[]> block_;
    tolvane::BurstValues* store_ = nullptr;
};

}  // namespace fuzzing
