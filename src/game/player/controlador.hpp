#pragma once
// The local or remote avatar's controller, as far as the game core reaches into it.

#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <vector>

namespace qf {

/// Which voice clips a character uses.
enum class Genero { Male = 0, Female = 1 };
template <>
struct EnumNames<Genero> {
    static constexpr std::pair<std::string_view, Genero> values[] = {{"Male", Genero::Male},
                                                                     {"Female", Genero::Female}};
};

/// The avatar's controller: registers its avatar with the game-scene manager when online.
class controlador : public Component {
public:
    static void describe(Schema<controlador>& s);
    Genero genero = Genero::Male;
    /// Busy: an interaction holds the player.
    bool haciendo = false;
    bool haciendo1 = false;
    bool isWeapon = false;          // a weapon is out
    bool mascara = false;           // a weapon is being drawn or put away
    bool restaurarRotacion = false; // ease the turn back to 0
    float fuerzaRootPosition = 1;
    std::vector<Ref<Object>> posCamara; // camera points; the first is where the head is
    Ref<Object> body;                   // hidden while a weapon is in the hands

    /// Hides the body while a weapon is held.
    void SetBodyWeapon(bool setBodyWeapon);
    /// The release half of the busy lock.
    void Reset();

protected:
    void onCreate() override;
};

} // namespace qf
