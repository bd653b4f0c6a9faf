/*
 * Fills one type registry with the component classes that scene files can use. A single entry
 * point passes the registry through six helpers, one per area of the game, and the room service
 * adds its own types on the way. Each call pairs a C++ class with a string that repeats the class
 * name letter for letter, and a second type argument names the base class where one is given. A
 * base is registered before the types that name it, partly by the order of lines in a helper and
 * partly by the order of the helper calls.
 */
#include "game/game_types.hpp"

#include "engine/scene/schema.hpp"
#include "game/ai/ai_states.hpp"
#include "game/ai/attack.hpp"
#include "game/ai/enemy_ai.hpp"
#include "game/ai/enemy_health.hpp"
#include "game/ai/enemy_model.hpp"
#include "game/ai/friendly.hpp"
#include "game/ai/head_look.hpp"
#include "game/ai/hideplace.hpp"
#include "game/ai/kills.hpp"
#include "game/ai/listen.hpp"
#include "game/ai/navigation_steering.hpp"
#include "game/ai/npc_stand.hpp"
#include "game/ai/obstacles.hpp"
#include "game/ai/patrol_states.hpp"
#include "game/ai/reach_check.hpp"
#include "game/ai/scan.hpp"
#include "game/ai/search.hpp"
#include "game/ai/senses.hpp"
#include "game/ai/sound_pack.hpp"
#include "game/core/animated_texture_uvs.hpp"
#include "game/core/camera_shake.hpp"
#include "game/core/eventos.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/manage_objects.hpp"
#include "game/core/manage_post_processing.hpp"
#include "game/core/metodos.hpp"
#include "game/core/pickup_obj.hpp"
#include "game/core/pos_bone.hpp"
#include "game/core/save_load.hpp"
#include "game/core/scene_helpers.hpp"
#include "game/core/show_dialog.hpp"
#include "game/core/show_hide.hpp"
#include "game/core/sound_manager.hpp"
#include "game/core/value_tweens.hpp"
#include "game/frontend/banner_manage.hpp"
#include "game/frontend/consent.hpp"
#include "game/frontend/cosmetics.hpp"
#include "game/frontend/house_cards.hpp"
#include "game/frontend/interface_language.hpp"
#include "game/frontend/layout_editor.hpp"
#include "game/frontend/level_cues.hpp"
#include "game/frontend/main_menu.hpp"
#include "game/frontend/menu_multiplayer.hpp"
#include "game/frontend/pause_menu.hpp"
#include "game/frontend/pointer_request.hpp"
#include "game/frontend/publicidad.hpp"
#include "game/frontend/reward_ad.hpp"
#include "game/frontend/scene_loading.hpp"
#include "game/frontend/selection.hpp"
#include "game/network/chats.hpp"
#include "game/network/data_multiplayer.hpp"
#include "game/network/game_status.hpp"
#include "game/network/lobby.hpp"
#include "game/network/name_tags.hpp"
#include "game/network/smooth_sync_movement.hpp"
#include "game/network/voice_controls.hpp"
#include "game/player/avatar_mover.hpp"
#include "game/player/control_rising.hpp"
#include "game/player/controlador.hpp"
#include "game/player/floating_joystick.hpp"
#include "game/player/footsteps.hpp"
#include "game/player/hand_ik.hpp"
#include "game/player/inventory.hpp"
#include "game/player/inventory_database.hpp"
#include "game/player/item_pickup.hpp"
#include "game/player/look_back.hpp"
#include "game/player/look_camera.hpp"
#include "game/player/player_health.hpp"
#include "game/player/set_pos.hpp"
#include "game/player/start_player.hpp"
#include "game/player/throwable.hpp"
#include "game/player/touch_buttons.hpp"
#include "game/player/walk_to.hpp"
#include "game/player/weapon_firearm.hpp"
#include "game/player/weapons.hpp"
#include "game/world/bed.hpp"
#include "game/world/door.hpp"
#include "game/world/drawer.hpp"
#include "game/world/edge_vault.hpp"
#include "game/world/edge_vault_zone.hpp"
#include "game/world/exit.hpp"
#include "game/world/fuse_box.hpp"
#include "game/world/generator.hpp"
#include "game/world/generator_start.hpp"
#include "game/world/hold_out.hpp"
#include "game/world/item_use_spot.hpp"
#include "game/world/keypad.hpp"
#include "game/world/level_script.hpp"
#include "game/world/lever.hpp"
#include "game/world/lights.hpp"
#include "game/world/locker.hpp"
#include "game/world/mash_button.hpp"
#include "game/world/missions.hpp"
#include "game/world/objective_arrow.hpp"
#include "game/world/obstacle.hpp"
#include "game/world/pushable.hpp"
#include "game/world/pushable_track_end.hpp"
#include "game/world/rewarded_hint.hpp"
#include "game/world/simple_acts.hpp"
#include "game/world/trader.hpp"
#include "game/world/wake_up.hpp"
#include "game/world/weapon_bench.hpp"
#include "services/rooms/rooms_types.hpp"

