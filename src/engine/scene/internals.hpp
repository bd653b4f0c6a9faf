/*
 * Holds the records that object.cpp and routine.cpp share: activation puts a component into the
 * lists and pendingStart, deactivation takes it out of the lists and ends its routines. Tasks are
 * held by pointer, so a RoutineTask keeps its address while the vector grows under a running
 * routine.
 */
#pragma once
// The device's bookkeeping behind components: step lists, pending starts, routines, delayed
// calls and delayed destruction. Private to the scene folder.

#include "engine/scene/device.hpp"
#include "engine/scene/routine.hpp"

#include <memory>
#include <string>
#include <vector>

namespace qf {

struct RoutineTask {
    Component* owner = nullptr;
    std::string name;
    Routine root;
    // The innermost coroutine of the chain that starts at `root`; a resume continues here, so a
    // routine awaiting another stays paused.
    std::coroutine_handle<> leaf;
    RoutineWait wait;
    int64_t suspendedFrame = 0;
    int64_t suspendedStep = 0;
    bool stopped = false;
    bool running = false;
};

struct DelayedCall {
    Component* owner = nullptr;
    std::string name;
    double due = 0;
    int64_t madeFrame = 0;
    std::function<void()> fn;
    bool cancelled = false;
};

struct DelayedDestroy {
    Ref<Object> object;
    Ref<Component> component;
    double due = 0;
};

struct Device::Internals {
    enum List { Frame = 0, Physics = 1, After = 2 };
    std::vector<Component*> lists[3];
    bool listHoles[3] = {false, false, false};
    int iterating[3] = {0, 0, 0};

    // Refs, so a component destroyed before its start reads as none.
    std::vector<Ref<Component>> pendingStart;
    std::vector<std::unique_ptr<RoutineTask>> tasks;
    // Set while a stopped task may still sit in `tasks`; cleanTasks returns at once without it.
    bool taskHoles = false;
    int taskPass = 0;
    std::vector<DelayedCall> calls;
    std::vector<DelayedDestroy> delayedDestroys;
    std::vector<Ref<Object>> endOfFrameObjects;
    std::vector<Ref<Component>> endOfFrameComponents;

    void addToLists(Component& c);
    void removeFromLists(Component& c);
    void compact(int list);
    void runList(int list, void (Component::*hook)());

    void startRoutine(Component& owner, std::string_view name, Routine routine);
    void stopRoutines(Component& owner, std::string_view name, bool all);
    bool isRunning(const Component& owner, std::string_view name) const;
    void resume(RoutineTask& task);
    void routinePass(const Time& time, bool physics);
    void cleanTasks();
    void dropOwner(Component& owner, bool alsoCalls);
};

} // namespace qf
