// The packaged ad-unit id text files (_TrevikAds/AndroidIds.txt and IOSIds.txt, a "field X:X
// value" a line) applied to both id holders as the ads framework does at start. Applying a
// file twice must leave what applying it once did. The search hands the text over in memory;
// the replay also loads it through the resources from a file, as the game does.

#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzWorld.h"
#include "ads/AdsConfig.h"
#include "ads/AdsConfigLoader.h"

namespace {

template <class Holder>
std::vector<std::string> Values(const Holder& holder) {
    std::vector<std::string> values;
    for (const auto& field : TrevikAds::FieldsOf(static_cast<const Holder*>(nullptr))) {
        if (auto* text = std::get_if<std::string Holder::*>(&field.member))
            values.push_back(holder.*(*text));
        else
            values.push_back(std::to_string(holder.*std::get<int32_t Holder::*>(field.member)));
    }
    return values;
}

template <class Holder>
void ApplyTwice(const TrevikAds::IdsTextFile& file) {
    Holder holder;
    TrevikAds::AdsConfigLoader::LoadIdsFromTextFile(&file, holder);
    const std::vector<std::string> once = Values(holder);
    TrevikAds::AdsConfigLoader::LoadIdsFromTextFile(&file, holder);
    if (Values(holder) != once) std::abort();  // the result hangs on what the holder held
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TrevikAds::IdsTextFile file;
    file.text.assign(reinterpret_cast<const char*>(data), size);
    ApplyTwice<TrevikAds::AdsConfigAndroid>(file);
    ApplyTwice<TrevikAds::AdsConfigIOS>(file);
    if (FuzzWorld::Replaying()) {
        FuzzWorld::Runtime();
        FuzzWorld::Write("resources/Fuzz/Ids.txt", data, size);
        FuzzWorld::ForgetResources();
        auto loaded = Engine::Resources::Load<TrevikAds::IdsTextFile>("Fuzz/Ids");
        if (!loaded || loaded->text != file.text) std::abort();  // the file read otherwise
    }
    return 0;
}
