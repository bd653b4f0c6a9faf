#pragma once
// Fixed interface texts in the four languages, rewritten when the language setting changes.

#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <array>
#include <string>
#include <vector>

namespace qf {

class Text;
class Dropdown;

/// One sentence in English, Spanish, Russian and Portuguese, and the text elements it is written to.
struct Texto {
    static void describe(Record<Texto>& r);
    std::string Ing, Esp, Rus, Por;
    std::vector<Ref<Text>> papel;
    std::array<bool, 4> idioma{};

    /// Writes the sentence of the current language; an index outside 0..3 changes nothing.
    void Escribir();
};

/// The options of one or more dropdowns in the four languages.
struct DropDownText {
    static void describe(Record<DropDownText>& r);
    std::vector<std::string> ing, esp, rus, por;
    std::vector<Ref<Dropdown>> papel;
    std::vector<std::vector<std::string>> lista;

    /// Rewrites each dropdown's options, by position, and its caption; the choice stays.
    void UpdateLanguaje();
};

/// The fixed texts of one part of the interface.
class Traductor : public Component {
public:
    static void describe(Schema<Traductor>& s);
    std::vector<Texto> textos;
    std::vector<DropDownText> DropdownTextos;
    bool ExecuteStart = false;
    bool isFisrtTime = true;

    void Actualizar();

protected:
    void onStart() override;
    void onEnable() override;
    void onDisable() override;
};

} // namespace qf
