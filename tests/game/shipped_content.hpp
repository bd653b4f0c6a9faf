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

struct ShippedContent : ::testing::Test {
    TypeRegistry types;
    std::unique_ptr<ContentLibrary> library;
    TestDevice d;
    DeviceScope scope{d.device()};

    void SetUp() override {
        const char* content = std::getenv("QUILLFEN_CONTENT");
        if (!content) GTEST_SKIP() << "QUILLFEN_CONTENT is not set";
        registerEngineTypes(types);
        registerGameTypes(types);
        library =
            std::make_unique<ContentLibrary>(types, content, std::vector<std::string>{QUILLFEN_ASSETS_DIR});
        std::string error;
        ASSERT_TRUE(library->open(error)) << error;
    }
    /// Places the template `name` at the origin.
    Object* make(const char* name) {
        Object* o = instantiate(*library, d.scene(), name, Vec3(0), kIdentity);
        EXPECT_NE(o, nullptr) << name << " (are the assets baked?)";
        return o;
    }
};

} // namespace qf::test
