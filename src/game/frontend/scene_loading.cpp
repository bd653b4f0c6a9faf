/*
 * Runs the scene changes as per-frame routines and a few direct calls. LoadMenu fills its bar,
 * then fires `LoadSceneEvt` itself or leaves that to the end of an app-open ad. LoadAsync loads a
 * level with its activation held back, eases the bar towards the real progress and waits for a
 * tap; the tap invokes `EndLoading`, while the activation itself happens in ActivarEscena. The
 * choice of level travels between scenes through the save's `SceneToLoadIndex`.
 */
#include "game/frontend/scene_loading.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/audio/audio_service.hpp"
#include "engine/base/log.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text.hpp"
#include "game/core/eventos.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/save_load.hpp"
#include "game/frontend/publicidad.hpp"
#include "game/frontend/settings_controls.hpp"
#include "services/rooms/room_client.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>

namespace qf {

bool screenTapped(const Input& input) {
    if (input.getMouseButtonDown(MouseButton::Left)) return true;
    // Only a touch in its Began phase counts, so a finger held down since an earlier frame is no
    // new tap.
    return std::any_of(input.touches().begin(), input.touches().end(),
                       [](const Touch& t) { return t.phase == TouchPhase::Began && !t.simulated; });
}

std::string percentText(float fill) {
    // Rounds to the nearest whole number: 0.456 shows "46%", and 0.996 already shows "100%".
    return fmt::format("{:.0f}%", fill * 100);
}

namespace {

// A scene that moves on starts with time and sound running, whatever the last one left.
void resetTimeAndSound(Device& device) {
    device.setTimeScale(1);
    AudioService& audio = AudioService::of(device);
    audio.setListenerVolume(1);
    audio.setListenerPaused(false);
}

void showBar(const Ref<Image>& bar, const Ref<Text>& text, float fill, const std::string& shown) {
    if (Image* image = bar.get()) image->setFillAmount(fill);
    if (Text* t = text.get()) t->text = shown;
}

} // namespace

void LoadMenu::describe(Schema<LoadMenu>& s) {
    s.field("duracion", &LoadMenu::duracion);
    s.field("LoadSceneEvt", &LoadMenu::LoadSceneEvt);
    s.field("loadingBar", &LoadMenu::loadingBar);
    s.field("porcentage", &LoadMenu::porcentage);
    s.action("ActivarEscena", &LoadMenu::ActivarEscena);
}

void LoadMenu::onCreate() {
    resetTimeAndSound(device());
    // The run speaks the stored language from its first screen on, not only once the menu has
    // read its settings: the splash's own texts and the cards shown over it follow it.
    SaveLoad::state().idioma = storedChoice("idioma", kLanguages);
    showBar(loadingBar, porcentage, 0, "0 %");
    adWasShow = false;
}

void LoadMenu::onStart() {
    // Stopping an earlier run by name first leaves a single routine filling the bar.
    stopRoutine("ILoadMenu");
    startRoutine("ILoadMenu", ILoadMenu());
}

void LoadMenu::show(float fill) {
    showBar(loadingBar, porcentage, fill, percentText(fill));
}

Routine LoadMenu::ILoadMenu() {
    co_await seconds(0.5f);
    float tiempo = 0;
    while (true) {
        tiempo += device().time().deltaTime;
        // A duration of zero or less counts as full at once and avoids the division. With the
        // default 5, 2.5 seconds give 0.5, shown as "50%".
        const float t = duracion > 0 ? tiempo / duracion : 1.0f;
        show(std::min(t, 1.0f));
        Publicidad* ads = Publicidad::publicidad();
        // Tested anew each frame once a tenth of the fill has passed, 0.5 seconds at the default
        // duration, so an ad that finishes loading halfway can still be shown.
        if (t > 0.1f && !adWasShow && ads && ads->IsInit() && ads->IsAdAvailable()) {
            bool started = false;
            // `started` comes back through the reference; while it stays false the bar goes on
            // filling and the next frame may ask again.
            ads->ShowAppOpenAd(started);
            if (started) {
                adWasShow = true;
                // The ad's closing leads on; should it fail to show, the splash goes on itself.
                startRoutine("IWaitForAd", IWaitForAd());
                // Ending the fill here keeps it from reaching ActivarEscena while the ad is up.
                co_return;
            }
        }
        // The wait comes before the end test, so the full bar gets a frame of its own before the
        // scene moves on.
        co_await nextFrame();
        if (t >= 1) {
            ActivarEscena();
            co_return;
        }
    }
}

Routine LoadMenu::IWaitForAd() {
    // A missing manager ends the wait too, so the splash can't hang on an ad nobody will close.
    co_await untilTrue([] {
        Publicidad* ads = Publicidad::publicidad();
        return !ads || !ads->AppOpenShowing();
    });
    // If the ad's closing has already called ActivarEscena the flag is set, and the menu isn't
    // asked for twice.
    if (!menuAsked_) {
        log::info("the app-open ad is not on screen: the splash goes on");
        ActivarEscena();
    }
}

void LoadMenu::ActivarEscena() {
    menuAsked_ = true;
    // Needed when the call comes from outside while the bar still fills: the routine would
    // otherwise reach its end and fire the event again.
    stopRoutine("ILoadMenu");
    fire(LoadSceneEvt);
}

void LevelID::describe(Record<LevelID>& r) {
    r.field("id", &LevelID::id);
    r.field("LevelName", &LevelID::LevelName);
}

void LoadAsync::describe(Schema<LoadAsync>& s) {
    s.field("SceneToLoad", &LoadAsync::SceneToLoad);
    s.field("skipText", &LoadAsync::skipText);
    s.field("loadingPanel", &LoadAsync::loadingPanel);
    s.field("autoLoad", &LoadAsync::autoLoad);
    s.field("loadingBar", &LoadAsync::loadingBar);
    s.field("porcentage", &LoadAsync::porcentage);
    s.field("suavizarCarga", &LoadAsync::suavizarCarga);
    s.field("StartLoading", &LoadAsync::StartLoading);
    s.field("EndLoading", &LoadAsync::EndLoading);
    s.action("StartLoadScene", &LoadAsync::StartLoadScene);
    s.action("ActivarEscena", &LoadAsync::ActivarEscena);
}

void LoadAsync::onCreate() {
    resetTimeAndSound(device());
    showBar(loadingBar, porcentage, 0, "0 %");
    if (Object* prompt = skipText.get()) prompt->setActive(false);
}

void LoadAsync::onStart() {
    // Without a save the index is 0, the main menu's.
    const int index = SaveLoad::Save() ? SaveLoad::Save()->SceneToLoadIndex : 0;
    auto level =
        std::find_if(SceneToLoad.begin(), SceneToLoad.end(), [&](const LevelID& l) { return l.id == index; });
    // An index that isn't in the table leaves `LevelToLoad` as it was; if that is empty, ILoad
    // ends without loading anything.
    if (level != SceneToLoad.end())
        LevelToLoad = level->LevelName;
    else
        log::error("the loading scene has no level {}", index);
    StartLoading.invoke();
    if (autoLoad) StartLoadScene();
}

void LoadAsync::StartLoadScene() {
    if (Object* panel = loadingPanel.get()) panel->setActive(true);
    startRoutine("ILoad", ILoad());
}

void LoadAsync::show(float fill) {
    showBar(loadingBar, porcentage, fill, percentText(fill));
}

Routine LoadAsync::ILoad() {
    // Lets a frame pass between activating the panel and starting the load.
    co_await nextFrame();
    if (LevelToLoad.empty()) co_return;
    asy = device().loadSceneAsync(LevelToLoad);
    if (!asy) {
        log::error("no scene \"{}\" to load", LevelToLoad);
        co_return;
    }
    // Holds the level back once it is loaded, so this scene stays until ActivarEscena sets the
    // flag to true.
    asy->allowSceneActivation = false;
    float fill = 0;
    while (!asy->isDone()) {
        if (asy->failed()) {
            log::error("scene \"{}\" failed to load: {}", LevelToLoad, asy->error());
            co_return;
        }
        // A progress of 0.9 counts as complete: 0.45 gives 0.5, and the clamp keeps anything above
        // 0.9 at 1.
        progreso = std::clamp(asy->progress() / 0.9f, 0.0f, 1.0f);
        // Each frame closes a share of the remaining gap: 0.02 seconds at the default 3 closes 6%
        // of it. The clamp keeps a long frame from overshooting. As the fill only creeps up on 1,
        // the test below settles for 0.99.
        fill += (progreso - fill) * std::clamp(device().time().deltaTime * suavizarCarga, 0.0f, 1.0f);
        show(fill);
        if (fill > 0.99f && progreso >= 1) {
            if (Object* prompt = skipText.get()) prompt->setActive(true);
            // Taps are read only from this point on, so one made while the level still loads has
            // no effect.
            if (screenTapped(Input::of(device()))) {
                if (Publicidad* ads = Publicidad::publicidad()) ads->MostrarIntersticial();
                EndLoading.invoke();
                if (Object* prompt = skipText.get())
                    if (auto* animator = prompt->get<AnimatorComponent>()) animator->setBool("apagar", true);
                // Ends the routine after one tap, so the interstitial and `EndLoading` are asked
                // for once per load.
                co_return;
            }
        }
        co_await nextFrame();
    }
}

void LoadAsync::ActivarEscena() {
    if (asy) asy->allowSceneActivation = true;
}

void LoadScene::describe(Schema<LoadScene>& s) {
    s.action("Load", &LoadScene::Load);
    s.action("ActivarEscena", &LoadScene::ActivarEscena);
    s.action("BackToMenu", &LoadScene::BackToMenu);
    s.action("GoToMenu", &LoadScene::GoToMenu);
    s.action("Disconned", &LoadScene::Disconned);
}

void LoadScene::Load(std::string nameScene) {
    // Replaces any load held from an earlier call; ActivarEscena then acts on this one, or does
    // nothing if it could not start.
    asy = device().loadSceneAsync(nameScene);
    if (asy)
        asy->allowSceneActivation = false;
    else
        log::error("no scene \"{}\" to load", nameScene);
}

void LoadScene::ActivarEscena() {
    if (asy) asy->allowSceneActivation = true;
}

void LoadScene::BackToMenu() {
    // LoadAsync::onStart picks its level by this index, so it is set before the loading scene is
    // requested.
    if (SaveLoad* save = SaveLoad::Save()) save->SceneToLoadIndex = 0;
    device().loadScene("Load");
}

void LoadScene::GoToMenu() {
    device().loadScene("MainMenu");
}

void LoadScene::Disconned() {
    // Does nothing outside a multiplayer game or when the client is absent or already
    // disconnected.
    RoomClient* client = RoomClient::of(device());
    if (SaveLoad::state().multijugador && client && client->isConnected()) client->disconnect();
}

} // namespace qf
