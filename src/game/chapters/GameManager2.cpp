/*
 * Runs the second chapter as a table of 24 story events, 0 to 23, each started by one TriggerEvent
 * call. Short rows act at once; longer ones start a routine that locks something, plays an
 * animation, waits and often talks, and then opens the next interactable and sets the next hint.
 * TriggerEvent is not told which object called it, so the interactable flags keep the story in
 * step: an object is switched off once used and the next is switched on only when its row is due.
 */
#include "game/chapters/GameManager2.h"

#include "game/framework/SfxManager.h"
#include "game/menus/Options.h"
#include "game/world/InteractObject.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/PostProcessVolume.h"

namespace Dusklore {

void GameManager2::Start() {
    // The base saves the chapter as the place to resume. Hint 0 is set here, not after the three
    // seconds Unlock waits.
    GameManager::Start();
    StartRoutine(Unlock());
    SetHint(0);
}

// The volume's current profile is the only state: the first call puts profile2 on, and a call that
// finds it already there goes to the options' filter instead.
void GameManager2::ChangePp() {
    if (volume->Profile() == profile2)
        options->UpdateFilter();
    else
        volume->SetProfile(profile2);
}

// Rows that start a routine or a dialogue return at once, so eventIndex has already moved on while
// they play out. TriggerEvent has cleared the hint by then, so a row that sets none leaves none.
void GameManager2::RunEvent(int index) {
    switch (index) {
        case 0:
            box->interactable = false;
            // This lock outlasts the dialogue: it holds through Doll, whose last callback calls
            // UnlockAll.
            Player().LockMovement();
            Talk(21, 22, [](GameManager2& c) { c.StartRoutine(c.Doll()); });
            break;
        case 1:
            // The captured this is used only from Talk's callback, which first checks that the
            // script still exists. Reopening the same closet here lets it raise event 2, which
            // opens the door instead.
            StartRoutine(StuckCloset(35, 36, [this] {
                closet->interactable = true;
                SetHint(2);
            }));
            break;
        case 2:
            StartRoutine(StuckCloset(37, 43, [this] {
                door->interactable = true;
                SetHint(3);
            }));
            break;
        case 3:
            dollChair->SetActive(true);
            chair->interactable = false;
            break;
        case 4:
            DestroyObject(&food->Owner());
            Player().AddItem("Meal");
            break;
        case 5:
            StartRoutine(Warming());
            break;
        case 6:
            foodTable->Owner().SetActive(true);
            table->interactable = false;
            break;
        case 7:
            Player().LockAll();
            PlayCutscene("Scene3");
            break;
        case 8:
            PauseForDialogue(45, 48);
            break;
        case 9:
            PauseForDialogue(49, 50);
            break;
        case 10:
            foodTable->interactable = false;
            director->Pause();
            Talk(51, 57, [](GameManager2& c) {
                c.doorP->interactable = true;
                c.HandBack(11);
            });
            break;
        case 11:
            DestroyObject(dollChair.Get());
            dollBed->interactable = false;
            Player().LockMovement();
            Talk(58, 72, [](GameManager2& c) {
                Player().UnlockAll();
                c.closet->interactable = true;
                c.dollCloset->SetActive(true);
                c.SetHint(12);
            });
            break;
        case 12:
            StartRoutine(StuckCloset(73, 74, [this] {
                dollCloset2->SetActive(true);
                // The bed goes only now, since event 11 still had to switch off its interactable.
                DestroyObject(&dollBed->Owner());
                SetHint(13);
            }));
            break;
        case 13:
            Player().LockMovement();
            Talk(75, 77, [](GameManager2& c) {
                Player().UnlockAll();
                c.closetParent->interactable = true;
                DestroyObject(c.dollCloset.Get());
                // The same hint as event 12 set, given again because TriggerEvent cleared it.
                c.SetHint(13);
            });
            break;
        case 14:
            StartRoutine(OpenParentsCloset());
            break;
        case 15:
            DestroyObject(&radio1->Owner());
            Player().AddItem("Radio");
            radioHolder->interactable = true;
            break;
        case 16:
            DestroyObject(&radioHolder->Owner());
            radio2->Owner().SetActive(true);
            // Movement stays locked from here until ClosetVoid ends. Events 17 to 22 alternate
            // between radio2 and closetParent, and the player does both from the stand.
            Player().LockMovement();
            Talk(82, 83, [](GameManager2& c) {
                if (Engine::SceneObject* player = Engine::Runtime::Current().Find("Player")) {
                    player->GetTransform().SetPosition(kRadioStand);
                    // Placed at the stand, the body stays there: with movement locked nothing
                    // else would stop a slide it brought along, and the frictionless capsule
                    // would carry it out of reach of the radio.
                    if (auto* body = player->GetComponent<Engine::Rigidbody>())
                        body->SetVelocity({0, 0, 0});
                }
                Player().InteractDistance(kRadioReach);
                c.radio2->interactable = true;
                c.SetHint(16);
            });
            break;
        case 17:
            StartRoutine(Tune("Forest"));
            break;
        case 18:
            StartRoutine(ClosetForest());
            break;
        case 19:
            StartRoutine(Tune("Wave"));
            break;
        case 20:
            StartRoutine(ClosetWave());
            break;
        case 21:
            StartRoutine(Tune("WindCloset"));
            break;
        case 22:
            StartRoutine(ClosetVoid());
            break;
        case 23:
            // Ends the chapter. The callback holds its own handle to the radio, still looping
            // WindCloset from event 21. Scene3 here names the next chapter's scene, while in event
            // 7 it names a timeline.
            StartRoutine(StepIntoCloset(
                black, [source = radioSource] { source->Stop(); }, "Scene3"));
            break;
        default:
            break;
    }
}

Engine::Routine GameManager2::Unlock() {
    Player().LockAll();
    co_await Engine::WaitSeconds(3);
    Player().UnlockAll();
    Player().ArrangePlayer();
}

Engine::Routine GameManager2::Doll() {
    Player().AddItem("Doll");
    DestroyObject(dollInTheBox.Get());
    co_await Engine::WaitSeconds(3);
    Talk(23, 34, [](GameManager2& c) {
        Player().UnlockAll();
        c.closet->interactable = true;
        c.SetHint(1);
    });
}

// Shared by events 1, 2 and 12. The closet is left switched off, so a caller that wants it used
// again must say so in then, as event 1 does. Taking then by value keeps it alive across the wait.
Engine::Routine GameManager2::StuckCloset(int from, int to, std::function<void()> then) {
    closet->interactable = false;
    Player().LockAll();
    closetAnim->Play("Stuck");
    co_await Engine::WaitSeconds(2.4f);
    Talk(from, to, [then = std::move(then)](GameManager2&) {
        Player().UnlockAll();
        then();
    });
}

// The player is not locked during the six seconds; switching the stove off first keeps it from
// raising another event meanwhile.
Engine::Routine GameManager2::Warming() {
    stove->interactable = false;
    stoveAnim->Play("On");
    co_await Engine::WaitSeconds(6);
    Player().AddItem("Meal");
    table->interactable = true;
    SetHint(9);
}

Engine::Routine GameManager2::OpenParentsCloset() {
    closetParent->interactable = false;
    Player().LockMovement();
    Player().LockInteract();
    closetAnim2->Play("Open");
    co_await Engine::WaitSeconds(2);
    Talk(78, 81, [](GameManager2& c) {
        Player().UnlockAll();
        c.radio1->interactable = true;
        c.SetHint(14);
    });
}

// One half of the radio and closet loop: the radio switches itself off and opens the closet, and
// the closet routines do the reverse. The channel is a copy because the caller's temporary string
// is gone before the wait ends.
Engine::Routine GameManager2::Tune(std::string channel) {
    radio2->interactable = false;
    radioSource->PlaySound("Noise");
    co_await Engine::WaitSeconds(3);
    radioSource->PlaySoundLoop(channel);
    closetParent->interactable = true;
    SetHint(13);
}

Engine::Routine GameManager2::ClosetForest() {
    closetParent->interactable = false;
    closetAnim2->Play("Forest");
    co_await Engine::WaitSeconds(3);
    Talk(84, 84, [](GameManager2& c) {
        c.radio2->interactable = true;
        c.SetHint(16);
    });
}

// Unlike the forest, this one silences the radio and has no lines, so the radio reopens straight
// after the wait.
Engine::Routine GameManager2::ClosetWave() {
    closetParent->interactable = false;
    closetAnim2->Play("Wave");
    radioSource->Stop();
    co_await Engine::WaitSeconds(6);
    radio2->interactable = true;
    SetHint(16);
}

Engine::Routine GameManager2::ClosetVoid() {
    closetParent->interactable = false;
    closetAnim2->Play("Void");
    co_await Engine::WaitSeconds(3);
    Talk(85, 86, [](GameManager2& c) {
        c.radio2->interactable = false;
        Player().UnlockAll();
        // Opened once more, now for event 23, which leaves the chapter.
        c.closetParent->interactable = true;
        c.SetHint(17);
    });
}

}  // namespace Dusklore
