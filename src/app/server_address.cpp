/*
 * Splits an address into host and port by its text alone, without looking any name up, and tells
 * whether a host means this machine.
 */
#include "app/server_address.hpp"

#include <arpa/inet.h>
#include <charconv>

namespace qf {

bool parseServerAddress(std::string_view text, std::string& host, int& port) {
    port = 0;
    std::string_view portText;
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find(']');
        // Refuses a missing bracket and the empty "[]", where the closing one sits at index 1.
        if (close == std::string_view::npos || close == 1) return false;
        host = std::string(text.substr(1, close - 1));
        const std::string_view after = text.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return false;
            portText = after.substr(1);
            if (portText.empty()) return false;
        }
    } else {
        // Without brackets the first colon starts the port, so a bare "::1" yields an empty host
        // and is refused below; "[::1]" works.
        const size_t colon = text.find(':');
        host = std::string(text.substr(0, colon));
        if (colon != std::string_view::npos) {
            portText = text.substr(colon + 1);
            if (portText.empty()) return false;
        }
    }
    if (host.empty() || host.find_first_of(" \t/[]") != std::string::npos) return false;
    if (!portText.empty()) {
        const char* end = portText.data() + portText.size();
        const auto [ptr, ec] = std::from_chars(portText.data(), end, port);
        if (ec != std::errc() || ptr != end || port < 1 || port > 65535) return false;
    }
    return true;
}

bool isLoopbackHost(std::string_view host) {
    if (host == "localhost") return true;
    const std::string text(host);
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, text.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

} // namespace qf
