#pragma once
// Folder names of the ads framework's packaged assets. The ids, the templates and the text
// files live under these folders of the resources, so a release can swap them as a whole.

#include "platform/core/Component.h"

namespace TrevikAds {

class AdsSettings : public Engine::Component {
public:
    static constexpr const char* AdsPath = "_TrevikAds";
    static constexpr const char* MediationPath = "_TrevikMediation";
};

}  // namespace TrevikAds
