#pragma once
// The base of every behaviour state of an enemy or friendly character.

#include "engine/base/value.hpp"
#include "engine/scene/component.hpp"

#include <string>

namespace qf {

class AIController;

/// One behaviour of a character. Its hub enables exactly one state at a time; a state is
/// entered with a parameter array whose element 0 is its own id.
class StateController : public Component {
public:
    static void describe(Schema<StateController>& s);

    int idState = 0; // 0 is the wait state
    std::string nameState;
    Ref<AIController> AIController;

    virtual void ExecuteState(const Values& /*parametros*/, float /*lag*/) {}
    virtual void StopState() {}
    virtual void Posicionar() {}
    virtual void Accion(const Values& /*parametros*/) {}

protected:
    /// The hub, taken from this object when the scene left it unset.
    ::qf::AIController* hub();
};

/// State kinds that content lists but that behave as nothing: entering one does not even enable it.
class SearchSpirit : public StateController {
public:
    static void describe(Schema<SearchSpirit>&) {}
};
class Alert : public StateController {
public:
    static void describe(Schema<Alert>&) {}
};
class FatalityGrelvina : public StateController {
public:
    static void describe(Schema<FatalityGrelvina>&) {}
};

} // namespace qf
