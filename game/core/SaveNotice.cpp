/*
 * Warns the player while the settings store holds values it could not save, and keeps asking it to
 * write them. A static check, run from outside each frame, builds the notice at the first unsaved
 * value. From then on the notice's own update retries at intervals and shows or hides its line by
 * the store's unsaved count, which is the only state the two share.
 */
#include "game/core/SaveNotice.h"

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "game/core/PrefsKeys.h"
#include "game/core/TextTable.h"
#include "platform/SettingsStore.h"
#include "platform/SystemServices.h"

namespace game {

namespace {

// The player's language without storing one: a store that cannot save must not be asked to.
int language(const engine::Engine& engine, const platform::SettingsStore& store) {
    if (store.hasKey(PrefsKeys::kLang)) return TextTable::clampLang(store.getInt(PrefsKeys::kLang));
    // With no stored choice, a Russian system gets Russian; any other language, or no system
    // service, gets English.
    const auto* system = engine.service<platform::SystemServices>();
    return system && system->systemLanguage() == TextTable::kRussian ? TextTable::kRussian
                                                                     : TextTable::kEnglish;
}

}  // namespace

void SaveNotice::watch(engine::Engine& engine) {
    auto* store = engine.service<platform::SettingsStore>();
    // Looking the object up by name keeps this per-frame call from building a second notice.
    if (!store || store->unsavedCount() == 0 || engine.find(kObjectName)) return;

    // Its own canvas above every scene's, kept across scene loads.
    auto& root = engine.createObject(kObjectName);
    root.addComponent<engine::UICanvas>().sortOrder = 1000;
    root.addComponent<engine::UIRect>().setStretch();
    auto& notice = root.addComponent<SaveNotice>();
    engine.dontDestroyOnLoad(root);

    auto& line = engine.createObject("saveNoticeLine", "", &root);
    auto& rect = line.addComponent<engine::UIRect>();
    rect.anchorMin = {0.5f, 0.0f};
    rect.anchorMax = {0.5f, 0.0f};
    rect.pivot = {0.5f, 0.0f};
    rect.anchoredPosition = {0, 8};
    rect.sizeDelta = {760, 44};
    auto& backing = line.addComponent<engine::UIImage>();
    backing.color = {0.55f, 0.08f, 0.08f, 0.85f};
    backing.cornerRadius = 10;
    backing.raycastTarget = false;  // a notice, not a control: taps go through to the game

    auto& label = engine.createObject("saveNoticeText", "", &line);
    label.addComponent<engine::UIRect>().setStretch(12, 0, 12, 0);
    auto& text = label.addComponent<engine::UIText>();
    text.text =
        TextTable::pick(TextTable::instance().pair("SaveNotice", "unsaved"), language(engine, *store));
    text.fontSize = 22;
    // Until this is set, update returns early.
    notice.line = &line;
}

void SaveNotice::update() {
    auto* store = engine().service<platform::SettingsStore>();
    if (!store || !line) return;
    // The countdown moves only while something is unsaved, because && skips the decrement
    // otherwise. From 120, the 120th such frame retries and starts the count again.
    if (store->unsavedCount() > 0 && --framesToRetry_ <= 0) {
        framesToRetry_ = kRetryFrames;
        store->retryUnsaved();
    }
    // The count is read again after the retry, so a successful write hides the line in the same
    // frame. Only the child is switched; the root stays and can show it for a later failure.
    line->setActive(store->unsavedCount() > 0);
}

}  // namespace game
