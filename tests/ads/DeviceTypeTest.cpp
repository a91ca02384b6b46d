// Phone or tablet, from the screen: the table of screens the banner sizes depend on.

#include <gtest/gtest.h>

#include <cmath>

#include "ads/DeviceTypeChecker.h"

namespace {

using TrevikAds::DeviceTypeChecker;
using TrevikAds::ENUM_Device_Type;

struct Screen {
    int width, height;
    float dpi;
    ENUM_Device_Type type;
    float inches;  // NaN: not checked
};

TEST(DeviceTypeChecker, ScreensAndTheirTypes) {
    const float unchecked = std::nanf("");
    const Screen screens[] = {
        {2400, 1080, 400, ENUM_Device_Type::Phone, unchecked},  // ratio 2: a phone at any size
        {2400, 1080, 100, ENUM_Device_Type::Phone, unchecked},  // 26 inches, still ratio 2
        {2048, 1536, 264, ENUM_Device_Type::Tablet, 9.70f},
        {1536, 2048, 264, ENUM_Device_Type::Tablet, 9.70f},  // either orientation
        {1920, 1080, 440, ENUM_Device_Type::Phone, 5.01f},
        {1280, 800, 160, ENUM_Device_Type::Tablet, 9.43f},
        {1280, 720, 0, ENUM_Device_Type::Tablet, unchecked},  // 0 dpi: unbounded, ratio 1
        {2560, 1080, 0, ENUM_Device_Type::Phone, unchecked},  // 0 dpi, ratio 2
    };
    for (const Screen& s : screens) {
        EXPECT_EQ(DeviceTypeChecker::TypeOf(s.width, s.height, s.dpi), s.type)
            << s.width << "x" << s.height << " at " << s.dpi;
        if (!std::isnan(s.inches)) {
            EXPECT_NEAR(DeviceTypeChecker::DiagonalInches(s.width, s.height, s.dpi), s.inches,
                        0.01f)
                << s.width << "x" << s.height;
        }
    }
}

}  // namespace
