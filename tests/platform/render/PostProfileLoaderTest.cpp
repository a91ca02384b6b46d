/*
 * Turns post-processing profiles from JSON into PostProfile values and back, and checks what a
 * caller gets when that fails. Parse works on text and uses the given file name in its messages,
 * while LoadResource finds the file under a root folder first. Both report through a result whose
 * status has to be looked at before its profile, because the profile is empty when the file is
 * invalid or missing. That is why the tests ASSERT the status, with the message as the
 * explanation, before they read a field.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/render/PostProfileLoader.h"

namespace Engine {
namespace {

using Status = PostProfileResult::Status;

TEST(PostProfileLoaderTest, FieldsOverrideDefaults) {
    auto r = PostProfileLoader::Parse(R"({"name": "Sepia", "saturation": 0.2, "contrast": 1.3,
        "colorFilter": [1.0, 0.8, 0.6], "vignette": 0.45, "lensDistortion": -0.3})",
                                      "Sepia.json");
    ASSERT_EQ(r.status, Status::Loaded) << r.message;
    ASSERT_TRUE(r.profile);
    EXPECT_EQ(r.profile->name, "Sepia");
    EXPECT_FLOAT_EQ(r.profile->saturation, 0.2f);
    EXPECT_FLOAT_EQ(r.profile->contrast, 1.3f);
    EXPECT_FLOAT_EQ(r.profile->colorFilter.b, 0.6f);
    EXPECT_FLOAT_EQ(r.profile->vignette, 0.45f);
    EXPECT_FLOAT_EQ(r.profile->lensDistortion, -0.3f);
    // Exposure and grain are not in the text, so they must keep their defaults.
    EXPECT_FLOAT_EQ(r.profile->exposure, 0.0f);
    EXPECT_FLOAT_EQ(r.profile->grain, 0.0f);
}

TEST(PostProfileLoaderTest, RefusesBadFilesNamingFileAndField) {
    struct Case {
        const char* json;
        const char* mentions;
    };
    // One wrong field refuses the whole file, even beside a good one: the unknown "bloom" is not
    // skipped. The others cover wrong types, numbers out of range, too few channels and a root
    // that is no object. The last text is 15 characters long and breaks off after its comma, hence
    // column 15.
    const Case cases[] = {
        {R"({"saturation": 0.5, "bloom": 1})", "\"bloom\""},
        {R"({"saturation": "lots"})", "\"saturation\""},
        {R"({"vignette": 1.5})", "\"vignette\""},
        {R"({"exposure": -11})", "\"exposure\""},
        {R"({"colorFilter": [1, 1]})", "\"colorFilter\""},
        {R"({"colorFilter": [1, -0.5, 1]})", "\"colorFilter\""},
        {R"({"name": 3})", "\"name\""},
        {R"([1, 2])", "object"},
        {R"({"contrast": 1,)", "line 1, column 15: syntax error"},
    };
    for (const auto& c : cases) {
        auto r = PostProfileLoader::Parse(c.json, "Filters/Odd.json");
        EXPECT_EQ(r.status, Status::Invalid) << c.json;
        EXPECT_FALSE(r.profile) << c.json;
        EXPECT_NE(r.message.find("Filters/Odd.json"), std::string::npos) << r.message;
        EXPECT_NE(r.message.find(c.mentions), std::string::npos) << r.message;
    }
}

TEST(PostProfileLoaderTest, WrittenProfileReadsBackTheSame) {
    // A field that ToJson left out would come back as its default, so a new field needs a value
    // here that differs from its default.
    PostProfile p;
    p.name = "Night";
    p.exposure = -0.5f;
    p.contrast = 1.2f;
    p.saturation = 0.7f;
    p.colorFilter = {0.8f, 0.9f, 1.1f};
    p.vignette = 0.3f;
    p.grain = 0.15f;
    p.chromaticAberration = 0.2f;
    p.lensDistortion = 0.1f;
    auto r = PostProfileLoader::Parse(PostProfileLoader::ToJson(p), "memory");
    ASSERT_EQ(r.status, Status::Loaded) << r.message;
    EXPECT_EQ(r.profile->name, p.name);
    EXPECT_FLOAT_EQ(r.profile->exposure, p.exposure);
    EXPECT_FLOAT_EQ(r.profile->contrast, p.contrast);
    EXPECT_FLOAT_EQ(r.profile->saturation, p.saturation);
    EXPECT_FLOAT_EQ(r.profile->colorFilter.g, p.colorFilter.g);
    EXPECT_FLOAT_EQ(r.profile->vignette, p.vignette);
    EXPECT_FLOAT_EQ(r.profile->grain, p.grain);
    EXPECT_FLOAT_EQ(r.profile->chromaticAberration, p.chromaticAberration);
    EXPECT_FLOAT_EQ(r.profile->lensDistortion, p.lensDistortion);
}

TEST(PostProfileLoaderTest, FilesAndResources) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / "dusk_post_profiles_test";
    fs::create_directories(root / "PostProfiles");
    { std::ofstream(root / "PostProfiles" / "Cold.json") << R"({"colorFilter": [0.8, 0.9, 1.2]})"; }
    // The stream above was a temporary, so the file is written and closed by now. The resource
    // path has no extension: LoadResource adds ".json".
    auto cold = PostProfileLoader::LoadResource(root, "PostProfiles/Cold");
    ASSERT_EQ(cold.status, Status::Loaded) << cold.message;
    EXPECT_EQ(cold.profile->name, "Cold") << "unnamed profiles take the file's name";
    EXPECT_FLOAT_EQ(cold.profile->colorFilter.b, 1.2f);

    // An absent file has a status of its own, apart from Invalid, so callers can tell the two
    // cases apart.
    auto missing = PostProfileLoader::LoadResource(root, "PostProfiles/Nowhere");
    EXPECT_EQ(missing.status, Status::Missing);
    EXPECT_FALSE(missing.profile);
    EXPECT_NE(missing.message.find("Nowhere.json"), std::string::npos) << missing.message;
    fs::remove_all(root);
}

TEST(PostProfileLoaderTest, ShippedDefaultProfileLoads) {
    // This reads the real asset from the source tree, so an edit to it that the loader refuses
    // fails here.
    auto r = PostProfileLoader::LoadResource(
        std::filesystem::path(DUSK_SOURCE_DIR) / "assets" / "resources", "PostProfiles/Default");
    ASSERT_EQ(r.status, Status::Loaded) << r.message;
}

}  // namespace
}  // namespace Engine
