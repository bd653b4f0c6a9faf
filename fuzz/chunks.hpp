#pragma once
// Fuzz input read as chunks of [length byte][bytes]; a short last chunk takes what is left.

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace qf::fuzz {

template <typename Each>
void forEachChunk(const uint8_t* data, size_t size, Each&& each) {
    size_t i = 0;
    while (i < size) {
        size_t n = std::min<size_t>(data[i], size - i - 1);
        each(data + i + 1, n);
        i += 1 + n;
    }
}

} // namespace qf::fuzz
