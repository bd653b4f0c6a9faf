#pragma once
// Recipes parsed from text, for tests of one kind at a time.

#include "bake/recipe.hpp"
#include "engine/scene/document.hpp"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <string>

namespace qf::bake::test {

inline DocNode parse(const std::string& text, const std::string& name = "recipe.yaml") {
    DocNode doc;
    std::string error;
    EXPECT_TRUE(parseDocument(text, name, doc, error)) << error;
    return doc;
}

} // namespace qf::bake::test
