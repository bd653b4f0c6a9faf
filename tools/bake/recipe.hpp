#pragma once
// Reading recipe files: typed fields with their file and line in every mistake.

#include "engine/base/math.hpp"
#include "engine/scene/document.hpp"

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qf::bake {

/// A mistake in a recipe, already worded as "file:line: message".
class RecipeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const DocNode& at, std::string_view message);

/// A value that may change over a sound's time: one number, or [[time, value], ...] joined by
/// straight lines and held at both ends.
class Track {
public:
    Track() = default;
    explicit Track(float constant)
        : keys_{{0, constant}} {}
    /// Keys as (time, value), in time order.
    explicit Track(std::vector<Vec2> keys)
        : keys_(std::move(keys)) {}
    static Track read(const DocNode& node, float min, float max);
    float at(float time) const;
    float end() const { return keys_.empty() ? 0 : keys_.back().x; }

private:
    std::vector<Vec2> keys_;
};

/// The fields of one map in a recipe. Every read marks its key as known; `done()` rejects the
/// rest, so a misspelt key is an error rather than a silent default.
class Fields {
public:
    explicit Fields(const DocNode& map);
    Fields(const Fields&) = delete;
    Fields& operator=(const Fields&) = delete;

    const DocNode& node() const { return map_; }
    bool has(std::string_view key) const;
    /// The node of a key, or none; marks the key as known.
    const DocNode* find(std::string_view key);
    const DocNode& require(std::string_view key);

    float number(std::string_view key, float fallback, float min, float max);
    int integer(std::string_view key, int fallback, int min, int max);
    bool flag(std::string_view key, bool fallback);
    std::string text(std::string_view key, std::string fallback);
    /// One of `choices`; the first when absent.
    std::string choice(std::string_view key, std::initializer_list<std::string_view> choices);
    /// "#rrggbb" or [r, g, b] in 0..1.
    Vec3 colour(std::string_view key, Vec3 fallback);
    Vec2 vec2(std::string_view key, Vec2 fallback);
    Vec3 vec3(std::string_view key, Vec3 fallback);
    Track track(std::string_view key, float fallback, float min, float max);

    /// Rejects keys nobody read, suggesting the closest known one.
    void done();

private:
    const DocNode& map_;
    std::vector<std::string> known_;
};

float readNumber(const DocNode& node, float min, float max);
Vec3 readColour(const DocNode& node);
/// A list of exactly `count` numbers.
std::vector<float> readNumbers(const DocNode& node, size_t count);

/// One file a recipe makes, by its path below the assets folder.
struct BakedFile {
    std::string path;
    std::string bytes;
    std::vector<std::string> needs; // other assets it refers to, by path below the assets folder
};

/// 64-bit FNV-1a, for stamps and seeds.
uint64_t hashBytes(std::string_view bytes, uint64_t seed = 1469598103934665603ull);

} // namespace qf::bake
