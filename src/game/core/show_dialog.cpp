/*
 * Puts one message at a time on a HUD panel and tells the event hub when it closes. OpenDialog
 * stores the id and fills the panel; CloseDialog, reached by an action, a timer or the player's
 * death, empties it and raises the stored id. ShowMsm does not use the panel: it hands its
 * localized message to ManageGame.
 */
#include "game/core/show_dialog.hpp"

#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/text.hpp"
#include "game/core/localized.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"

namespace qf {

void ShowDialog::describe(Schema<ShowDialog>& s) {
    s.field("panelRoot", &ShowDialog::panelRoot);
    s.field("texto", &ShowDialog::texto);
    s.action("CloseDialog", &ShowDialog::CloseDialog);
}

void ShowDialog::onCreate() {
    if (panelRoot) panelRoot->setActive(false);
}

void ShowDialog::onEnable() {
    if (ManageEvent* hub = ManageEvent::eventos())
        hub->PlayerIsDead.subscribe(this, &ShowDialog::OnPlayerIsDead);
}

void ShowDialog::onDisable() {
    if (ManageEvent* hub = ManageEvent::eventos())
        hub->PlayerIsDead.unsubscribe(this, &ShowDialog::OnPlayerIsDead);
}

void ShowDialog::OpenDialog(const std::string& msm, const std::string& id, float Duration) {
    idDialog = id;
    if (texto) texto->text = msm;
    if (panelRoot) panelRoot->setActive(true);
    // A timed close is never withdrawn: it closes whatever is open when it comes.
    if (Duration > 0) invoke(Duration, [this] { CloseDialog(); });
}

void ShowDialog::CloseDialog() {
    if (texto) texto->text.clear();
    // The id is kept after closing, so openDialogId still names the last dialog and a second close
    // raises the same id again.
    if (ManageEvent* hub = ManageEvent::eventos()) hub->CloseDialog.raise(idDialog);
    if (panelRoot) panelRoot->setActive(false);
}

void ShowMsm::describe(Schema<ShowMsm>& s) {
    s.field("msm", &ShowMsm::msm);
    s.action("Msm", &ShowMsm::Msm);
}

void ShowMsm::Msm(float tiempo) {
    if (ManageGame* mg = ManageGame::mg()) mg->ShowText(localized(msm), tiempo);
}

} // namespace qf
