// The id holders as the packaged text files and the remote file fill them.

#include "AdsFixture.h"
#include "ads/AdsConfig.h"
#include "platform/core/Log.h"

namespace AdsTest {
namespace {

using TrevikAds::AdsConfigAndroid;
using TrevikAds::AdsConfigIOS;
using TrevikAds::AdsConfigLoader;
using TrevikAds::IdsTextFile;

// The caller owns the returned file. LoadIdsFromTextFile takes a raw pointer, so the tests keep
// the unique_ptr in a local variable until the load has returned.
std::unique_ptr<IdsTextFile> TextFile(const std::string& text) {
    auto file = std::make_unique<IdsTextFile>();
    file->text = text;
    return file;
}

// A bannerId of "default" means the line was ignored, while "" means it was accepted and carried
// an empty value.
struct LineCase {
    const char* line;
    std::string bannerId;  // what BannerID holds afterwards (it starts as "default")
};

// The separator is the three characters X:X, and a line counts only if it splits into a name and a
// value. "BannerIDX:Xabc" gives BannerID and abc; "BannerIDX:XabcX:Xdef" gives three pieces and is
// dropped whole, not cut after the second.
TEST(IdsTextFile, EachLineNeedsExactlyOneSeparator) {
    const LineCase cases[] = {
        {"BannerIDX:Xabc", "abc"},
        {"  BannerID X:X abc  \r", "abc"},    // trimmed, a carriage return included
        {"BannerIDX:X", ""},                  // nothing after the separator: the empty text
        {"BannerID:abc", "default"},          // a colon is not the separator
        {"BannerIDX:XabcX:Xdef", "default"},  // three pieces
        {"", "default"},
        {"bannerIDX:Xabc", "default"},  // names are case-sensitive
    };
    for (const LineCase& c : cases) {
        // A fresh holder per line keeps an ignored line from showing the value that an earlier
        // case stored.
        AdsConfigAndroid holder;
        auto file = TextFile(c.line);
        AdsConfigLoader::LoadIdsFromTextFile(file.get(), holder);
        EXPECT_EQ(holder.BannerID, c.bannerId) << "line '" << c.line << "'";
    }
}

TEST(IdsTextFile, SeveralLinesAndTheFieldsOnlyTheFileCanSet) {
    AdsConfigAndroid holder;
    // The text mixes \n and \r\n endings and has a blank line in the middle, none of which may
    // stop the lines after it. The links hold colons of their own, yet still split in two because
    // a colon alone separates nothing.
    auto file = TextFile(
        "BannerIDX:Xb1\nAppLovinSDKKeyX:Xkey\r\n\nPrivacyPolicyX:Xhttps://p\nJsonLinkX:Xhttp://"
        "j\n");
    AdsConfigLoader::LoadIdsFromTextFile(file.get(), holder);
    EXPECT_EQ(holder.BannerID, "b1");
    EXPECT_EQ(holder.AppLovinSDKKey, "key");
    EXPECT_EQ(holder.PrivacyPolicy, "https://p");
    EXPECT_EQ(holder.JsonLink, "http://j");
    AdsConfigLoader::LoadIdsFromTextFile(nullptr, holder);  // an absent file changes nothing
    EXPECT_EQ(holder.BannerID, "b1");
}

// SetField finds the field by name and converts the text to that holder's type, so the same "12"
// ends as a number in one holder and as text in the other.
TEST(IdsTextFile, TheBundleCodeIsANumberOnAndroidAndATextOnIos) {
    Engine::LogCapture log;
    AdsConfigAndroid android;
    AdsConfigLoader::SetField(android, "BundleCode", "12");
    EXPECT_EQ(android.BundleCode, 12);
    // A text that does not parse is logged and the field keeps its former value, here the 12 set
    // just before, rather than falling to 0.
    AdsConfigLoader::SetField(android, "BundleCode", "twelve");
    EXPECT_EQ(android.BundleCode, 12);
    EXPECT_TRUE(log.Contains("Failed to parse 'twelve' as an integer for field BundleCode"));
    AdsConfigIOS ios;
    AdsConfigLoader::SetField(ios, "BundleCode", "12");
    EXPECT_EQ(ios.BundleCode, "12");
    AdsConfigLoader::SetField(ios, "LowAppOpenID", "x");  // the iOS holder has none
    EXPECT_TRUE(log.Contains("Field LowAppOpenID not found in AdsConfig"));
}

// Spaces around the number and a single leading sign are accepted; spaces inside it, a fraction, a
// hex prefix or a second sign are not. 2147483647 is the largest int32_t, so one more gives no
// value instead of wrapping round.
TEST(IdsTextFile, IntegersAreWholeDecimalNumbers) {
    const std::pair<const char*, std::optional<int32_t>> cases[] = {
        {"1", 1},           {" -7 ", -7}, {"+3", 3},    {"2147483647", 2147483647},
        {"2147483648", {}}, {"1.0", {}},  {"", {}},     {"  ", {}},
        {"+-1", {}},        {"1 2", {}},  {"true", {}}, {"0x1", {}},
    };
    // Comparing optionals keeps "no number" apart from 0: an empty result equals only the {}
    // entries of the table.
    for (const auto& [text, value] : cases)
        EXPECT_EQ(TrevikAds::ParseInt32(text), value) << "'" << text << "'";
}

// Scalars are turned into text whatever their JSON type, so 1 becomes "1" and true becomes "true".
// A null member reads the same as a missing one.
TEST(RemoteIds, MembersAreReadAsTextAndAbsentOnesAreNone) {
    const Engine::Json node = Engine::Json::parse(
        R"({"BannerID": "b", "FirstAdMiss": 1, "50PercentAds": "1", "DisableInHouse": true,
            "InterstitialOrder": null})");
    const AdsConfigLoader::AdIdsData d = AdsConfigLoader::parseIDs(node);
    EXPECT_EQ(d.BannerID, "b");
    EXPECT_EQ(d.FirstAdMiss, "1");
    // The member has a leading underscore because a C++ name cannot begin with a digit; the JSON
    // key has none.
    EXPECT_EQ(d._50PercentAds, "1");
    EXPECT_EQ(d.DisableInHouse, "true");
    EXPECT_EQ(d.InterstitialOrder, std::nullopt);
    EXPECT_EQ(d.LowBanner, std::nullopt);
}

class RemoteFile : public AdsFixture {
protected:
    // StartAds only builds the components, and their start sequence begins with the next frame, so
    // two frames are stepped before a test applies its text.
    void SetUp() override {
        AdsFixture::SetUp();
        StartAds();
        Frames(2);
    }
    // The banner is put in quotes here, but firstAdMiss is pasted in as raw JSON: 0 makes a
    // number, "1" with its quotes a text, true a boolean. As extra follows that value directly, it
    // must begin with a comma.
    static std::string Element(const std::string& banner, const std::string& firstAdMiss,
                               const std::string& extra = "") {
        return R"({"BannerID": ")" + banner + R"(", "InterstitialOrder": "IM",
                  "RewardedOrder": "MAI", "DisableInHouse": 0, "50PercentAds": 1,
                  "FirstAdMiss": )" +
               firstAdMiss + extra + "}";
    }
};

