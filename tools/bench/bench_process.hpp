#pragma once
// What the benchmark modes read of a process and of their samples.

#include <algorithm>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace qf::bench {

/// The value at share `q` (0..1) of the sorted samples; 0 with none. Sorts them.
inline double percentile(std::vector<double>& values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(static_cast<double>(values.size()) * q))];
}

/// A line of a /proc status file in megabytes, such as "VmRSS" (resident now) or "VmHWM" (its
/// peak); 0 when the file or the line is missing.
inline double statusMb(const std::string& statusPath, std::string_view key) {
    std::ifstream status(statusPath);
    std::string line;
    while (std::getline(status, line))
        if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == ':')
            return std::stod(line.substr(key.size() + 1)) / 1024.0;
    return 0;
}

} // namespace qf::bench
