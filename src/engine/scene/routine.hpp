#pragma once
// Routines: resumable timed steps written as C++20 coroutines and owned by a component.
//
//   Routine Locker::IEnterLocker(std::string owner) {   // parameters by value
//       co_await seconds(0.5f);                          // game time
//       co_await untilTrue([this] { return ready; });
//       co_await IExit();                                // nested: runs inside this one
//   }
//   startRoutine("IEnterLocker", IEnterLocker(name));    // runs up to its first wait
//   stopRoutine("IEnterLocker");                         // stops it and what it awaits
//
// A routine stopped from inside its own call chain runs on to its next wait and is discarded
// there. Disabling the component leaves its routines running; deactivating or destroying its
// object ends them.

#include <coroutine>
#include <functional>
#include <string>
#include <utility>

namespace qf {

class RoutineScheduler;
struct RoutineTask;

/// The return type of every routine.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h)
        : handle_(h) {}
    Routine(Routine&& other) noexcept
        : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }

    // Awaiting a routine runs it nested inside the caller, as part of the same task.
    bool await_ready() const noexcept { return done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> caller) noexcept;
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

/// What a suspended routine waits for. Filled in by the awaitables below.
struct RoutineWait {
    enum class Kind { Frames, GameTime, RealTime, Condition, PhysicsSteps };
    Kind kind = Kind::Frames;
    int count = 1;                   // frames or physics steps still to go
    double until = 0;                // game or real time to reach
    std::function<bool()> condition; // resume when it returns true
};

namespace detail {
/// The awaitable behind every wait: records the wait on the running task.
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) noexcept;
    void await_resume() const noexcept {}
};
} // namespace detail

/// Waits `seconds` of game time (stands still at time scale 0). Zero waits one frame.
detail::WaitAwaiter seconds(float seconds);
/// Waits `seconds` of real time.
detail::WaitAwaiter realSeconds(float seconds);
/// Waits until the next frame.
detail::WaitAwaiter nextFrame();
detail::WaitAwaiter frames(int count);
/// Waits until after the next physics step.
detail::WaitAwaiter physicsStep();
/// Waits until `condition` is true, tested once a frame (at once first: true already goes on at
/// the next frame's routine pass).
detail::WaitAwaiter untilTrue(std::function<bool()> condition);
detail::WaitAwaiter whileTrue(std::function<bool()> condition);

} // namespace qf
