/*
 * Links nested coroutines so that one state tracks the whole chain. Awaiting a routine hands it
 * the parent's state and starts it at once; when it finishes, control goes straight back to the
 * parent. The wait functions fill in a RoutineWait, which is copied to that state on suspension.
 */
#include "platform/core/Routine.h"

#include "platform/core/Time.h"

namespace Engine {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.parent) {
        p.state->current = p.parent;
        return p.parent;
    }
    // Only a routine without a parent gets here, so done marks the end of the whole chain. The
    // no-op handle returns control to whoever resumed it.
    p.state->done = true;
    return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    auto& child = handle_.promise();
    child.state = parent.promise().state;
    child.parent = parent;
    child.state->current = handle_;
    child.state->wait = {};
    return handle_;
}

void Routine::await_resume() {
    // The finished child stays suspended with its frame intact, so its stored exception can still
    // be rethrown into the parent.
    if (handle_ && handle_.promise().exception) std::rethrow_exception(handle_.promise().exception);
}

void WaitAwaiter::await_suspend(Routine::Handle h) const {
    RoutineState* state = h.promise().state;
    state->wait = wait;
    state->wait.sinceFrame = Time::FrameCount();
}

WaitAwaiter WaitSeconds(float seconds) {
    WaitAwaiter a;
    a.wait.kind = RoutineWait::Kind::GameSeconds;
    // The deadline counts from this call, not from the co_await: at game time 10, 3.5 seconds
    // gives 13.5.
    a.wait.until = Time::GameTime() + seconds;
    return a;
}

WaitAwaiter WaitRealSeconds(float seconds) {
    WaitAwaiter a;
    a.wait.kind = RoutineWait::Kind::RealSeconds;
    a.wait.until = Time::RealTime() + seconds;
    return a;
}

WaitAwaiter NextFrame() {
    WaitAwaiter a;
    a.wait.kind = RoutineWait::Kind::NextFrame;
    return a;
}

WaitAwaiter WaitUntil(std::function<bool()> condition) {
    WaitAwaiter a;
    a.wait.kind = RoutineWait::Kind::Until;
    a.wait.condition = std::move(condition);
    return a;
}

WaitAwaiter WaitFor(std::shared_ptr<AsyncOperation> operation) {
    WaitAwaiter a;
    a.wait.kind = RoutineWait::Kind::Async;
    a.wait.operation = std::move(operation);
    return a;
}

}  // namespace Engine
