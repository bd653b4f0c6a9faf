/*
 * Asks for ad consent in two stages: the ads service's own flow, then the game's dialog, whose
 * answer ends up in the "npa" setting. ConsentGdpr declares itself running at creation, so
 * Privacy, which starts later, can queue its question through whenDone and be called when end
 * empties the queue. Privacy then opens ConsentDialog with a callback, reads the "ADS" purpose
 * once the player confirms, and stores 0 or 1. Sound is paused from the start of Privacy until
 * finish, which also fires Accept.
 */
#include "game/frontend/consent.hpp"

#include "engine/audio/audio_listener.hpp"
#include "engine/base/log.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/text.hpp"
#include "game/core/localized.hpp"
#include "game/frontend/publicidad.hpp"

namespace qf {

void ConsentGdpr::describe(Schema<ConsentGdpr>& s) {
    s.field("geography", &ConsentGdpr::geography);
    s.field("testDeviceId", &ConsentGdpr::testDeviceId);
    s.field("oncePerRun", &ConsentGdpr::oncePerRun);
    s.action("AskAgain", &ConsentGdpr::AskAgain);
}

namespace {

// Whether a flow ran in this run already.
struct ConsentAskedThisRun {
    // Kept on the device instead of in a component, so a rebuilt screen still finds it set.
    bool asked = false;
};

} // namespace

void ConsentGdpr::onCreate() {
    // Leaving here keeps running_ false, so whenDone calls its callback straight away on a
    // repeated screen.
    if (oncePerRun && device().local<ConsentAskedThisRun>().asked) return;
    // Every run asks afresh.
    if (ads::Service* service = ads::serviceOf(device())) service->resetConsent();
    // Due from now on, so that whatever waits for it and starts first still waits.
    running_ = true;
}

void ConsentGdpr::onStart() {
    bool& asked = device().local<ConsentAskedThisRun>().asked;
    if (oncePerRun && asked) return;
    // Set before the flow runs, so one that fails also counts as asked.
    asked = true;
    run();
}

void ConsentGdpr::onDestroy() {
    // What waits for it goes with it: the question sits beside the flow in one start-up screen.
    running_ = false;
    // The queued callbacks are dropped without being called.
    whenDone_.clear();
}

void ConsentGdpr::AskAgain() {
    if (ads::Service* service = ads::serviceOf(device())) service->resetConsent();
    run();
}

void ConsentGdpr::whenDone(std::function<void()> done) {
    if (!running_) return done();
    whenDone_.push_back(std::move(done));
}

// Ends the flow on success and failure alike. The queue is moved out and running_ cleared before
// the calls, so a callback may call whenDone or start another flow without changing the vector
// being walked.
void ConsentGdpr::end() {
    running_ = false;
    auto waiting = std::move(whenDone_);
    whenDone_.clear();
    for (auto& done : waiting)
        done();
}

// Starts the flow; the rest happens in the service's callbacks. With no ads service it ends at
// once, and each callback that still finds the component calls end, so waiters are released
// whatever the outcome.
void ConsentGdpr::run() {
    ads::Service* service = ads::serviceOf(device());
    if (!service) return end();
    running_ = true;
    ads::ConsentRequest request;
    request.geography = geography;
    if (!testDeviceId.empty()) request.testDeviceIds.push_back(testDeviceId);
    request.underAge = false;
    // The answers may arrive after the component is gone; the callbacks test this reference before
    // using it.
    Ref<ConsentGdpr> self(this);
    service->updateConsent(request, [self, service](const ads::Error* error) {
        if (!self) return;
        if (error) {
            log::error("consent information could not be updated: {}", error->message);
            return self->end();
        }
        log::info("mostrando el formulario de consentimiento");
        service->showConsentFormIfRequired([self, service](const ads::Error* formError) {
            if (!self) return;
            if (formError) {
                log::error("consent form error: {}", formError->message);
                return self->end();
            }
            log::info("consentimiento obtenido");
            // Checked after the form, since the answer decides it. If ads may not be requested the
            // manager is left alone, yet the flow still ends normally.
            if (service->canRequestAds()) {
                log::info("podemos inicializar los anuncios para mostrar");
                if (Publicidad* ads = Publicidad::publicidad()) ads->CheckInit();
            }
            self->end();
        });
    });
    log::info("{} simulando geografia", ads::geographyName(geography));
}

void ConsentPurpose::describe(Record<ConsentPurpose>& r) {
    r.field("id", &ConsentPurpose::id);
    r.field("title", &ConsentPurpose::title);
    r.field("granted", &ConsentPurpose::granted);
    r.field("state", &ConsentPurpose::state);
}

void ConsentDialog::describe(Schema<ConsentDialog>& s) {
    s.field("panel", &ConsentDialog::panel);
    s.field("purposes", &ConsentDialog::purposes);
    s.field("onText", &ConsentDialog::onText);
    s.field("offText", &ConsentDialog::offText);
    s.action("Toggle", &ConsentDialog::Toggle);
    s.action("AcceptAll", &ConsentDialog::AcceptAll);
    s.action("Confirm", &ConsentDialog::Confirm);
    s.action("OpenPolicy", &ConsentDialog::OpenPolicy);
}

void ConsentDialog::onCreate() {
    if (Object* p = panel.get()) p->setActive(false);
    refresh();
}

// Replaces the link and callback of an earlier call. The pointer requested here is given back in
// Confirm under the same owner.
void ConsentDialog::Show(std::string policyLink, std::function<void()> closed) {
    link_ = std::move(policyLink);
    closed_ = std::move(closed);
    refresh();
    if (Object* p = panel.get()) p->setActive(true);
    Input::of(device()).requestPointer(this);
}

bool ConsentDialog::showing() const {
    const Object* p = panel.get();
    return p && p->activeSelf();
}

bool ConsentDialog::granted(std::string_view purpose) const {
    for (const ConsentPurpose& p : purposes)
        if (p.id == purpose) return p.granted;
    return false;
}

void ConsentDialog::refresh() {
    for (ConsentPurpose& p : purposes)
        if (Text* t = p.state.get()) t->text = localized(p.granted ? onText : offText);
}

// Takes the position in purposes, as sent by a button: with two purposes, 0 and 1 switch and -1 or
// 2 does nothing.
void ConsentDialog::Toggle(int index) {
    if (index < 0 || static_cast<size_t>(index) >= purposes.size()) return;
    purposes[static_cast<size_t>(index)].granted = !purposes[static_cast<size_t>(index)].granted;
    refresh();
}

void ConsentDialog::AcceptAll() {
    for (ConsentPurpose& p : purposes)
        p.granted = true;
    Confirm();
}

// Closes the panel and releases the pointer before telling the caller. The callback is taken out
// first, so it may call Show again without losing the new callback, and a second Confirm calls
// nothing.
void ConsentDialog::Confirm() {
    refresh();
    if (Object* p = panel.get()) p->setActive(false);
    Input::of(device()).releasePointer(this);
    auto closed = std::move(closed_);
    closed_ = {};
    if (closed) closed();
}

void ConsentDialog::OpenPolicy() {
    if (!link_.empty()) device().app().openUrl(link_);
}

void Privacy::describe(Schema<Privacy>& s) {
    s.field("dialog", &Privacy::dialog);
    s.field("after", &Privacy::after);
    s.field("policyLink", &Privacy::policyLink);
    s.field("Accept", &Privacy::Accept);
    s.action("Ask", &Privacy::Ask);
}

// Takes one of three ways: finish at once when an answer is stored, ask at once when no flow is
// set, or ask when the flow ends.
void Privacy::onStart() {
    AudioListener::setPaused(device(), true);
    // An answer already stored stands: it may be a refusal the player made later in the menu.
    if (device().settings().hasKey("npa")) return finish();
    ConsentGdpr* flow = after.get();
    if (!flow) return Ask();
    Ref<Privacy> self(this);
    flow->whenDone([self] {
        if (Privacy* p = self.get()) p->Ask();
    });
}

void Privacy::Ask() {
    // Repeated here because Ask is also an action of its own, reached without onStart.
    AudioListener::setPaused(device(), true);
    ConsentDialog* d = dialog.get();
    if (!d) return answered();
    Ref<Privacy> self(this);
    d->Show(policyLink, [self] {
        if (Privacy* p = self.get()) p->answered();
    });
}

// Anything but a granted "ADS" purpose counts as a refusal, including a missing dialog or a dialog
// without that purpose. Either value creates the key that makes later starts skip the question.
void Privacy::answered() {
    ConsentDialog* d = dialog.get();
    if (d && d->granted("ADS")) {
        log::info("anuncios personalizados");
        device().settings().setInt("npa", 0);
    } else {
        log::info("anuncios aleatorios");
        device().settings().setInt("npa", 1);
    }
    finish();
}

// Accept fires here even when nothing was asked, so whatever hangs on it proceeds in both cases.
void Privacy::finish() {
    AudioListener::setPaused(device(), false);
    Accept.invoke();
}

} // namespace qf
