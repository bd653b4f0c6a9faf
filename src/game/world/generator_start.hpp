#pragma once
// Starting the generator: the pull cord and the timing puzzle each pull is.

#include "game/world/shared_interactable.hpp"

namespace qf {

class Button;
class Image;
class SetFade;

/// The on-screen dial of one pull: a needle turns round it, and a tap must land near the mark.
/// It runs on the acting device only.
class puzzleGenerator : public Component {
public:
    static void describe(Schema<puzzleGenerator>& s);

    float spotPoint = 20; // half width of the window, degrees
    float speedRotation = 180;
    int maxAmount = 3;
    Vec4 succes{0.2f, 0.9f, 0.3f, 1}, fail{0.9f, 0.2f, 0.15f, 1}, normal{1};
    Ref<Image> bar;
    Ref<Object> back;  // the mark
    Ref<Object> front; // the needle
    Ref<Eventos> beging, close;
    int actualAmount = 0;
    Ref<Button> buttonCancel;
    std::vector<Ref<SetFade>> fadeList;
    bool isClicked = false;
    bool exito = false;
    bool check = false;
    bool cancelPuzzle = false;

    void StartPuzzle(bool resetPuzzle, int MaxAmount);
    void SetFade(float amountToReach, float timeToReach);
    void Click();
    void CancelPuzzle();
    void CallbackButtonCancel();
    bool isComplete() const { return actualAmount >= maxAmount; }
    float needleAngle() const { return needle_; }
    float markAngle() const { return mark_; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    Routine IPuzzleRun();
    void tint(Vec4 color);
    void playAtPlayer(bool hit);
    float needle_ = 0, mark_ = 0;
};

/// The generator's pull cord: pulled `MaxPullingChain` times through the timing puzzle, it starts
/// the generator and completes its sub-mission on every device.
class GeneratorOn : public SharedInteractable {
public:
    static void describe(Schema<GeneratorOn>& s);

    Ref<puzzleGenerator> puzzle;
    Ref<Object> point;
    int MaxPullingChain = 3;
    int actualAmount = 0;
    Ref<AnimatorComponent> animGenerator;
    Ref<Object> icon;
    int fuerzaAnim = 1;
    Ref<Object> location;
    std::string MisionId, SubMisionId;
    bool endInteraction = false;
    bool isExit = false;
    bool completeMision = false;
    Ref<Eventos> MisionComplete, EnterGenerator, ExitNoMisionComplete, ExitMisionComplete;

    void Interactuar();
    void InteractuarRpcWithData(const std::string& owner, const Values& datos, float lag) override;
    void InteractuarRpcCloneWithData(const std::string& owner, const Values& datos, float lag) override;
    void PlayerLeft(const std::string& playerName) override;
    void PosicionarJugador(const Ref<Object>& at);
    void PosicionarJugadorClone(const Ref<Object>& at);
    void OnGenerator(bool encender, bool isClone);
    void ResetGenerator();
    void LagGeneratorEnterClone();
    void LagExitGeneratorClone(std::string who, bool isClone);
    void KillPlayer();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    Routine IEnterGenerator();
    Routine IGeneratorIdle();
    Routine IExitGenerator();
    Routine IEnterGeneratorClone();
    Routine IExitGeneratorClone();
    void stopOwnRoutines();
    void stopMirrorRoutines();
    bool brokenOffBetweenTries(puzzleGenerator& pz);
    void setGenerator(int value);
    void pullAnimation(int accion);
    void setIcon(bool shown);
    bool allPulled() const { return actualAmount >= MaxPullingChain; }
};

} // namespace qf
