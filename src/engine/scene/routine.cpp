/*
 * Runs coroutines as tasks that pause on a wait and are picked up by routinePass in a later frame
 * or physics step. While a task runs, tRunning points at it, and the awaiters record in it the
 * coroutine to continue and the wait to test. Awaiting another Routine moves `leaf` inward, and
 * the end of that Routine moves it back out. Stopped tasks are only marked at first and are erased
 * when no pass is walking the vector.
 */
#include "engine/scene/routine.hpp"

#include "engine/base/log.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/internals.hpp"

namespace qf {
namespace {
// Null outside resume(); the awaiters find the task they pause through it.
thread_local RoutineTask* tRunning = nullptr;
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void Routine::promise_type::unhandled_exception() {
    // Rethrows out of the handle's resume(), so Internals::resume logs the error and stops the
    // whole task; a routine awaiting this one does not get to catch it.
    throw;
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> caller) noexcept {
    handle_.promise().continuation = caller;
    if (tRunning) tRunning->leaf = handle_;
    // Returning the handle starts the inner routine in place of the caller, which continues when
    // FinalAwaiter returns its handle.
    return handle_;
}

std::coroutine_handle<>
Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    std::coroutine_handle<> next = h.promise().continuation;
    // The outermost routine has no caller: control goes back to Internals::resume, which then sees
    // root.done().
    if (!next) return std::noop_coroutine();
    if (tRunning) tRunning->leaf = next;
    return next;
}

void detail::WaitAwaiter::await_suspend(std::coroutine_handle<> h) noexcept {
    if (!tRunning) return;
    tRunning->leaf = h;
    tRunning->wait = std::move(wait);
}

namespace {
detail::WaitAwaiter makeWait(RoutineWait::Kind kind, double amount, int count = 1) {
    detail::WaitAwaiter a;
    a.wait.kind = kind;
    a.wait.count = count;
    Device* d = Device::current();
    if (d == nullptr) return a;
    // Time waits keep an absolute deadline: seconds(2) at time 10.5 is due at 12.5.
    if (kind == RoutineWait::Kind::GameTime) a.wait.until = d->time().time + amount;
    if (kind == RoutineWait::Kind::RealTime) a.wait.until = d->time().realtime + amount;
    return a;
}
} // namespace

detail::WaitAwaiter seconds(float s) {
    return makeWait(RoutineWait::Kind::GameTime, s);
}
detail::WaitAwaiter realSeconds(float s) {
    return makeWait(RoutineWait::Kind::RealTime, s);
}
detail::WaitAwaiter nextFrame() {
    return makeWait(RoutineWait::Kind::Frames, 0, 1);
}
detail::WaitAwaiter frames(int count) {
    return makeWait(RoutineWait::Kind::Frames, 0, count < 1 ? 1 : count);
}
detail::WaitAwaiter physicsStep() {
    return makeWait(RoutineWait::Kind::PhysicsSteps, 0, 1);
}
detail::WaitAwaiter untilTrue(std::function<bool()> condition) {
    detail::WaitAwaiter a = makeWait(RoutineWait::Kind::Condition, 0);
    a.wait.condition = std::move(condition);
    return a;
}
detail::WaitAwaiter whileTrue(std::function<bool()> condition) {
    return untilTrue([c = std::move(condition)] { return !c(); });
}

// --- the scheduler ---------------------------------------------------------------------------

void Device::Internals::resume(RoutineTask& task) {
    // A running routine may start another, which resumes inside this call; restoring the pointer
    // lets the outer one's next wait land in its own task.
    RoutineTask* previous = tRunning;
    tRunning = &task;
    task.running = true;
    Device* d = Device::current();
    try {
        task.leaf.resume();
    } catch (const std::exception& e) {
        log::error("routine '{}' failed: {}", task.name, e.what());
        task.stopped = true;
    } catch (...) {
        log::error("routine '{}' failed", task.name);
        task.stopped = true;
    }
    task.running = false;
    tRunning = previous;
    if (d) {
        task.suspendedFrame = d->time().frameCount;
        task.suspendedStep = d->time().physicsStepCount;
    }
    // A routine stopped while running kept its frame until now, since destroying it under its own
    // code would be invalid.
    if (task.root.done() || task.stopped) {
        task.stopped = true;
        task.root = Routine();
        taskHoles = true;
    }
}

void Device::Internals::startRoutine(Component& owner, std::string_view name, Routine routine) {
    if (!routine.valid()) return;
    auto task = std::make_unique<RoutineTask>();
    task->owner = &owner;
    task->name = std::string(name);
    // Read before the move below empties `routine`.
    task->leaf = routine.handle();
    task->root = std::move(routine);
    RoutineTask& ref = *task;
    tasks.push_back(std::move(task));
    // The first resume happens here, not in the next pass.
    resume(ref);
}

void Device::Internals::stopRoutines(Component& owner, std::string_view name, bool all) {
    for (auto& t : tasks) {
        if (t->stopped || t->owner != &owner || (!all && t->name != name)) continue;
        t->stopped = true;
        taskHoles = true;
        // A routine stopped from inside its own chain is discarded when it next waits.
        if (!t->running) t->root = Routine();
    }
    // During a pass the vector must not shrink, because routinePass walks it by index up to a size
    // taken at its start.
    if (taskPass == 0) cleanTasks();
}

bool Device::Internals::isRunning(const Component& owner, std::string_view name) const {
    for (auto& t : tasks)
        if (!t->stopped && t->owner == &owner && t->name == name) return true;
    return false;
}

void Device::Internals::routinePass(const Time& time, bool physics) {
    ++taskPass;
    // Tasks started during the pass land beyond `n` and wait for a later one.
    size_t n = tasks.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineTask& t = *tasks[i];
        if (t.stopped || t.running) continue;
        const RoutineWait& w = t.wait;
        bool due = false;
        if (physics) {
            due = w.kind == RoutineWait::Kind::PhysicsSteps && time.physicsStepCount > t.suspendedStep;
        } else if (time.frameCount > t.suspendedFrame) {
            switch (w.kind) {
            case RoutineWait::Kind::Frames:
                // With one such pass a frame, frames(3) made in frame 10 counts down to 2, 1 and 0
                // in frames 11, 12 and 13, and resumes in 13.
                due = --t.wait.count <= 0;
                break;
            case RoutineWait::Kind::GameTime:
                due = time.time >= w.until;
                break;
            case RoutineWait::Kind::RealTime:
                due = time.realtime >= w.until;
                break;
            case RoutineWait::Kind::Condition:
                due = !w.condition || w.condition();
                break;
            case RoutineWait::Kind::PhysicsSteps:
                break;
            }
        }
        // Tested again because the condition may have stopped this very routine and so destroyed
        // the frame that `leaf` points into.
        if (due && !t.stopped) resume(t);
    }
    --taskPass;
    if (taskPass == 0) cleanTasks();
}

void Device::Internals::cleanTasks() {
    if (!taskHoles) return;
    std::erase_if(tasks, [](const std::unique_ptr<RoutineTask>& t) { return t->stopped && !t->running; });
    // A stopped task that is still running survives the erase, so the flag stays set for a later
    // call.
    taskHoles = std::any_of(tasks.begin(), tasks.end(), [](auto& t) { return t->stopped; });
}

// Routines end now, while delayed calls are only marked and keep their place in `calls`.
void Device::Internals::dropOwner(Component& owner, bool alsoCalls) {
    stopRoutines(owner, {}, true);
    if (alsoCalls)
        for (DelayedCall& c : calls)
            if (c.owner == &owner) c.cancelled = true;
}

} // namespace qf
