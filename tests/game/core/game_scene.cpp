/*
 * Builds a small running game scene in code for tests. The GameContent constructor writes a
 * content folder and opens a library over it; buildGameScene gives the device a plain pointer to
 * that library, so the content has to outlive the device's use of it. The store, start points and
 * manager are created inactive, filled in and only then activated, with the manager last because
 * it refers to the others.
 */
#include "game/core/game_scene.hpp"

#include "engine/engine_types.hpp"
#include "engine/scene/object.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/save_load.hpp"
#include "game/core/templates.hpp"
#include "game/frontend/publicidad.hpp"
#include "game/game_types.hpp"
#include "game/player/control_rising.hpp"
#include "game/player/look_camera.hpp"

namespace qf::test {

GameContent::GameContent() {
    registerEngineTypes(types);
    registerGameTypes(types);
    root.write("scenes/build.yaml", "scenes: [Game]\n");
    root.write("scenes/Game.yaml", "[]\n");
    root.write("data/texts.yaml", "{}\n");
    root.write("templates/Alma.yaml", "name: Alma\ncontrolador: {genero: Female}\n");
    root.write("templates/Bruno.yaml", "name: Bruno\ncontrolador: {}\n");
    root.write("templates/line.yaml", "name: Line\nText: {}\n");
    library = std::make_unique<ContentLibrary>(types, root.string());
    std::string error;
    library->open(error);
}

ManageGame& buildGameScene(Device& device, GameContent& content, const GameSceneOptions& options) {
    setTemplateSource(device, content.library.get());
    Scene& scene = device.scene();
    RunState& run = SaveLoad::state();
    run.multijugador = options.online;
    run.create = options.createdRoom;

    Object& kept = scene.create("Kept", nullptr, false);
    SaveLoad& save = kept.add<SaveLoad>();
    // Type 1 stores the value as an int. The key has to be listed before the SaveData call below,
    // since the store ignores unlisted keys.
    save.datos = {{"intersticial", 1}};
    save.PlayerId = options.playerId;
    // House ads that load at the next frame, loaded in frames that take no time, so that the
    // level's interstitial is ready and the scene's clock still starts at 0.
    ads::install(device, std::make_unique<ads::HouseAds>(device, ads::HouseSettings{.loadSeconds = 0}));
    Publicidad& ads = kept.add<Publicidad>();
    cardLog(device);
    kept.setActive(true);
    // Stops after 8 frames even if no ad becomes ready, so the setup cannot hang.
    for (int i = 0; i < 8 && !ads.IsIntersticialReady(); ++i)
        device.frameWith(0);
    // A negative option leaves the key unwritten, which is a different case from a stored 0.
    if (options.storedInterstitial >= 0) save.SaveData("intersticial", options.storedInterstitial);

    scene.create("Events").add<ManageEvent>();

    Object& rising = scene.create("Rising", nullptr, false);
    ControlRising& cr = rising.add<ControlRising>();
    PackPoints start{"start", {}};
    // Slot i stands at x = 2i with a yaw of 30i degrees: slot 1 at (2, 0, 1) turned 30, slot 4 at
    // (8, 0, 1) turned 120.
    for (int i = 1; i <= 4; ++i) {
        cr.points.push_back({i, true, ""});
        Object& p = scene.create("Start" + std::to_string(i));
        p.transform().setPositionAndRotation(Vec3(2.0f * i, 0, 1), fromEuler(Vec3(0, 30.0f * i, 0)));
        RisingPoint& rp = p.add<RisingPoint>();
        rp.idPoint = i;
        start.points.emplace_back(rp);
    }
    cr.packPoints.push_back(start);
    rising.setActive(true);

    Object& camera = scene.create("MainCamera");
    camera.add<cam>();
    Object& paper = scene.create("Paper");

    Object& holder = scene.create("Game", nullptr, false);
    ManageGame& mg = holder.add<ManageGame>();
    mg.cr = Ref<ControlRising>(cr);
    mg.MainCamara = Ref<Object>(camera);
    mg.papel = Ref<Object>(paper);
    mg.textClone = "line";
    mg.jugadoresClone = {"Bruno", "Alma"};
    // The holder is still inactive here, so changes made by the callback are in place when the
    // manager starts.
    if (options.configure) options.configure(mg);
    holder.setActive(true);
    return mg;
}

} // namespace qf::test
