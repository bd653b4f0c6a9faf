#pragma once
// Whole files read at once, for the loaders that parse them from memory.

#include <cstdint>
#include <string>
#include <vector>

namespace qf {

enum class ReadResult { Read, CannotOpen, CannotRead };

/// Replaces `bytes` with the whole of the file at `path`.
ReadResult readWholeFile(const std::string& path, std::vector<uint8_t>& bytes);

} // namespace qf
