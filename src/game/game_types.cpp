#include "game/game_types.hpp"

#include "engine/scene/schema.hpp"
#include "game/core/eventos.hpp"
#include "game/core/metodos.hpp"
#include "game/core/save_load.hpp"

namespace qf {

namespace {
void registerCoreTypes(TypeRegistry& r) {
    r.add<SaveLoad>("SaveLoad");
    r.add<Eventos>("Eventos");
    r.add<Metodos>("Metodos");
}
} // namespace

void registerGameTypes(TypeRegistry& registry) {
    registerCoreTypes(registry);
}

} // namespace qf
