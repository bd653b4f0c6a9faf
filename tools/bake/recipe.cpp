/*
 * Turns document nodes into checked numbers, colours, tracks and texts, and throws at the first
 * mistake, so a caller needs no error checks of its own. Fields wraps one map: its typed getters
 * go through find, which records each key asked for, and done compares the map's entries with that
 * record. So done must come after the last read, or keys not yet read are reported as unknown.
 */
#include "bake/recipe.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace qf::bake {

void fail(const DocNode& at, std::string_view message) {
    throw RecipeError(fmt::format("{}: {}", at.where(), message));
}

// A quoted scalar is a text even when it looks like a number, so "5" in quotes is refused.
float readNumber(const DocNode& node, float min, float max) {
    if (!node.isScalar() || node.quoted)
        fail(node, fmt::format("expected a number, found {}", node.kindName()));
    float value = 0;
    const char* begin = node.scalar.data();
    const char* end = begin + node.scalar.size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // The whole text must be used up: 12px parses as 12 but stops at the p. from_chars also
    // accepts inf and nan, and a NaN would slip through both range comparisons below, hence
    // isfinite.
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        fail(node, fmt::format("\"{}\" is not a number", node.scalar));
    if (value < min || value > max) fail(node, fmt::format("{} is outside {}..{}", node.scalar, min, max));
    return value;
}

std::vector<float> readNumbers(const DocNode& node, size_t count) {
    if (!node.isSequence() || node.items.size() != count)
        fail(node, fmt::format("expected a list of {} numbers", count));
    std::vector<float> out;
    for (const DocNode& item : node.items)
        out.push_back(readNumber(item, -1e6f, 1e6f));
    return out;
}

Vec3 readColour(const DocNode& node) {
    if (node.isSequence()) {
        if (node.items.size() != 3) fail(node, "a colour is \"#rrggbb\" or [r, g, b]");
        return {readNumber(node.items[0], 0, 1), readNumber(node.items[1], 0, 1),
                readNumber(node.items[2], 0, 1)};
    }
    const std::string& s = node.scalar;
    if (!node.isScalar() || s.size() != 7 || s[0] != '#') fail(node, "a colour is \"#rrggbb\" or [r, g, b]");
    Vec3 out;
    for (int i = 0; i < 3; ++i) {
        unsigned value = 0;
        // The pairs start at characters 1, 3 and 5. Testing `ptr` catches a pair such as 4g, which
        // parses as 4 and stops early. #ff8000 gives 1, 128 / 255 = 0.502 and 0.
        const char* begin = s.data() + 1 + i * 2;
        auto [ptr, ec] = std::from_chars(begin, begin + 2, value, 16);
        if (ec != std::errc() || ptr != begin + 2) fail(node, fmt::format("\"{}\" is not a colour", s));
        out[i] = static_cast<float>(value) / 255.0f;
    }
    return out;
}

Track Track::read(const DocNode& node, float min, float max) {
    Track track;
    if (node.isScalar()) {
        // A single key is enough for a constant, because `at` holds the end values in both
        // directions.
        track.keys_.push_back({0, readNumber(node, min, max)});
        return track;
    }
    if (!node.isSequence() || node.items.empty()) fail(node, "expected a number or [[time, value], ...]");
    for (const DocNode& key : node.items) {
        if (!key.isSequence() || key.items.size() != 2) fail(key, "a key is [time, value]");
        Vec2 k{readNumber(key.items[0], 0, 1e4f), readNumber(key.items[1], min, max)};
        // Equal times are allowed and make a jump: with [1, 0] followed by [1, 5], the value leaps
        // to 5 at time 1.
        if (!track.keys_.empty() && k.x < track.keys_.back().x) fail(key, "keys must be in time order");
        track.keys_.push_back(k);
    }
    return track;
}

float Track::at(float time) const {
    if (keys_.empty()) return 0;
    if (time <= keys_.front().x) return keys_.front().y;
    if (time >= keys_.back().x) return keys_.back().y;
    // Finds the first key later than `time`. The returns above ensure that it exists and has a key
    // before it. Between (0, 2) and (4, 10), time 1 gives 2 + 8 * 1 / 4 = 4.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, Vec2 k) { return t < k.x; });
    Vec2 b = *next;
    Vec2 a = *(next - 1);
    return b.x > a.x ? a.y + (b.y - a.y) * (time - a.x) / (b.x - a.x) : b.y;
}

// Keeps a reference to the map, so the document must outlive this object.
Fields::Fields(const DocNode& map)
    : map_(map) {
    if (!map.isMap()) fail(map, fmt::format("expected a map, found {}", map.kindName()));
}

