/*
 * Runs the game's front end on a simulated device so that tests can play through its scenes.
 * open() loads the content and the scene catalogue and has to succeed before start(), which builds
 * a device on them and fills the first scene. From then on time moves only through run(), which
 * advances the clock and draws one frame at a time; taps and clicks feed the input and run the
 * frames it needs. restart() replaces the device but keeps clock, settings and content, as when a
 * player opens the game again. Setup problems come back as error text, while a wrong object path
 * throws.
 */
#include "front_end.hpp"

#include "engine/engine_types.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/application.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/transform.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/core/save_load.hpp"
#include "game/core/templates.hpp"
#include "game/game_types.hpp"

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace qf::test {

// Multiplies the graphic's own alpha by each enabled CanvasGroup from the object up to the root:
// 0.8 under a group of 0.5 gives 0.4. Without a Graphic the result is 0. Whether the object is
// active is not considered.
float shownAlpha(const Object& o) {
    const Graphic* g = o.get<Graphic>();
    float alpha = g ? g->color.w : 0;
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (const CanvasGroup* group = t->object().get<CanvasGroup>(); group && group->enabled())
            alpha *= group->alpha;
    return alpha;
}

FrontEnd::FrontEnd() = default;
FrontEnd::~FrontEnd() = default;

bool FrontEnd::open(std::string& error) {
    const char* content = std::getenv("QUILLFEN_CONTENT");
    if (!content) {
        error = "QUILLFEN_CONTENT is not set";
        return false;
    }
    // The types have to be registered before the library opens, since it is given this registry to
    // work with.
    registerEngineTypes(types_);
    registerGameTypes(types_);
    library_ =
        std::make_unique<ContentLibrary>(types_, content, std::vector<std::string>{QUILLFEN_ASSETS_DIR});
    if (!library_->open(error)) return false;
    catalog_ = std::make_unique<SceneFileCatalog>(*library_);
    return true;
}

bool FrontEnd::start(std::string& error, int width, int height) {
    width_ = width;
    height_ = height;
    device_ = std::make_unique<Device>(DeviceConfig{&clock_, 7, catalog_.get(), &settings_, "front end"});
    DeviceScope scope(*device_);
    setTemplateSource(*device_, library_.get());
    device_->app().setScreenSize(width, height);
    // Without a chosen scene the catalogue's first one is used, as at a normal start.
    const std::string first = firstScene.empty() ? catalog_->nameAt(0) : firstScene;
    Scene& scene = device_->resetScene(first, catalog_->indexOf(first));
    return catalog_->build(scene, error);
}

bool FrontEnd::restart(std::string& error) {
    // The old device is released first; start() alone would build the new one while the old still
    // existed on the same clock and settings.
    device_.reset();
    return start(error, width_, height_);
}

const std::string& FrontEnd::sceneName() const {
    return device_->scene().name();
}

void FrontEnd::run(double seconds, float dt) {
    // Adding 0.5 rounds to the nearest count, so a quotient of 29.9999 still gives 30 frames. Less
    // than half a frame gives none at all.
    const int count = static_cast<int>(seconds / dt + 0.5);
    for (int i = 0; i < count; ++i) {
        clock_.advance(dt);
        device_->frame();
    }
}

bool FrontEnd::runUntilScene(const std::string& name, double seconds) {
    const float dt = 1.0f / 30;
    for (double t = 0; t < seconds; t += dt) {
        if (sceneName() == name) return true;
        run(dt, dt);
    }
    // The loop looks before each frame, so a scene reached in the last frame is caught only here.
    return sceneName() == name;
}

Object& FrontEnd::at(const std::string& path) {
    Object* o = device_->scene().find(path);
    // What lives for the whole run (the ads and their cards) is kept apart from the scene.
    if (!o) o = device_->keptScene().find(path);
    if (!o) throw std::runtime_error("no object \"" + path + "\" in scene " + sceneName());
    return *o;
}

void FrontEnd::tap(const std::string& path) {
    Vec2 middle;
    {
        DeviceScope scope(*device_);
        Object& o = at(path);
        if (!o.activeInHierarchy()) throw std::runtime_error("\"" + path + "\" is not shown");
        RectTransform* rect = o.get<RectTransform>();
        if (!rect) throw std::runtime_error("\"" + path + "\" is not an interface element");
        // Only the point is kept. The frames run by tapAt may change the scene and destroy the
        // object, so no reference to it is used after this block.
        middle = rect->screenRect().center();
    }
    tapAt(middle.x, middle.y);
}

void FrontEnd::tapAt(float x, float y) {
    Input& in = Input::of(*device_);
    // Each tap gets a finger number not used before, so it cannot be taken for the continuation of
    // an earlier touch.
    const int finger = ++finger_;
    in.feedTouch(finger, TouchPhase::Began, Vec2(x, y));
    run(1.0f / 30);
    in.feedTouch(finger, TouchPhase::Ended, Vec2(x, y));
    run(1.0f / 30);
}

} // namespace qf::test

namespace qf::test {

void FrontEnd::clickAt(float x, float y) {
    Input& in = Input::of(*device_);
    // The pointer is moved before the button goes down, so the press lands at the new position and
    // not at the last one.
    in.feedMouseMotion(Vec2(x, y), Vec2(0));
    in.feedMouseButton(MouseButton::Left, true);
    run(1.0f / 30);
    in.feedMouseButton(MouseButton::Left, false);
    run(1.0f / 30);
}

} // namespace qf::test

namespace qf::test {
namespace {

const std::string kCard = "/Run/Ads/Cards/Card";
const std::string kServiceForm = "/Run/Ads/Cards/Consent";
const std::string kGameDialog = "/Consent/Dialog";

} // namespace

bool FrontEnd::cardUp() {
    Object* card = device_->keptScene().find(kCard);
    return card && card->activeInHierarchy();
}

bool FrontEnd::closeCard() {
    if (!cardUp()) return false;
    // Continue is preferred when shown, otherwise Close is tapped. at() throws if the card has no
    // Continue object, even a hidden one.
    Object& next = at(kCard + "/Window/Continue");
    tap(next.activeInHierarchy() ? kCard + "/Window/Continue" : kCard + "/Window/Close");
    return true;
}

void FrontEnd::acceptConsent(FrontEnd& fe) {
    auto shown = [&](const std::string& path) {
        Object* o = fe.device().scene().find(path);
        if (!o) o = fe.device().keptScene().find(path);
        return o && o->activeInHierarchy();
    };
    // The form comes once the service has answered, a frame or two after the menu starts.
    for (int i = 0; i < 30; ++i) {
        if (shown(kServiceForm))
            fe.tap(kServiceForm + "/Window/Yes");
        else if (shown(kGameDialog))
            fe.tap(kGameDialog + "/Window/AcceptAll");
        else
            fe.run(1.0f / 30);
    }
}

} // namespace qf::test
