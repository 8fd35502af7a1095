// Reading a fuzz input as a stream of small decisions followed by payload bytes. Past the end
// of the input every decision reads as zero, so each harness ends on a short input.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzzing {

struct FuzzInput {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;

    bool empty() const { return position >= size; }
    std::size_t remaining() const { return size - position; }

    std::uint8_t takeByte() { return empty() ? 0 : data[position++]; }

    // Up to `wanted` bytes; returns how many were taken and sets `bytes` to them.
    std::size_t takeBytes(std::size_t wanted, const std::uint8_t*& bytes) {
        const std::size_t taken = wanted < remaining() ? wanted : remaining();
        bytes = data + position;
        position += taken;
        return taken;
    }
};

}  // namespace fuzzing
