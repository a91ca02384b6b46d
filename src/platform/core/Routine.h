#pragma once
// Waiting routines: C++20 coroutines owned by a component.
//
//     Routine Opening() {
//         anim->Play("Open");
//         co_await WaitSeconds(3.5f);   // game time: stands still while paused
//         co_await Closing();           // a routine may wait for another routine
//     }
//     StartRoutine(Opening());
//
// A routine runs at once up to its first wait. Every wait resumes no earlier than the next
// frame, after the frame's Update hooks. A routine ends when it returns, when its owner
// stops it, or when its owner's object is destroyed or deactivated; its frame (and every
// local in it) is freed then. An exception that escapes a routine is logged and ends it.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace Engine {

class Component;
struct LifeBlock;

// Something a routine can wait for: a background scene load, a request to an outside service.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() const = 0;
    virtual float Progress() const { return IsDone() ? 1.0f : 0.0f; }
};

// What a suspended routine is waiting for. Written by the awaitables, read by the runtime.
struct RoutineWait {
    enum class Kind { None, NextFrame, GameSeconds, RealSeconds, Until, Async };
    Kind kind = Kind::None;
    double until = 0;
    std::function<bool()> condition;
    std::shared_ptr<AsyncOperation> operation;
    uint64_t sinceFrame = 0;
};

struct RoutineState {
    uint64_t id = 0;
    std::coroutine_handle<> root;
    std::coroutine_handle<> current;
    RoutineWait wait;
    Component* owner = nullptr;
    std::shared_ptr<LifeBlock> ownerLife;
    bool done = false;
    bool stopped = false;
    bool running = false;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<promise_type> parent;
        std::exception_ptr exception;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

    // Awaiting a routine runs it as a child: the parent resumes when the child returns.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// Base of the waits below: records what the routine waits for on its state.
struct WaitAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
    RoutineWait wait;
};

// Game seconds (scaled by the time scale).
WaitAwaiter WaitSeconds(float seconds);
// Real seconds (ignore the time scale; the ads loading loop uses these).
WaitAwaiter WaitRealSeconds(float seconds);
// The next frame.
WaitAwaiter NextFrame();
// Until the condition holds, tested once per frame.
WaitAwaiter WaitUntil(std::function<bool()> condition);
// Until the operation reports done.
WaitAwaiter WaitFor(std::shared_ptr<AsyncOperation> operation);

}  // namespace Engine
