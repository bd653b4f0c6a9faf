#include "engine/base/files.hpp"

#include <cstdio>
#include <memory>

namespace qf {

ReadResult readWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return ReadResult::CannotOpen;
    bytes.clear();
    // One read of the size the file has, then small ones for whatever it gained meanwhile.
    if (std::fseek(f.get(), 0, SEEK_END) == 0) {
        long size = std::ftell(f.get());
        if (size > 0) bytes.reserve(static_cast<size_t>(size));
        std::fseek(f.get(), 0, SEEK_SET);
    }
    uint8_t chunk[1 << 16];
    for (;;) {
        const size_t n = std::fread(chunk, 1, sizeof chunk, f.get());
        bytes.insert(bytes.end(), chunk, chunk + n);
        if (n < sizeof chunk) break;
    }
    return std::ferror(f.get()) ? ReadResult::CannotRead : ReadResult::Read;
}

} // namespace qf
