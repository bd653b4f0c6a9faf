#pragma once
// The local or remote avatar's controller, as far as the game core reaches into it.

#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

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

protected:
    void onCreate() override;
};

} // namespace qf
