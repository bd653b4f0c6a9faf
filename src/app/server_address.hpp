#pragma once
// Where a room server listens, as players write it: "host", "host:port", "[v6 address]" or
// "[v6 address]:port".

#include <cstdint>
#include <string>
#include <string_view>

namespace qf {

/// The port a room server listens on when an address names none.
inline constexpr uint16_t kDefaultServerPort = 5055;

/// Reads `text` into `host` and `port` (0 when it names no port); false for anything else.
bool parseServerAddress(std::string_view text, std::string& host, int& port);

/// Whether `host` is this machine: "localhost", 127.x.x.x or ::1.
bool isLoopbackHost(std::string_view host);

} // namespace qf