namespace qf {

namespace {
// The strings follow the classes' own spelling, including lower-case names such as `snow` and
// unusual ones such as `RigibodyMoveRotate`. They are the names under which scene files know the
// types, so respelling a string breaks the match with files that use the old one. No type in this
// helper names a base.
void registerCoreTypes(TypeRegistry& r) {
    r.add<SaveLoad>("SaveLoad");
    r.add<ManageEvent>("ManageEvent");
    r.add<ManageGame>("ManageGame");
    r.add<Eventos>("Eventos");
    r.add<Metodos>("Metodos");
    // The base that other helpers rely on: ItemPickup, StartGame, Door, SharedInteractable and
    // more name it. This is why the core helper has to run ahead of the player, network and world
    // helpers.
    r.add<PickupObj>("PickupObj");
    r.add<ManageObjects>("ManageObjects");
    r.add<SoundManager>("SoundManager");
    r.add<RandomSound>("RandomSound");
    r.add<SetFade>("SetFade");
    r.add<SetScale>("SetScale");
    r.add<SetVolume>("SetVolume");
    r.add<SetListener>("SetListener");
    r.add<ShakeSetting>("ShakeSetting");
    r.add<ShakeCamera>("ShakeCamera");
    r.add<ManagePostProcessing>("ManagePostProcessing");
    r.add<ShowDialog>("ShowDialog");
    // A component type, not to be confused with the method ControlChat::ShowMsm, which adds a line
    // to the room chat.
    r.add<ShowMsm>("ShowMsm");
    r.add<Movement>("Movement");
    r.add<FollowTarget>("FollowTarget");
    r.add<LookAt>("LookAt");
    r.add<SimulateCam>("SimulateCam");
    r.add<RotationLock>("RotationLock");
    r.add<PocisionarXYZ>("PocisionarXYZ");
    r.add<snow>("snow");
    r.add<Orbit>("Orbit");
    r.add<RigibodyMoveRotate>("RigibodyMoveRotate");
    r.add<FixGround>("FixGround");
    r.add<AnimatedTextureUVs>("AnimatedTextureUVs");
    r.add<EnableDisable>("EnableDisable");
    r.add<BotonClick>("BotonClick");
    r.add<ShowHide>("ShowHide");
    r.add<destroy>("destroy");
    r.add<ConvertPointToWold>("ConvertPointToWold");
    r.add<PosBone>("PosBone");
}

// Apart from ItemPickup, whose base comes from the core helper, the types here that name a base
// find it further up in this same function.
void registerPlayerTypes(TypeRegistry& r) {
    r.add<controlador>("controlador");
    r.add<cam>("cam");
    r.add<ControlRising>("ControlRising");
    // DataMultiplayer::RisinRpc asks the ControlRising for the RisingPoint that belongs to a
    // player's nickname, so the two types work as a pair when a player is revived.
    r.add<RisingPoint>("RisingPoint");
    r.add<DataBaseInventory>("DataBaseInventory");
    r.add<Inventario>("Inventario");
    r.add<ItemControl>("ItemControl");
    r.add<Slot>("Slot");
    r.add<propiedades>("propiedades");
    r.add<ItemPickup, PickupObj>("ItemPickup");
    r.add<SetParent>("SetParent");
    r.add<HitThrow>("HitThrow");
    r.add<myJoystick>("myJoystick");
    r.add<inputMobile>("inputMobile");
    r.add<DeathAndRevive>("DeathAndRevive");
    // playerHealth and deathPlayer are siblings: both extend DeathAndRevive and neither extends
    // the other, so a change meant for both belongs in the base.
    r.add<playerHealth, DeathAndRevive>("playerHealth");
    r.add<deathPlayer, DeathAndRevive>("deathPlayer");
    r.add<Weapon>("Weapon");
    // Three levels: Pistol and Shotgun extend Firearm, which extends Weapon. Throw extends Weapon
    // directly, so what is added to Firearm does not reach it. Keep Weapon first and Firearm ahead
    // of its two children.
    r.add<Firearm, Weapon>("Firearm");
    r.add<Pistol, Firearm>("Pistol");
    r.add<Shotgun, Firearm>("Shotgun");
    r.add<Throw, Weapon>("Throw");
    r.add<WeaponManage>("WeaponManage");
    r.add<WeaponMovement>("WeaponMovement");
    r.add<FullBodyIk>("FullBodyIk");
    r.add<InteractionObject>("InteractionObject");
    r.add<InteractionSystem>("InteractionSystem");
    r.add<handleIk>("handleIk");
    r.add<IKHandle>("IKHandle");
    r.add<myObject>("myObject");
    r.add<BodyNodeLink>("BodyNodeLink");
    r.add<Posicionar>("Posicionar");
    r.add<PosHelper>("PosHelper");
    r.add<SetPos>("SetPos");
    r.add<LookBack>("LookBack");
    r.add<motor>("motor");
    // This class shares its name with the private method step(int) of the two choosers. Inside
    // those classes the plain name means the method, so the type would need qualifying there.
    r.add<step>("step");
    r.add<HoldButton>("HoldButton");
    r.add<StartPlayer>("StartPlayer");
}

// The room service receives the same registry as the game's helpers, so its types and the game's
// end up side by side in it.
void registerNetworkTypes(TypeRegistry& r) {
    // The avatars' network views and the like come from the room service.
    registerRoomsTypes(r);
    r.add<DataMultiplayer>("DataMultiplayer");
    r.add<SmoothSyncMovement>("SmoothSyncMovement");
    r.add<PointerManage>("PointerManage");
    r.add<PointerName>("PointerName");
    r.add<FacingLabel>("FacingLabel");
    r.add<GameStatus>("GameStatus");
    r.add<PlayerCount>("PlayerCount");
    r.add<PlayersStatus>("PlayersStatus");
    r.add<LobbyGame>("LobbyGame");
    // The only type in this helper that names a base; PickupObj is already present from the core
    // helper.
    r.add<StartGame, PickupObj>("StartGame");
    r.add<CheckReady>("CheckReady");
    // ControlChat and ManagerChat serve two separate chats. The first shows lines raised on the
    // event hub, the second runs its own chat client, and neither needs the other.
    r.add<ControlChat>("ControlChat");
    r.add<ManagerChat>("ManagerChat");
    r.add<VoiceManager>("VoiceManager");
    r.add<VoiceComms>("VoiceComms");
    r.add<VoiceBroadcastTrigger>("VoiceBroadcastTrigger");
    r.add<Permiso>("Permiso");
}

// All bases named in this helper are registered in it, so it depends on no other helper for them.
// Moving a line is fine only while its base stays above it.
void registerAiTypes(TypeRegistry& r) {
    r.add<Hideplace>("Hideplace");
    // The chain is LockerPlace or BedPlace, then SearchedPlace, then Hideplace. It is separate
    // from HidingPlace in the world helper, which taquilla and bed extend; despite the similar
    // names, a change to one chain does not touch the other.
    r.add<SearchedPlace, Hideplace>("SearchedPlace");
    r.add<LockerPlace, SearchedPlace>("LockerPlace");
    r.add<BedPlace, SearchedPlace>("BedPlace");
    r.add<ManageHidePlace>("ManageHidePlace");
    r.add<HidePlaceController>("HidePlaceController");
    r.add<HidePlaceCheck>("HidePlaceCheck");
    r.add<HealthEnemy>("HealthEnemy");
    r.add<HitDamageEnemy>("HitDamageEnemy");
    r.add<AIController>("AIController");
    r.add<AIMultiplayer>("AIMultiplayer");
    // The root of the state classes. Most extend it directly, while EnemyIdle, EnemyPatrol and
    // ChaseState put a shared layer between it and their variants.
    r.add<StateController>("StateController");
    r.add<SearchSpirit, StateController>("SearchSpirit");
    r.add<Alert, StateController>("Alert");
    r.add<FatalityGrelvina, StateController>("FatalityGrelvina");
    r.add<EnemyIdle, StateController>("EnemyIdle");
    // IdleSpirit and IdleGrelvina reach StateController through EnemyIdle, just as the two patrol
    // variants do through EnemyPatrol.
    r.add<IdleSpirit, EnemyIdle>("IdleSpirit");
    r.add<IdleGrelvina, EnemyIdle>("IdleGrelvina");
    r.add<EnemyPatrol, StateController>("EnemyPatrol");
    r.add<PatrolSpirit, EnemyPatrol>("PatrolSpirit");
    r.add<PatrolGrelvina, EnemyPatrol>("PatrolGrelvina");
    r.add<Listen, StateController>("Listen");
    r.add<NavMeshController>("NavMeshController");
    r.add<Vision>("Vision");
    r.add<CanListen>("CanListen");
    r.add<FireEventsEnemy>("FireEventsEnemy");
    r.add<ChaseSound>("ChaseSound");
    r.add<Waypoints>("Waypoints");
    r.add<AIObstacle>("AIObstacle");
    r.add<GroundObstacle>("GroundObstacle");
    r.add<ObstacleCheck>("ObstacleCheck");
    // DoorObstacle, JumpObstacle and Edge extend this class. AIObstacle, GroundObstacle and
    // CrawlObstacle are registered without naming it, so code that looks for an ObstacleController
    // should not count on them.
    r.add<ObstacleController>("ObstacleController");
    r.add<DoorObstacle, ObstacleController>("DoorObstacle");
    r.add<JumpObstacle, ObstacleController>("JumpObstacle");
    r.add<Edge, ObstacleController>("Edge");
    r.add<CrawlObstacle>("CrawlObstacle");
    r.add<ManageAI>("ManageAI");
    r.add<AgentPos>("AgentPos");
    r.add<ReachCheck>("ReachCheck");
    r.add<SetPositionNpc>("SetPositionNpc");
    r.add<PosHelperNpc>("PosHelperNpc");
    r.add<SoundNpc>("SoundNpc");
    r.add<LookAtTarget>("LookAtTarget");
    r.add<Wait, StateController>("Wait");
    // Idle and Patrol extend StateController directly. They are siblings of EnemyIdle and
    // EnemyPatrol, not their bases, so shared behaviour has to go into StateController.
    r.add<Idle, StateController>("Idle");
    r.add<Patrol, StateController>("Patrol");
    r.add<Talk, StateController>("Talk");
    r.add<Give, StateController>("Give");
    r.add<Scare, StateController>("Scare");
    r.add<Stunned, StateController>("Stunned");
    r.add<SearchHidePlace, StateController>("SearchHidePlace");
    // The attack states build on the chase: AttackSpirit extends ChaseState, which extends
    // StateController. Changing ChaseState therefore changes both attacks as well.
    r.add<ChaseState, StateController>("ChaseState");
    r.add<AttackSpirit, ChaseState>("AttackSpirit");
    r.add<attackGrelvina, ChaseState>("attackGrelvina");
    r.add<KillPlayer>("KillPlayer");
    r.add<FatalityController>("FatalityController");
    // The four numbered classes extend KillSequence, which extends FatalityController, so this
    // line has to stay between its base and them.
    r.add<KillSequence, FatalityController>("KillSequence");
    r.add<Fatality1, KillSequence>("Fatality1");
    r.add<Fatality2, KillSequence>("Fatality2");
    r.add<Fatality3, KillSequence>("Fatality3");
    r.add<Fatality4, KillSequence>("Fatality4");
    // Unlike Fatality1 to Fatality4, this one is a state: it extends StateController and shares no
    // named base with them.
    r.add<Fatality, StateController>("Fatality");
    r.add<FriendlyTrade>("FriendlyTrade");
}

// Holds the deepest chains of the registry. For bed the path is HidingPlace, SharedInteractable,
// PickupObj: three bases, the last of them registered by the core helper.
void registerWorldTypes(TypeRegistry& r) {
    r.add<Door, PickupObj>("Door");
    r.add<Drawer, PickupObj>("Drawer");
    r.add<obstaculo, PickupObj>("obstaculo");
    r.add<ManageMision>("ManageMision");
    r.add<Mision>("Mision");
    r.add<MisionStep>("MisionStep");
    r.add<Location>("Location");
    r.add<Pistas>("Pistas");
    r.add<pointer>("pointer");
    r.add<newPointer, pointer>("newPointer");
    r.add<BotonTimeEvents>("BotonTimeEvents");
    // The middle layer between PickupObj and many world objects, among them HidingPlace,
    // ItemUseSpot, palanca, PanelNumber and push. It must stay above them, and a change to it
    // reaches their children too, for example llave through ItemUseSpot.
    r.add<SharedInteractable, PickupObj>("SharedInteractable");
    r.add<HidingPlace, SharedInteractable>("HidingPlace");
    r.add<taquilla, HidingPlace>("taquilla");
    r.add<bed, HidingPlace>("bed");
    // Base of llave, PutBook, BreakWood, cutChain, boxfuse and Generator. GeneratorOn is not among
    // them: it extends SharedInteractable directly, so the two generator types have only that
    // layer and PickupObj in common.
    r.add<ItemUseSpot, SharedInteractable>("ItemUseSpot");
    r.add<llave, ItemUseSpot>("llave");
    r.add<PutBook, ItemUseSpot>("PutBook");
    r.add<BreakWood, ItemUseSpot>("BreakWood");
    r.add<cutChain, ItemUseSpot>("cutChain");
    r.add<palanca, SharedInteractable>("palanca");
    r.add<boxfuse, ItemUseSpot>("boxfuse");
    r.add<Generator, ItemUseSpot>("Generator");
    r.add<puzzleGenerator>("puzzleGenerator");
    r.add<GeneratorOn, SharedInteractable>("GeneratorOn");
    r.add<PanelNumber, SharedInteractable>("PanelNumber");
    r.add<AnimButton>("AnimButton");
    r.add<Password>("Password");
    // Edges, an interactable, and Edge in the AI helper, an obstacle controller, are different
    // classes one letter apart. Check which one a scene string means before editing either.
    r.add<Edges, SharedInteractable>("Edges");
    r.add<EdgeZone>("EdgeZone");
    r.add<push, SharedInteractable>("push");
    r.add<PushHandle>("PushHandle");
    r.add<PushTrackEnd>("PushTrackEnd");
    // Extends PickupObj directly, as Door and Drawer do, and so gets nothing from
    // SharedInteractable. The same holds for wakeup, scape, Resistir, Timbre, OnlyPickup and
    // TriggersMultiplayer below.
    r.add<BuildWeapon, PickupObj>("BuildWeapon");
    r.add<Talking, SharedInteractable>("Talking");
    r.add<wakeup, PickupObj>("wakeup");
    r.add<scape, PickupObj>("scape");
    r.add<Resistir, PickupObj>("Resistir");
    r.add<Timbre, PickupObj>("Timbre");
    r.add<OnlyPickup, PickupObj>("OnlyPickup");
    r.add<TriggersMultiplayer, PickupObj>("TriggersMultiplayer");
    // A different class from PickupObj, despite the name. Notes extends this one, while Notas and
    // NotesManage are entries of their own that name no base.
    r.add<pickUp>("pickUp");
    r.add<Notes, pickUp>("Notes");
    r.add<ventilacion>("ventilacion");
    r.add<rayo>("rayo");
    r.add<flare>("flare");
    r.add<lightControl>("lightControl");
    r.add<lightSwitch>("lightSwitch");
    r.add<TriggerInOutEvent>("TriggerInOutEvent");
    r.add<TriggerManager>("TriggerManager");
    r.add<ManageScene>("ManageScene");
    r.add<RandomPos>("RandomPos");
    r.add<PaintTrain>("PaintTrain");
    r.add<NotesManage>("NotesManage");
    r.add<Notas>("Notas");
    r.add<cinematic>("cinematic");
}

// Needs nothing from the other helpers as far as bases go: SimpleButton is the only type here that
// names one, and SettingButton stands just above it.
void registerFrontendTypes(TypeRegistry& r) {
    // SettingsControls gets no entry in these helpers. Its describeControls is a template over the
    // schema's type, so that a derived menu class can list the shared fields and handlers in its
    // own schema.
    r.add<pausa>("pausa");
    r.add<Publicidad>("Publicidad");
    r.add<Traductor>("Traductor");
    r.add<RewardAd>("RewardAd");
    r.add<bannerManage>("bannerManage");
    r.add<temporizador>("temporizador");
    r.add<HouseCards>("HouseCards");
    r.add<ConsentGdpr>("ConsentGdpr");
    r.add<ConsentDialog>("ConsentDialog");
    r.add<Privacy>("Privacy");
    r.add<SettingButton>("SettingButton");
    r.add<SimpleButton, SettingButton>("SimpleButton");
    r.add<CustomizeButton>("CustomizeButton");
    r.add<FixPos>("FixPos");
    r.add<SetColor>("SetColor");
    r.add<MenuMultiplayer>("MenuMultiplayer");
    r.add<LoadMenu>("LoadMenu");
    r.add<LoadAsync>("LoadAsync");
    r.add<LoadScene>("LoadScene");
    r.add<Menu>("Menu");
    r.add<ButtonClicks>("ButtonClicks");
    r.add<Agradecer>("Agradecer");
    // Only the two choosers are components. The characters, packs and options they hold, such as
    // Jugador and PlayerResource, are plain records described through Record, so they get no entry
    // here.
    r.add<SeleccionarJugador>("SeleccionarJugador");
    r.add<SeleccionarObjeto>("SeleccionarObjeto");
    r.add<Customize>("Customize");
    r.add<StartManage>("StartManage");
    r.add<SkipButton>("SkipButton");
    r.add<EndManage>("EndManage");
    r.add<MenuEffect>("MenuEffect");
    r.add<PointerRequest>("PointerRequest");
}
} // namespace

// The core helper has to stay first, because PickupObj must be there before the player, network
// and world types that name it.
void registerGameTypes(TypeRegistry& registry) {
    registerCoreTypes(registry);
    registerPlayerTypes(registry);
    registerNetworkTypes(registry);
    // World and AI types name no bases from each other, so their relative order does not matter
    // for the base-first rule.
    registerWorldTypes(registry);
    registerAiTypes(registry);
    registerFrontendTypes(registry);
}

} // namespace qf
