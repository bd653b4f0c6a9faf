#pragma once
// Moving the player between scenes: the splash that fills its bar and goes on to the menu, the
// loading scene that loads a level in the background and lets it start at a tap, and the plain
// scene moves that the menus' buttons use.

#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <memory>
#include <string>
#include <vector>

namespace qf {

class Eventos;
class Image;
class Text;
class Animator;
class SceneLoad;
class Input;

/// Whether the screen was touched or clicked this frame (the desktop's stand-in fingers aside).
bool screenTapped(const Input& input);
/// A bar's fill as the whole percentage it shows, directly followed by "%".
std::string percentText(float fill);

/// The splash: its bar fills over `duracion` seconds, one app-open ad may be shown on the way,
/// then `LoadSceneEvt` loads the menu.
class LoadMenu : public Component {
public:
    static void describe(Schema<LoadMenu>& s);
    float duracion = 5;
    Ref<Eventos> LoadSceneEvt;
    Ref<Image> loadingBar;
    Ref<Text> porcentage;
    bool adWasShow = false;

    /// Ends the fill and loads the menu. The ad manager's closing of an app-open ad calls it too.
    void ActivarEscena();

protected:
    void onCreate() override;
    void onStart() override;

private:
    Routine ILoadMenu();
    Routine IWaitForAd();
    void show(float fill);
    bool menuAsked_ = false;
};

/// A level of the loading scene's table. Level index 0 is the main menu.
struct LevelID {
    static void describe(Record<LevelID>& r);
    int id = 0;
    std::string LevelName;
};

/// The loading scene: loads the level named by the stored level index in the background, fills
/// its bar smoothly and lets the level start at the first tap once it is ready.
class LoadAsync : public Component {
public:
    static void describe(Schema<LoadAsync>& s);
    std::vector<LevelID> SceneToLoad;
    Ref<Object> skipText;
    Ref<Object> loadingPanel;
    bool autoLoad = false;
    Ref<Image> loadingBar;
    Ref<Text> porcentage;
    float suavizarCarga = 3;
    ActionList StartLoading, EndLoading;

    std::shared_ptr<SceneLoad> asy;
    float progreso = 0;
    std::string LevelToLoad;

    void StartLoadScene();
    void ActivarEscena();

protected:
    void onCreate() override;
    void onStart() override;

private:
    Routine ILoad();
    void show(float fill);
};

/// The plain scene moves of menu and game buttons.
class LoadScene : public Component {
public:
    static void describe(Schema<LoadScene>& s);
    std::shared_ptr<SceneLoad> asy;

    void Load(std::string nameScene);
    void ActivarEscena();
    /// Level index 0, then the loading scene at once.
    void BackToMenu();
    void GoToMenu();
    void Disconned();
};

} // namespace qf
