// The house as it sounds: standing in any room, its own storey's tone is what one hears, and the
// tones of the storeys above and below come through at no more than half of it.

#include "engine/audio/audio_source.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/transform.hpp"
#include "game/player/proving_ground.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace qf {
namespace {

// Builds the house on a test device, sorts its looping audio sources into storeys by clip name,
// then sums their gain at one listening point per room. The storey values double as array indexes
// and loop bounds, so the three real storeys must stay 0 to 2. Sources sorted as None are dropped
// while collecting, so None never becomes an index.
enum Storey { Cellar, Ground, First, None };

// A room tone's storey, by the loop it plays.
Storey storeyOfTone(const AudioSource& source) {
    if (!source.loop || !source.clip) return None;
    const std::string& clip = source.clip->name();
    if (clip.find("cellar_tone") != std::string::npos) return Cellar;
    if (clip.find("ground_tone") != std::string::npos || clip.find("rain_roof") != std::string::npos)
        return Ground;
    if (clip.find("eaves_wind") != std::string::npos) return First;
    return None;
}

// The lower bound belongs to the storey above: -1 is Ground and 2 is First.
Storey storeyOfFloor(float y) {
    return y < -1 ? Cellar : y < 2 ? Ground : First;
}

struct HouseSound : ::testing::Test {
    // Declared before the device, so it is destroyed after it and the catalog pointer the device
    // was given stays valid.
    test::ProvingGround content;
    std::unique_ptr<test::TestDevice> dev;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(content.open(error)) << error;
        dev = std::make_unique<test::TestDevice>(5, content.catalog.get());
        ASSERT_TRUE(content.build(dev->device(), error, "House")) << error;
        dev->run(0.5f);
    }
};

TEST_F(HouseSound, EachRoomHearsItsOwnStoreysToneAboveTheOthers) {
    DeviceScope scope(dev->device());
    Scene& scene = dev->scene();
    std::vector<AudioSource*> tones;
    // A std::function, because the lambda has to call itself by name to walk down the children.
    std::function<void(Object&)> collect = [&](Object& o) {
        if (AudioSource* s = o.get<AudioSource>(); s && storeyOfTone(*s) != None) tones.push_back(s);
        for (Transform* child : o.transform().children())
            collect(child->object());
    };
    for (Object* root : scene.roots())
        collect(*root);
    std::array<int, 3> perStorey{};
    for (AudioSource* s : tones) {
        ++perStorey[static_cast<size_t>(storeyOfTone(*s))];
        EXPECT_TRUE(s->isPlaying()) << s->object().name() << " is silent";
    }
    EXPECT_GE(perStorey[Cellar], 4);
    EXPECT_GE(perStorey[Ground], 8);
    EXPECT_GE(perStorey[First], 5);

    int rooms = 0;
    for (Object* root : scene.roots()) {
        Object* shell = scene.find("/" + root->name() + "/Shell");
        // The stairs run between storeys and belong to both.
        if (!shell || !shell->get<MeshRenderer>() || root->name().find("Stair") != std::string::npos)
            continue;
        ++rooms;
        const Bounds b = shell->get<MeshRenderer>()->worldBounds();
        const Vec3 ear((b.min.x + b.max.x) / 2, b.min.y + 1.6f, (b.min.z + b.max.z) / 2);
        // Taken from the floor, not the ear: a floor at -2.5 is Cellar, but its ear at -0.9 would
        // count as Ground.
        const Storey own = storeyOfFloor(b.min.y);
        std::array<float, 3> heard{};
        // Tones of one storey add up, so two at 0.1 each give 0.2 and pass the 0.15 floor below.
        for (AudioSource* s : tones)
            heard[static_cast<size_t>(storeyOfTone(*s))] +=
                s->volume * s->rolloffGain(distance(s->transform().position(), ear));
        SCOPED_TRACE(root->name());
        EXPECT_GT(heard[own], 0.15f) << "its own storey's tone is too faint";
        // Each other storey is held to the limit separately: with 0.4 heard from its own, a room
        // allows 0.2 from each.
        for (int other = Cellar; other <= First; ++other)
            if (other != own)
                EXPECT_LE(heard[static_cast<size_t>(other)], 0.5f * heard[own])
                    << "storey " << other << " comes through at " << heard[static_cast<size_t>(other)]
                    << " against " << heard[own];
    }
    // Without this count, a loop that skipped every root would pass.
    EXPECT_GE(rooms, 16);
}

} // namespace
} // namespace qf
