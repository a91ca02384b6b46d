// W2 "walk": a player capsule walks 120 units through 300 static boxes and 50 trigger
// volumes, its velocity written every physics step, casting the interaction ray once per
// frame along a sweeping look direction. Everything runs through the runtime: the boxes and
// volumes are scene objects with colliders, the player is a scene object whose component
// moves it in FixedUpdate and casts the ray in Update.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/CoreTypes.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

using namespace Engine;

// One layout row: centre, half extents along each axis and a yaw in radians. main doubles the
// halves into a collider size and converts the yaw to degrees.
struct Row {
    std::string kind;
    float cx, cy, cz, hx, hy, hz, yaw;
};

std::vector<Row> ReadLayout(const std::string& path) {
    std::vector<Row> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // Stream extraction splits on whitespace, so the commas become spaces first. A row with a
        // missing or non-numeric field fails the extraction and is dropped without a message.
        std::replace(line.begin(), line.end(), ',', ' ');
        std::istringstream fields(line);
        Row r;
        if (fields >> r.kind >> r.cx >> r.cy >> r.cz >> r.hx >> r.hy >> r.hz >> r.yaw)
            rows.push_back(r);
    }
    return rows;
}

// The player: walks at 2 per second along +x, keeps its vertical velocity, and looks about.
class Walk : public Component {
public:
    // Only x and z are overwritten. The vertical part is passed through so that gravity and the
    // floor contact still decide the height.
    void FixedUpdate() override {
        Rigidbody* rb = GetComponent<Rigidbody>();
        rb->SetVelocity({2.0f, rb->Velocity().y, 0.0f});
        ++physicsFrames;
    }
    void Update() override {
        // The look sweeps 60 degrees either side of +x over 200 physics frames.
        constexpr double kPi = 3.14159265358979323846;
        // The phase counts physics steps, not wall time, so each run casts the same rays. At step
        // 50 the sine is 1 and phi is 60 degrees, a look of about (0.5, 0, -0.87); step 150
        // mirrors it.
        double phi = 60.0 * kPi / 180.0 * std::sin(2.0 * kPi * physicsFrames / 200.0);
        Vec3 look(static_cast<float>(std::cos(phi)), 0.0f, static_cast<float>(-std::sin(phi)));
        Vec3 eye = GetTransform().Position() + Vec3(0, 0.7f, 0);
        RaycastHit hit;
        if (Physics::Raycast(eye, look, 6.5f, hit)) ++rayHits;
    }
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerExit(Collider&) override { ++exits; }

    long physicsFrames = 0;
    int rayHits = 0, enters = 0, exits = 0;
};

struct Stats {
    double median = 0, mean = 0, p99 = 0, max = 0;
};

// Takes a copy because it sorts, and needs at least one sample. With 3000 samples the median is
// element 1500 and p99 is element 2970 of the sorted times.
Stats Summarise(std::vector<double> samples) {
    Stats s;
    std::sort(samples.begin(), samples.end());
    s.median = samples[samples.size() / 2];
    s.mean = std::accumulate(samples.begin(), samples.end(), 0.0) / samples.size();
    s.p99 = samples[static_cast<size_t>(samples.size() * 0.99)];
    s.max = samples.back();
    return s;
}

}  // namespace

int main() {
    std::vector<Row> rows = ReadLayout(DUSK_SOURCE_DIR "/bench/w2_layout.csv");
    // A file that cannot be opened yields no lines, so it ends up here too.
    if (rows.empty()) {
        std::fprintf(stderr, "w2_walk: no layout rows in bench/w2_layout.csv\n");
        return 1;
    }
    RegisterCoreTypes(Registry::Global());
    RegisterPhysicsTypes(Registry::Global());
    RuntimeOptions options;
    options.runStartHooks = false;
    Runtime runtime(std::move(options));
    AddPhysics(runtime).SetGravity({0, -9.8f, 0});

    int boxes = 0, volumes = 0;
    for (const Row& r : rows) {
        bool trigger = r.kind == "trigger";
        SceneObject& o = runtime.CreateObject(r.kind);
        o.GetTransform().SetPosition({r.cx, r.cy, r.cz});
        // Trigger volumes stay axis-aligned; their yaw is read but not applied.
        if (!trigger) o.GetTransform().SetRotation(AngleAxis(r.yaw * kRad2Deg, Vectors::Up));
        auto& box = o.AddComponent<BoxCollider>();
        box.size = {2 * r.hx, 2 * r.hy, 2 * r.hz};
        box.isTrigger = trigger;
        (trigger ? volumes : boxes)++;
    }

    SceneObject& player = runtime.CreateObject("Player");
    player.tag = "Player";
    player.layer = Layers::kIgnoreRaycast;  // the ray sees only the world
    // The centre starts 0.01 above the 0.9 that half the capsule's height gives, so it settles
    // onto the floor instead of starting inside it.
    player.GetTransform().SetPosition({-60.0f, 0.91f, 0.0f});
    auto& capsule = player.AddComponent<CapsuleCollider>();
    capsule.radius = 0.4f;
    capsule.height = 1.8f;
    capsule.friction = 0.0f;
    capsule.bounciness = 0.0f;
    auto& rb = player.AddComponent<Rigidbody>();
    // Without the freeze, contacts could tip the capsule over, and the eye offset and final height
    // would no longer hold.
    rb.freezeRotationX = rb.freezeRotationY = rb.freezeRotationZ = true;
    auto& walk = player.AddComponent<Walk>();

    constexpr int kWarmup = 10, kSamples = 3000;
    std::vector<double> samples;
    samples.reserve(kSamples);
    using Clock = std::chrono::steady_clock;
    auto previous = Clock::now();
    int frames = 0;
    // The last pass only closes the interval of the frame before it and breaks before stepping.
    // That makes 3010 steps and 3000 samples, the first of them timing frame 10.
    for (int i = 0; i <= kWarmup + kSamples; ++i) {
        auto start = Clock::now();
        if (i > kWarmup)
            samples.push_back(std::chrono::duration<double, std::micro>(start - previous).count());
        previous = start;
        if (i == kWarmup + kSamples) break;
        runtime.Step(0.02f);
        ++frames;
    }
    Stats s = Summarise(samples);
    Vec3 end = player.GetTransform().Position();
    // Proves the walk took place as well as being timed. 3010 steps of 0.02 at speed 2 cover 120.4
    // units, from -60 to about 60.4, within the 1.0 allowed. The last term demands exactly as many
    // physics steps as frames.
    bool ok = walk.enters == 19 && walk.exits == 19 && std::abs(walk.rayHits - 437) <= 10 &&
              std::abs(end.x - 60.0f) < 1.0f && std::abs(end.y - 0.9f) < 0.02f &&
              std::abs(end.z) < 0.05f && walk.physicsFrames == frames;
    std::printf(
        "RESULT walk %.3f %.3f "
        "enters=%d,exits=%d,rayhits=%d,x=%.3f,y=%.3f,z=%.3f,p99=%.3f,max=%.3f,"
        "frames=%d,steps=%ld,boxes=%d,triggers=%d,check=%s\n",
        s.median, s.mean, walk.enters, walk.exits, walk.rayHits, end.x, end.y, end.z, s.p99, s.max,
        frames, walk.physicsFrames, boxes, volumes, ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
