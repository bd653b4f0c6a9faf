#pragma once
// Consent at start-up: the ads service's own consent flow, and the game's consent dialog, asked
// once per installation, whose answer is kept as "npa". Neither holds the ads back.

#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"
#include "services/ads/ads_service.hpp"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qf {

class Text;

template <>
struct EnumNames<ads::DebugGeography> {
    static constexpr std::pair<std::string_view, ads::DebugGeography> values[] = {
        {"Disabled", ads::DebugGeography::Disabled},
        {"EEA", ads::DebugGeography::InsideEea},
        {"NotEEA", ads::DebugGeography::OutsideEea}};
};

/// Runs the ads service's consent flow and starts the ad manager again once ads may be requested.
class ConsentGdpr : public Component {
public:
    static void describe(Schema<ConsentGdpr>& s);
    ads::DebugGeography geography = ads::DebugGeography::Disabled;
    /// The hashed id of the test device, 32 upper-case hexadecimal digits (configuration).
    std::string testDeviceId;
    /// Only the first flow of the run asks: for a screen built again and again, like the menu.
    bool oncePerRun = false;
    /// Asks afresh: the consent information is forgotten and the flow runs again.
    void AskAgain();
    /// Whether a flow is due or under way: from creation until the form was dismissed or the
    /// flow failed.
    bool running() const { return running_; }
    /// Runs `done` once the flow under way ends; at once when none is.
    void whenDone(std::function<void()> done);

protected:
    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

private:
    void run();
    void end();
    bool running_ = false;
    std::vector<std::function<void()>> whenDone_;
};

/// One purpose the game's dialog asks about.
struct ConsentPurpose {
    static void describe(Record<ConsentPurpose>& r);
    std::string id;
    std::vector<std::string> title;
    bool granted = false;
    /// Shows the purpose's state ("On" or "Off" in the player's language).
    Ref<Text> state;
};

/// The game's own consent dialog: its purposes, each switched on or off, and the privacy-policy
/// link.
class ConsentDialog : public Component {
public:
    static void describe(Schema<ConsentDialog>& s);
    Ref<Object> panel;
    std::vector<ConsentPurpose> purposes;
    std::vector<std::string> onText, offText;

    /// Opens the dialog; `closed` runs once the player confirms.
    void Show(std::string policyLink, std::function<void()> closed);
    bool showing() const;
    /// The state of a purpose as last confirmed; false for one the dialog does not have.
    bool granted(std::string_view purpose) const;

    void Toggle(int index);
    void AcceptAll();
    void Confirm();
    void OpenPolicy();

protected:
    void onCreate() override;

private:
    void refresh();
    std::string link_;
    std::function<void()> closed_;
};

/// Asks the game's consent question once per installation and stores the answer as "npa".
class Privacy : public Component {
public:
    static void describe(Schema<Privacy>& s);
    Ref<ConsentDialog> dialog;
    /// The ads service's flow of the same start-up: the question waits until its form is gone,
    /// so that the two never cover each other.
    Ref<ConsentGdpr> after;
    /// The privacy-policy page (configuration).
    std::string policyLink;
    ActionList Accept;
    /// Opens the question again, whatever is stored (the menu's privacy button); the new answer
    /// replaces the stored one.
    void Ask();

protected:
    void onStart() override;

private:
    void answered();
    void finish();
};

} // namespace qf
