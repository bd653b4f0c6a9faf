/*
 * Writes fixed interface texts and dropdown options in the language chosen by the saved idioma
 * number. Traductor listens to the language event while enabled, and passes each update to its
 * Texto and DropDownText entries, which rewrite the elements they refer to.
 */
#include "game/frontend/interface_language.hpp"

#include "engine/scene/schema.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/text.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/save_load.hpp"

namespace qf {

void Texto::describe(Record<Texto>& r) {
    r.field("Ing", &Texto::Ing);
    r.field("Esp", &Texto::Esp);
    r.field("Rus", &Texto::Rus);
    r.field("Por", &Texto::Por);
    r.field("papel", &Texto::papel);
}

void Texto::Escribir() {
    if (papel.empty()) return;
    int language = SaveLoad::state().idioma;
    if (language < 0 || language > 3) return;
    idioma.fill(false);
    idioma[static_cast<size_t>(language)] = true;
    // The number picks the sentence: 0 Ing, 1 Esp, 2 Rus, 3 Por. The flags in idioma use the same
    // order.
    const std::string& sentence = language == 0 ? Ing : language == 1 ? Esp : language == 2 ? Rus : Por;
    for (const Ref<Text>& t : papel)
        if (Text* text = t.get()) text->text = sentence;
}

void DropDownText::describe(Record<DropDownText>& r) {
    r.field("ing", &DropDownText::ing);
    r.field("esp", &DropDownText::esp);
    r.field("rus", &DropDownText::rus);
    r.field("por", &DropDownText::por);
    r.field("papel", &DropDownText::papel);
}

void DropDownText::UpdateLanguaje() {
    // Built on the first call and kept, so later changes to the four lists are not seen. The order
    // must match the language numbers.
    if (lista.empty()) lista = {ing, esp, rus, por};
    const int language = SaveLoad::state().idioma;
    if (language < 0 || language > 3) return;
    const std::vector<std::string>& texts = lista[static_cast<size_t>(language)];
    for (const Ref<Dropdown>& r : papel) {
        Dropdown* dropdown = r.get();
        if (!dropdown) continue;
        std::vector<std::string> options = dropdown->options;
        // Stops at the shorter list: 5 options with 3 texts keep their last 2 as they were.
        for (size_t i = 0; i < options.size() && i < texts.size(); ++i)
            options[i] = texts[i];
        dropdown->setOptions(std::move(options)); // keeps the choice and rewrites the caption
    }
}

void Traductor::describe(Schema<Traductor>& s) {
    s.field("textos", &Traductor::textos);
    s.field("DropdownTextos", &Traductor::DropdownTextos);
    s.field("ExecuteStart", &Traductor::ExecuteStart);
    s.action("Actualizar", &Traductor::Actualizar);
}

void Traductor::Actualizar() {
    for (Texto& t : textos)
        t.Escribir();
    for (DropDownText& d : DropdownTextos)
        d.UpdateLanguaje();
}

void Traductor::onStart() {
    if (ExecuteStart) Actualizar();
}

void Traductor::onEnable() {
    if (ManageEvent* hub = ManageEvent::eventos())
        hub->UpdateLanguage.subscribe(this, &Traductor::Actualizar);
    // The first enabling writes nothing and leaves that to onStart, if ExecuteStart is set. Later
    // ones rewrite everything, since a language change made while disabled was not heard.
    if (isFisrtTime)
        isFisrtTime = false;
    else
        Actualizar();
}

void Traductor::onDisable() {
    if (ManageEvent* hub = ManageEvent::eventos())
        hub->UpdateLanguage.unsubscribe(this, &Traductor::Actualizar);
}

} // namespace qf