TEST_F(RemoteFile, EveryElementIsAppliedAndTheLastOneWins) {
    // The second element gives FirstAdMiss as the text "1", which counts as the integer 1 and so
    // turns the rule on.
    ASSERT_TRUE(loader->ApplyRemoteText(R"({"Android": [)" + Element("first", "0") + "," +
                                        Element("second", "\"1\"") + "]}"));
    EXPECT_EQ(loader->adsConfigAndroid->BannerID, "second");
    EXPECT_EQ(loader->adsConfigAndroid->LowBanner, "");              // absent: an empty id
    EXPECT_EQ(loader->adsConfigAndroid->AppLovinSDKKey, "default");  // never from the file
    EXPECT_EQ(manager->InterstitalAdsOrder, "IM");
    ASSERT_EQ(manager->rewardedOrder.size(), 3u);
    EXPECT_EQ(manager->rewardedOrder[2].Character, u'I');
    EXPECT_EQ(manager->rewardedOrder[2].orderNumber, 3);
    EXPECT_TRUE(manager->ShowAds50Percent);
    EXPECT_TRUE(manager->FirstMissAd);
    EXPECT_FALSE(manager->Disable);
}

// The rules are read in a fixed order after the ids, and a bad one ends the whole pass: the second
// element is not applied either, which is why BannerID stays "first". What was set before the
// failing step is not rolled back.
TEST_F(RemoteFile, ANonIntegerRuleStopsTheElementAtThatStep) {
    Engine::LogCapture log;
    loader->ApplyRemoteText(R"({"Android": [)" + Element("first", "true") + "," +
                            Element("second", "1") + "]}");
    EXPECT_EQ(loader->adsConfigAndroid->BannerID, "first");  // before the failing step
    EXPECT_TRUE(manager->ShowAds50Percent);                  // step 8 ran
    EXPECT_FALSE(manager->FirstMissAd);                      // step 9 did not
    EXPECT_TRUE(log.Contains("\"FirstAdMiss\" is not an integer"));
}

