// What the desktop reads from the system: the memory size and whether there is a way out to
// the internet (a default route), from the kernel's tables.

#include <gtest/gtest.h>

#include "platform/core/AppServices.h"

namespace {

const char* kHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(AppServicesTest, ADefaultRouteMeansTheInternetCanBeReached) {
    struct Case {
        std::string table;
        bool reachable;
    };
    const Case cases[] = {
        {std::string(kHeader) + "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n",
         true},
        // Only the local network: no way out.
        {std::string(kHeader) + "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n",
         false},
        // A default route that is down.
        {std::string(kHeader) + "eth0\t00000000\t0102A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n",
         false},
        {kHeader, false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Engine::HasDefaultRoute(c.table), c.reachable) << c.table;
}

// The game asks every frame; the route table is read again only once a second has passed,
// so a network that comes or goes is still seen within a second.
TEST(AppServicesTest, TheSystemsAnswerIsReadAtMostOnceASecond) {
    Engine::HeadlessAppServices device;
    device.reachabilityFromSystem = true;
    int reads = 0;
    bool up = true;
    device.routeCheck = [&] {
        ++reads;
        return up;
    };
    auto now = std::chrono::steady_clock::time_point{};
    device.clock = [&] { return now; };

    for (int frame = 0; frame < 60; ++frame) {
        EXPECT_EQ(device.InternetReachability(), Engine::Reachability::ViaLocalArea);
        now += std::chrono::milliseconds(16);
    }
    EXPECT_EQ(reads, 1) << "sixty frames within a second read the table once";

    up = false;  // the cable is pulled
    EXPECT_EQ(device.InternetReachability(), Engine::Reachability::ViaLocalArea)
        << "still the last answer within the second";
    now += std::chrono::milliseconds(50);
    EXPECT_EQ(device.InternetReachability(), Engine::Reachability::NotReachable);
    EXPECT_EQ(reads, 2);
}

TEST(AppServicesTest, MemoryIsReadInMegabytes) {
    EXPECT_EQ(Engine::ParseMemTotalMb("MemTotal:       16318284 kB\nMemFree: 1 kB\n"), 15935);
    EXPECT_EQ(Engine::ParseMemTotalMb("MemFree: 1 kB\n"), -1);
}

}  // namespace
