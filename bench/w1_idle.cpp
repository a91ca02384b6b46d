// W1 "idle": 1,000 objects, each with one component that adds the frame time to a double
// every frame, and an empty physics world that is still stepped. Also `empty`: the same
// frame with no objects, the floor of the engine's per-frame cost.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <vector>

#include "platform/core/CoreTypes.h"
#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

class Accumulator : public Engine::Component {
public:
    void Update() override { acc += Engine::Time::DeltaTime(); }
    double acc = 0;
};

struct Stats {
    double median = 0, mean = 0, p99 = 0, max = 0;
};

Stats Summarise(std::vector<double> samples) {
    Stats s;
    std::sort(samples.begin(), samples.end());
    s.median = samples[samples.size() / 2];
    s.mean = std::accumulate(samples.begin(), samples.end(), 0.0) / samples.size();
    s.p99 = samples[static_cast<size_t>(samples.size() * 0.99)];
    s.max = samples.back();
    return s;
}

// Runs 10 warm-up intervals and 3,000 measured ones; returns the sum of every accumulator.
Stats Run(int objects, double& sum, int& frames) {
    Engine::RuntimeOptions options;
    options.runStartHooks = false;
    Engine::Runtime runtime(std::move(options));
    Engine::AddPhysics(runtime);
    std::vector<Accumulator*> components;
    for (int i = 0; i < objects; ++i) {
        components.push_back(&runtime.CreateObject("idle").AddComponent<Accumulator>());
    }
    constexpr int kWarmup = 10, kSamples = 3000;
    std::vector<double> samples;
    samples.reserve(kSamples);
    using Clock = std::chrono::steady_clock;
    auto previous = Clock::now();
    frames = 0;
    for (int i = 0; i <= kWarmup + kSamples; ++i) {
        auto start = Clock::now();
        if (i > kWarmup) samples.push_back(std::chrono::duration<double, std::micro>(start - previous).count());
        previous = start;
        if (i == kWarmup + kSamples) break;
        runtime.Step(0.02f);
        ++frames;
    }
    sum = 0;
    for (auto* c : components) sum += c->acc;
    return Summarise(samples);
}

}  // namespace

int main() {
    Engine::RegisterCoreTypes(Engine::Registry::Global());
    double sum = 0;
    int frames = 0;
    Stats idle = Run(1000, sum, frames);
    double expected = 1000.0 * frames * 0.02;
    bool ok = std::abs(sum - expected) < 1e-3 * expected;
    double emptySum = 0;
    int emptyFrames = 0;
    Stats empty = Run(0, emptySum, emptyFrames);
    std::printf("RESULT idle %.3f %.3f p99=%.3f,max=%.3f,frames=%d,acc_sum=%.1f,expected=%.1f,check=%s,"
                "empty_median=%.3f,empty_mean=%.3f\n",
                idle.median, idle.mean, idle.p99, idle.max, frames, sum, expected, ok ? "ok" : "FAILED",
                empty.median, empty.mean);
    std::printf("RESULT empty %.3f %.3f p99=%.3f,max=%.3f\n", empty.median, empty.mean, empty.p99, empty.max);
    return ok ? 0 : 1;
}
