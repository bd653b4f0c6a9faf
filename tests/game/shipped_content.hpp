#pragma once
// The content as shipped, with its baked assets, opened on one device so that a test can place
// the game's own templates. Needs QUILLFEN_ASSETS_DIR from the test's build.

#include "engine/engine_types.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene_files.hpp"
#include "engine/scene/schema.hpp"
#include "game/game_types.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace qf::test {

/// The shipped content with every engine and game type registered in `types`; none when
/// QUILLFEN_CONTENT is not set (`skipped`) or the content does not open (`error`).
inline std::unique_ptr<ContentLibrary> openShippedContent(TypeRegistry& types, bool& skipped,
                                                          std::string& error) {
    const char* content = std::getenv("QUILLFEN_CONTENT");
    skipped = !content;
    if (!content) return nullptr;
    registerEngineTypes(types);
    registerGameTypes(types);
    auto library =
        std::make_unique<ContentLibrary>(types, content, std::vector<std::string>{QUILLFEN_ASSETS_DIR});
    if (!library->open(error)) return nullptr;
    return library;
}

struct ShippedContent : ::testing::Test {
    TypeRegistry types;
    std::unique_ptr<ContentLibrary> library;
    TestDevice d;
    DeviceScope scope{d.device()};

    void SetUp() override {
        bool skipped = false;
        std::string error;
        library = openShippedContent(types, skipped, error);
        if (skipped) GTEST_SKIP() << "QUILLFEN_CONTENT is not set";
        ASSERT_TRUE(library) << error;
    }
    /// Places the template `name` at the origin.
    Object* make(const char* name) {
        Object* o = instantiate(*library, d.scene(), name, Vec3(0), kIdentity);
        EXPECT_NE(o, nullptr) << name << " (are the assets baked?)";
        return o;
    }
};

} // namespace qf::test
