#pragma once
// Phone or tablet, from the screen's size and density; the banner code picks its sizes by
// it. A screen whose longer side is at least twice its shorter one is a phone whatever its
// size (the ratio is a whole-number division); otherwise a diagonal over 6.5 inches is a
// tablet. A screen that reports 0 dots per inch has an unbounded diagonal, so only its
// ratio can make it a phone. `other` is never returned.

namespace Engine {
class AppServices;
}

namespace TrevikAds {

enum class ENUM_Device_Type { Tablet = 0, Phone = 1, other = 2 };

class DeviceTypeChecker {
public:
    static float DeviceDiagonalSizeInInches(const Engine::AppServices& device);
    static ENUM_Device_Type GetDeviceType(const Engine::AppServices& device);

    // The same from plain numbers.
    static float DiagonalInches(int width, int height, float dpi);
    static ENUM_Device_Type TypeOf(int width, int height, float dpi);
};

}  // namespace TrevikAds
