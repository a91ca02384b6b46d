/*
 * Keeps a scene's current hint and moves it between set, revealed and cleared. The scene's
 * component hands its list to the manager through a shared pointer, so both work on the same
 * entries and indicators. Other code picks an entry by id; SetHint clears the old hint before
 * announcing the new one, and static events tell listeners of each change. Methods that take an id
 * check it against the list before they index it.
 */
#include "game/player/GameHints.h"

#include "game/dialogue/LocalizedText.h"
#include "game/dialogue/UiText.h"
#include "game/player/GameControlManager.h"

namespace Dusklore {

std::string GameHintData::Shown() const {
    return key.empty() ? hint : UiText::Get(key);
}

void GameHints::Awake() {
    if (auto* manager = GameHintManager::Instance()) manager->m_CurrentHintList = m_Hints;
}

void GameHintManager::Awake() {
    Singleton::Awake();
    ResetHint();
}

void GameHintManager::ResetHint() {
    // The hint id and the button are left alone, so a press after a clear still reveals the last
    // hint set.
    if (HintContainer) HintContainer->Owner().SetActive(false);
    for (auto& entry : *m_CurrentHintList) {
        if (entry.m_Indicator) entry.m_Indicator->SetActive(false);
    }
    hintReset.Invoke();
}

std::string GameHintManager::HintText(int id) const {
    if (id < 0 || id >= static_cast<int>(m_CurrentHintList->size())) return "";
    return (*m_CurrentHintList)[id].Shown();
}

void GameHintManager::ShowHintText(Engine::TextLabel& label, int id) const {
    if (id < 0 || id >= static_cast<int>(m_CurrentHintList->size())) return;
    const GameHintData& entry = (*m_CurrentHintList)[id];
    if (entry.key.empty())
        label.SetText(entry.hint);
    else
        LocalizedText::Show(label, entry.key);
}

void GameHintManager::SetHint(int id) {
    ResetHint();
    // The id is stored and announced even when it is outside the list: with 3 entries, id 3
    // reaches hintSet with an empty text.
    _currentHintID = id;
    hintSet.Invoke(id, id >= 0 && id < static_cast<int>(m_CurrentHintList->size())
                           ? (*m_CurrentHintList)[id].hint
                           : "");
    m_HintButton->Owner().SetActive(true);
    // Ids come from the chapter tables and stay within the scene's list; one outside it only
    // skips the analytics event.
    if (id < 0 || id >= static_cast<int>(m_CurrentHintList->size())) return;
    if (auto* hud = GameControlManager::Instance()) hud->Analytics((*m_CurrentHintList)[id].hint);
}

void GameHintManager::ShowHintRewarded() {
    if (auto* hud = GameControlManager::Instance()) hud->RewardedAds();
    HintContainer->Owner().SetActive(true);
    hintRevealed.Invoke();
    if (_currentHintID < 0 || _currentHintID >= static_cast<int>(m_CurrentHintList->size())) return;
    const GameHintData& entry = (*m_CurrentHintList)[_currentHintID];
    ShowHintText(*m_HintText, _currentHintID);
    if (entry.m_Indicator) entry.m_Indicator->SetActive(true);
    m_HintButton->Owner().SetActive(false);
}

void GameHintManager::CloseIndicator(int id) {
    if (id < 0 || id >= static_cast<int>(m_CurrentHintList->size())) return;
    if (auto& indicator = (*m_CurrentHintList)[id].m_Indicator) indicator->SetActive(false);
}

void SingleGameHintCall::SetHint(int id) {
    if (Used) return;
    // Marked before the manager is looked up, so the single call is spent even when there is no
    // manager.
    Used = true;
    if (auto* manager = GameHintManager::Instance()) manager->SetHint(id);
}

}  // namespace Dusklore