// Does not mark the key as known: a key that is only tested here is still rejected by done.
bool Fields::has(std::string_view key) const {
    return map_.get(key) != nullptr;
}

const DocNode* Fields::find(std::string_view key) {
    // Recorded before the lookup, so that even an absent key can be suggested for a misspelt one.
    if (std::find(known_.begin(), known_.end(), key) == known_.end()) known_.emplace_back(key);
    const DocNode* node = map_.get(key);
    // A key with a null value counts as absent: the getters fall back, and require fails.
    return node && !node->isNull() ? node : nullptr;
}

const DocNode& Fields::require(std::string_view key) {
    const DocNode* node = find(key);
    if (!node) fail(map_, fmt::format("needs \"{}\"", key));
    return *node;
}

// The range applies to the recipe's value only; the fallback is returned unchecked.
float Fields::number(std::string_view key, float fallback, float min, float max) {
    const DocNode* node = find(key);
    return node ? readNumber(*node, min, max) : fallback;
}

int Fields::integer(std::string_view key, int fallback, int min, int max) {
    const DocNode* node = find(key);
    if (!node) return fallback;
    float value = readNumber(*node, static_cast<float>(min), static_cast<float>(max));
    // Since the value was read as a float, 2.0 is accepted as 2 while 2.5 is refused.
    if (value != std::floor(value)) fail(*node, fmt::format("\"{}\" must be a whole number", key));
    return static_cast<int>(value);
}

bool Fields::flag(std::string_view key, bool fallback) {
    const DocNode* node = find(key);
    if (!node) return fallback;
    if (node->isScalar() && node->scalar == "true") return true;
    if (node->isScalar() && node->scalar == "false") return false;
    fail(*node, fmt::format("\"{}\" is true or false", key));
}

std::string Fields::text(std::string_view key, std::string fallback) {
    const DocNode* node = find(key);
    if (!node) return fallback;
    if (!node->isScalar()) fail(*node, fmt::format("\"{}\" must be a text", key));
    return node->scalar;
}

std::string Fields::choice(std::string_view key, std::initializer_list<std::string_view> choices) {
    const DocNode* node = find(key);
    // Takes the first entry without a test, so `choices` must not be empty.
    if (!node) return std::string(*choices.begin());
    std::vector<std::string> names(choices.begin(), choices.end());
    if (node->isScalar() && std::find(names.begin(), names.end(), node->scalar) != names.end())
        return node->scalar;
    // An empty hint means that no name came close; the message then lists all the choices.
    std::string hint = closestMatch(node->scalar, names);
    std::string all;
    for (const std::string& n : names)
        all += (all.empty() ? "" : ", ") + n;
    fail(*node, hint.empty()
                    ? fmt::format("\"{}\" is one of {}", key, all)
                    : fmt::format("unknown {} \"{}\" (did you mean \"{}\"?)", key, node->scalar, hint));
}

Vec3 Fields::colour(std::string_view key, Vec3 fallback) {
    const DocNode* node = find(key);
    return node ? readColour(*node) : fallback;
}

Vec2 Fields::vec2(std::string_view key, Vec2 fallback) {
    const DocNode* node = find(key);
    if (!node) return fallback;
    auto v = readNumbers(*node, 2);
    return {v[0], v[1]};
}

Vec3 Fields::vec3(std::string_view key, Vec3 fallback) {
    const DocNode* node = find(key);
    if (!node) return fallback;
    auto v = readNumbers(*node, 3);
    return {v[0], v[1], v[2]};
}

Track Fields::track(std::string_view key, float fallback, float min, float max) {
    const DocNode* node = find(key);
    return node ? Track::read(*node, min, max) : Track(fallback);
}

void Fields::done() {
    // Stops at the first unknown key, as fail throws.
    for (const DocNode& entry : map_.items) {
        if (std::find(known_.begin(), known_.end(), entry.key) != known_.end()) continue;
        std::string hint = closestMatch(entry.key, known_);
        fail(entry, hint.empty() ? fmt::format("unknown key \"{}\"", entry.key)
                                 : fmt::format("unknown key \"{}\" (did you mean \"{}\"?)", entry.key, hint));
    }
}

uint64_t hashBytes(std::string_view bytes, uint64_t seed) {
    uint64_t h = seed;
    // Bytes are taken as unsigned, so that one above 127 is not sign-extended into the upper bits.
    // Empty input returns the seed, and passing an earlier hash as the seed continues it: hashing
    // "ab" equals hashing "b" seeded with the hash of "a".
    for (unsigned char c : bytes) {
        // The order of these two steps matters: multiplying first would be FNV-1 and would change
        // the hashes, and with them whatever is seeded from them.
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace qf::bake
