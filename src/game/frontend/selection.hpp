#pragma once
// The menu's choosers: the character to play and, per option pack, one option (a cosmetic, the
// enemy kind). Each shows its choice on the chooser's models, stores it, and offers a rewarded
// video for an entry that the scene locks; a watched video unlocks it for the run.

#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"
#include "game/core/save_load.hpp"

#include <string>
#include <vector>

namespace qf {

class RewardAd;
class Text;
struct Jugador;

/// What the character chooser tells the menu that owns the play buttons: they show only for a
/// character that may be played. The online menu implements it.
class PlayButtonGate {
public:
    virtual void CheckPlayButton(Jugador* jugador) = 0;

protected:
    ~PlayButtonGate() = default;
};

/// The models of one option on a character.
struct ObjectPlayer {
    static void describe(Record<ObjectPlayer>& r);
    std::string idObject;
    std::vector<Ref<Object>> objects;
    void Status(bool active);
};

/// The option models of one pack on a character.
struct PackObjectPlayer {
    static void describe(Record<PackObjectPlayer>& r);
    std::string idPack;
    std::vector<ObjectPlayer> objects;
    /// Hides every option's models, then shows those named.
    void ActiveObjects(const std::vector<std::string>& ids);
    ObjectPlayer* GetObj(const std::string& id);
    void Reset();
};

/// One playable character of the chooser.
struct Jugador {
    static void describe(Record<Jugador>& r);
    std::string idName;
    std::vector<Ref<Object>> jugador;
    bool isLock = false;
    bool guardar = false;
    std::string key;
    std::vector<PackObjectPlayer> objetos;
    ActionList Lock, Unlock, Selected, UnSelected;

    /// A locked character whose unlock mark is stored is unlocked; an unlocked one stores it.
    void CheckLock();
    void Seleccionado(bool& locked);
    void PlayerActive(bool active);
    /// Forgets a video unlock at the start of a run, unless it is kept.
    void CleanData();
    void UpdatePlayerObject(const std::string& idPack, const std::vector<std::string>& ids);
};

/// The character chooser.
class SeleccionarJugador : public Component {
public:
    static void describe(Schema<SeleccionarJugador>& s);
    Ref<Object> mm;
    std::vector<Jugador> jugadores;
    std::vector<Ref<Object>> botonAds;
    Ref<RewardAd> rewardAd;
    bool guardarSeleccion = false;
    std::string key = "jugadores";
    /// Shows the shown character's name (optional), from `nombres`: one name per character in
    /// four languages, in the characters' order (the id when none is given).
    Ref<Text> nombre;
    std::vector<std::vector<std::string>> nombres;

    Jugador* actualSelect = nullptr;

    void Seleccionar(std::string idPlayer);
    void PlayAdToUnlock();
    void CatchReward(const std::string& idReward);
    void UpdateObject(const std::string& idPack, const std::vector<std::string>& ids);
    void Reset(const std::string& idName);
    void SetStatusButtonAds(bool shown);
    void SaveData(const std::string& id);
    /// The next or previous character, round the list.
    void Siguiente();
    void Anterior();
    void ShowName();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void step(int by);
};

/// One option of a pack.
struct PlayerResource {
    static void describe(Record<PlayerResource>& r);
    std::string idObj;
    int idExtra = 0;
    bool isLock = false;
    std::string saveKey;
    std::vector<Ref<Object>> objects;
    ActionList Lock, Unlock, Selected, UnSelected;

    void CheckLock();
    void Seleccionado();
    void Status(bool active);
    void ClearSaveData();
};

/// The chooser of one option pack.
class SeleccionarObjeto : public Component {
public:
    static void describe(Schema<SeleccionarObjeto>& s);
    TypeData typeData = TypeData::NotHashtable;
    std::string HashtableName;
    std::string idPack;
    Ref<RewardAd> rewardAd;
    Ref<SeleccionarJugador> jugadores;
    std::vector<PlayerResource> objetos;
    std::vector<Ref<Object>> botonAds;
    bool saveData = false;
    /// Shows the shown option's name (optional); `nombres` holds one name per option, in four
    /// languages, in the options' order.
    Ref<Text> nombre;
    std::vector<std::vector<std::string>> nombres;

    PlayerResource* actualSelected = nullptr;

    void Seleccionar(std::string idObj);
    void PlayVideo();
    void CatchReward(const std::string& id);
    void Reset();
    void StatusButtonAds(bool shown);
    void SaveData(const std::string& id);
    void Siguiente();
    void Anterior();
    /// Rewrites the shown option's name in the current language.
    void ShowName();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void step(int by);
};

} // namespace qf
