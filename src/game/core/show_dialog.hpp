#pragma once

#include "engine/scene/component.hpp"

#include <string>
#include <vector>

namespace qf {

class Text;

/// The HUD's dialog panel: one text until it is closed; closing announces the dialog's id.
class ShowDialog : public Component {
public:
    static void describe(Schema<ShowDialog>& s);
    Ref<Object> panelRoot;
    Ref<Text> texto;

    /// Shows `msm`; with a duration above 0 the panel closes by itself after it (game time).
    void OpenDialog(const std::string& msm, const std::string& idDialog, float Duration);
    void CloseDialog();
    const std::string& openDialogId() const { return idDialog; }

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    void OnPlayerIsDead() { CloseDialog(); }
    std::string idDialog;
};

/// Shows its message, in the interface's language, as a timed HUD line.
class ShowMsm : public Component {
public:
    static void describe(Schema<ShowMsm>& s);
    std::vector<std::string> msm;
    void Msm(float tiempo);
};

} // namespace qf