TEST_F(RemoteFile, AbsentRuleKeysStopEarlier) {
    // "50PercentAds" is present and 1, but it is read after "DisableInHouse", so it never takes
    // effect.
    loader->ApplyRemoteText(R"({"Android": [{"BannerID": "x", "50PercentAds": 1}]})");
    EXPECT_EQ(loader->adsConfigAndroid->BannerID, "x");
    EXPECT_FALSE(manager->ShowAds50Percent);  // "DisableInHouse" is missing: step 7 ends it
}

TEST_F(RemoteFile, OnlyTheExactVersionDisablesAds) {
    const std::string version = Engine::Application::Version();
    const std::pair<std::string, bool> cases[] = {
        {version, true}, {version + " ", false}, {"V" + version, false}, {"9.9.9", false}};
    for (const auto& [disabled, expected] : cases) {
        // The cases share one loader, and the matching version in the first case leaves this
        // switch off, so it is set again by hand. Disable is not reset: the later cases also show
        // that a version that does not match writes it back to false.
        switches->CanShowBanner = true;
        loader->ApplyRemoteText(R"({"Android": [)" +
                                Element("b", "0", R"(, "DisableAdsVersion": ")" + disabled + "\"") +
                                "]}");
        EXPECT_EQ(manager->Disable, expected) << "'" << disabled << "'";
        EXPECT_EQ(switches->CanShowBanner, !expected) << "'" << disabled << "'";
    }
}

TEST_F(RemoteFile, WhatIsNotAConfigurationChangesNothing) {
    // In turn: text that does not parse, a root that is an array, an object without "Android", and
    // an "Android" that is an object instead of an array.
    for (const char* body : {"not json", "[]", R"({"iOS": []})", R"({"Android": {}})"}) {
        // Made anew for each body, so an error line from one body cannot satisfy the check for the
        // next.
        Engine::LogCapture log;
        EXPECT_FALSE(loader->ApplyRemoteText(body)) << body;
        EXPECT_TRUE(log.Contains("Error downloading JSON file: ")) << body;
        EXPECT_EQ(loader->adsConfigAndroid->BannerID, "default") << body;
    }
}

TEST_F(RemoteFile, ApplyingItResumesAPausedGame) {
    // The pause is set by hand with no ad or form on the screen, the case in which applying the
    // file may resume the game.
    Engine::Time::SetTimeScale(0);
    loader->ApplyRemoteText(R"({"Android": [)" + Element("b", "0") + "]}");
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
}

// A download that lands while an interstitial or the consent form is up (a slow network) must
// not set the game going under it: the dialogue would type on and the story walk on behind.
TEST_F(AdsFixture, ARemoteFileLandingUnderAnAdOrTheConsentFormLeavesTheGamePaused) {
    StartAndSettle();
    manager->ShowAds();
    // The headless ad stays up for 2 s in kAllFill, so after half a second it still covers the
    // game.
    Run(0.5f);
    ASSERT_EQ(With("shown").size(), 1u);
    ASSERT_EQ(Engine::Time::TimeScale(), 0.0f);
    loader->ApplyRemoteText(R"({"Android": [{"BannerID": "late", "InterstitialOrder": "AIM",
        "RewardedOrder": "IMA", "DisableInHouse": 0, "50PercentAds": 0, "FirstAdMiss": 0}]})");
    EXPECT_EQ(loader->adsConfigAndroid->BannerID, "late");
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f) << "the ad still has the screen";
    Run(4);  // the ad closes
    EXPECT_TRUE(Has(outcomes, "inter ADMOB closed"));
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);

    // The same under the privacy options form: its answer resumes the game, nothing before.
    consent->ShowPolicy();
    // The three rule keys are all given so that the element is not cut short at a missing one, as
    // it is in AbsentRuleKeysStopEarlier.
    loader->ApplyRemoteText(R"({"Android": [{"DisableInHouse": 0, "50PercentAds": 0,
        "FirstAdMiss": 0}]})");
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f) << "the consent form still has the screen";
    Run(10);
    EXPECT_TRUE(Has(outcomes, "consent - allowed"));
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
}

}  // namespace
}  // namespace AdsTest
