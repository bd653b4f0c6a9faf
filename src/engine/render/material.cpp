/*
 * Stores named floats and four-vectors in two separate lists, where a setter overwrites the entry
 * findIn() finds or appends a new one, so a name occurs at most once per list but may stand in
 * both.
 */
#include "engine/render/material.hpp"

namespace qf {

namespace {

// A linear search, null when the name is absent. The pointer goes stale once the list grows, so
// callers use it at once.
template <typename V>
V* findIn(std::vector<std::pair<std::string, V>>& list, std::string_view name) {
    for (auto& [n, v] : list)
        if (n == name) return &v;
    return nullptr;
}
template <typename V>
const V* findIn(const std::vector<std::pair<std::string, V>>& list, std::string_view name) {
    for (auto& [n, v] : list)
        if (n == name) return &v;
    return nullptr;
}

} // namespace

void PropertyBlock::setFloat(std::string_view name, float value) {
    if (float* v = findIn(floats_, name))
        *v = value;
    else
        floats_.emplace_back(std::string(name), value);
}

void PropertyBlock::setVector(std::string_view name, Vec4 value) {
    if (Vec4* v = findIn(vectors_, name))
        *v = value;
    else
        vectors_.emplace_back(std::string(name), value);
}

float PropertyBlock::getFloat(std::string_view name, float fallback) const {
    const float* v = findIn(floats_, name);
    return v ? *v : fallback;
}

Vec4 PropertyBlock::getVector(std::string_view name, Vec4 fallback) const {
    const Vec4* v = findIn(vectors_, name);
    return v ? *v : fallback;
}

bool PropertyBlock::hasFloat(std::string_view name) const {
    return findIn(floats_, name) != nullptr;
}

void PropertyBlock::clear() {
    floats_.clear();
    vectors_.clear();
}

} // namespace qf
