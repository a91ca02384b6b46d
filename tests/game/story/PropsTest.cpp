// The props the chapters change, as shipped: the bed's quilt, the present's lid and ribbons
// and the table's stew are parts of their models, and what a scene does to them (tint, move,
// hide, rename, animate) reaches the part of the model it means.

#include <string>
#include <vector>

#include "StoryFixture.h"
#include "platform/anim/Animator.h"
#include "platform/model/ModelAsset.h"
#include "platform/render/MeshRenderer.h"

using namespace Engine;

namespace {

// The name of the one model mesh a renderer draws, "" when it draws no model or several.
std::string DrawnPart(const MeshRenderer& r) {
    if (!r.Model() || r.ModelParts().size() != 1) return "";
    return r.Model()->path + "#" + r.Model()->meshes[r.ModelParts()[0].mesh].name;
}

Vec4 Hex(unsigned rgb) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, 1};
}

class PropsTest : public GameTest::StoryFixture {
protected:
    // The child `name` of the scene's object `parent` (the first of that name).
    SceneObject& Part(const std::string& parent, const std::string& path) {
        Transform* t = Object(parent)->GetTransform().Find(path);
        if (!t) throw std::runtime_error("no " + path + " under " + parent);
        return t->Owner();
    }
    const MeshRenderer& Drawn(const std::string& parent, const std::string& path) {
        auto* r = Part(parent, path).GetComponent<MeshRenderer>();
        if (!r) throw std::runtime_error(parent + "/" + path + " draws nothing");
        return *r;
    }
};

TEST_F(PropsTest, EachBedsQuiltIsTheModelsQuiltInTheColourItsSceneGivesIt) {
    struct Case {
        const char* scene;
        unsigned quilt;
    };
    // Chapter 6's grey differs from the template's blue, so a tint that fails to reach the
    // model's quilt shows as the wrong colour, not as the right one by chance.
    for (const Case& c : std::vector<Case>{
             {"GameScene1", 0x2F4A7A}, {"GameScene2", 0x2F4A7A}, {"GameScene6", 0x6A6A70}}) {
        SCOPED_TRACE(c.scene);
        LoadChapter(c.scene);
        const MeshRenderer& quilt = Drawn("Bed", "Blanket");
        EXPECT_EQ(DrawnPart(quilt), "models/Bed.glb#Blanket");
        const Vec4 want = Hex(c.quilt);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(quilt.EffectiveMaterial().color[i], want[i], 1e-3f);
        for (const char* part : {"Frame", "Mattress", "Pillow"})
            EXPECT_EQ(DrawnPart(Drawn("Bed", part)), std::string("models/Bed.glb#") + part);
    }
}

TEST_F(PropsTest, APresentsLidAndRibbonsAreTheModelsAndDoWhatTheirSceneSays) {
    LoadChapter("GameScene6");
    EXPECT_FALSE(Part("PresentBox", "Lid").ActiveSelf()) << "chapter 6's present stands open";
    EXPECT_EQ(DrawnPart(Drawn("PresentBox", "Box")), "models/Present.glb#Box");

    LoadChapter("GameScene9");
    SceneObject& lid = Part("OpenedPresent", "Lid");
    EXPECT_EQ(DrawnPart(*lid.GetComponent<MeshRenderer>()), "models/Present.glb#Lid");
    EXPECT_NEAR(lid.GetTransform().LocalPosition().x, 0.32f, 1e-5f) << "the lid lies beside it";
    EXPECT_NEAR(lid.GetTransform().LocalPosition().y, 0.03f, 1e-5f);
    EXPECT_FALSE(Part("OpenedPresent", "RibbonAcross").ActiveSelf());
    EXPECT_TRUE(Part("OpenedPresent", "RibbonAlong").ActiveSelf());
    for (const char* ribbon : {"RibbonAcross", "RibbonAlong", "BowLeft", "BowRight"})
        EXPECT_FALSE(Part("PellaBox", ribbon).ActiveSelf()) << ribbon;
    EXPECT_TRUE(Part("PellaBox", "Lid").ActiveSelf());
}

TEST_F(PropsTest, OpeningThePresentUntiesItsRibbonAndLiftsTheModelsLid) {
    LoadChapter("GameScene2");
    SceneObject& lid = Part("PresentBox", "Lid");
    const float shutY = lid.GetTransform().LocalPosition().y;
    EXPECT_NEAR(shutY, 0.315f, 1e-4f) << "shut, the lid sits on the box";
    for (const char* part : {"RibbonAcross", "RibbonAlong", "BowLeft", "BowRight"})
        EXPECT_EQ(DrawnPart(Drawn("PresentBox", part)), std::string("models/Present.glb#") + part);

    Object("PresentBox")->GetComponent<Animator>()->Play("Open");
    Frames(30);  // half a second: the ribbon is off, the lid on its way up
    for (const char* part : {"RibbonAcross", "RibbonAlong", "BowLeft", "BowRight"})
        EXPECT_FALSE(Part("PresentBox", part).ActiveSelf()) << part;
    EXPECT_GT(lid.GetTransform().LocalPosition().y, shutY + 0.05f);
    EXPECT_TRUE(Part("PresentBox", "BoxInside").ActiveSelf());
}

TEST_F(PropsTest, TheTablesStewIsTheMealsFoodBesideItsPlate) {
    LoadChapter("GameScene2");
    SceneObject& stew = *Object("TableStew");
    EXPECT_EQ(DrawnPart(*stew.GetComponent<MeshRenderer>()), "models/Meal.glb#Stew");
    Transform* plate = stew.GetTransform().Parent()->Find("Plate");
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(DrawnPart(*plate->Owner().GetComponent<MeshRenderer>()), "models/Meal.glb#Plate");
}

}  // namespace
