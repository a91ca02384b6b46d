// Searches by type answer from a kept list; these check that the answers follow every change
// to the scene a search can see, whatever was asked before.

#include "CoreFixture.h"

using namespace Engine;
using CoreTest::CoreFixture;
using CoreTest::Recorder;

namespace {

class Marker : public Component {};
class SubRecorder : public Recorder {};

using FindByTypeTest = CoreFixture;

std::vector<std::string> Names(const std::vector<Recorder*>& found) {
    std::vector<std::string> names;
    for (Recorder* r : found) names.push_back(r->Owner().name);
    return names;
}

TEST_F(FindByTypeTest, AnswersFollowAddsRemovalsActivationAndKeptObjects) {
    SceneObject& a = runtime->CreateObject("a");
    a.AddComponent<Recorder>();
    SceneObject& b = runtime->CreateObject("b");
    b.AddComponent<Marker>();
    EXPECT_EQ(Names(runtime->FindObjectsOfType<Recorder>()), std::vector<std::string>{"a"});

    // A component added later, of a derived class, is found in object order.
    b.AddComponent<SubRecorder>();
    EXPECT_EQ(Names(runtime->FindObjectsOfType<Recorder>()), (std::vector<std::string>{"a", "b"}));

    // Hiding changes no structure, yet the hidden one is no longer an answer.
    a.SetActive(false);
    EXPECT_EQ(runtime->FindObjectOfType<Recorder>(), b.GetComponent<Recorder>());
    a.SetActive(true);

    // Marked for destruction: gone from the answers at once, before the frame ends.
    runtime->Destroy(b.GetComponent<SubRecorder>());
    EXPECT_EQ(Names(runtime->FindObjectsOfType<Recorder>()), std::vector<std::string>{"a"});
    runtime->StepFrames(1);
    EXPECT_EQ(Names(runtime->FindObjectsOfType<Recorder>()), std::vector<std::string>{"a"});
    EXPECT_NE(runtime->FindObjectOfType<Marker>(), nullptr);

    // Kept objects are found after the loaded scene's; an object destroyed is gone.
    SceneObject& kept = runtime->CreateObject("kept");
    kept.AddComponent<Recorder>();
    runtime->KeepAcrossLoads(kept);
    SceneObject& c = runtime->CreateObject("c");
    c.AddComponent<Recorder>();
    EXPECT_EQ(Names(runtime->FindObjectsOfType<Recorder>()),
              (std::vector<std::string>{"a", "c", "kept"}));
    runtime->Destroy(&a);
    runtime->StepFrames(1);
    EXPECT_EQ(Names(runtime->FindObjectsOfType<Recorder>()),
              (std::vector<std::string>{"c", "kept"}));
}

}  // namespace
