#include "ads/DeviceTypeChecker.h"

#include <algorithm>
#include <cmath>

#include "platform/core/AppServices.h"

namespace TrevikAds {

float DeviceTypeChecker::DiagonalInches(int width, int height, float dpi) {
    const float w = static_cast<float>(width) / dpi;
    const float h = static_cast<float>(height) / dpi;
    return std::sqrt(w * w + h * h);
}

ENUM_Device_Type DeviceTypeChecker::TypeOf(int width, int height, float dpi) {
    const int longer = std::max(width, height);
    const int shorter = std::min(width, height);
    // A zero side gives no ratio; such a screen reads as square.
    const int ratio = shorter > 0 ? longer / shorter : 1;
    const float diagonal = DiagonalInches(width, height, dpi);
    // NaN (0 / 0) compares false, like an unbounded diagonal: not a small screen.
    return diagonal <= 6.5f || ratio > 1 ? ENUM_Device_Type::Phone : ENUM_Device_Type::Tablet;
}

float DeviceTypeChecker::DeviceDiagonalSizeInInches(const Engine::AppServices& device) {
    return DiagonalInches(device.ScreenWidth(), device.ScreenHeight(), device.ScreenDpi());
}

ENUM_Device_Type DeviceTypeChecker::GetDeviceType(const Engine::AppServices& device) {
    return TypeOf(device.ScreenWidth(), device.ScreenHeight(), device.ScreenDpi());
}

}  // namespace TrevikAds
