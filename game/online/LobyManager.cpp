// The online lobby's rules: the scene start in its order, the connection callbacks, the three steps of
// matchmaking and the lobby's controls.
#include "game/online/LobyManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/Audio.h"
#include "engine/StateDump.h"
#include "engine/Ui.h"
#include "game/core/PrefsKeys.h"
#include "game/core/SceneNames.h"
#include "game/core/SputnikModels.h"
#include "game/online/LanguageScript3.h"
#include "platform/SettingsStore.h"

namespace game {

namespace {
// The bot switch's colours: the lobby's green when on, its grey when off.
constexpr engine::Vec4 kBotsOn{0.2f, 0.7f, 0.38f, 1.0f};
constexpr engine::Vec4 kBotsOff{0.3f, 0.35f, 0.47f, 1.0f};
}  // namespace

// ------------------------------------------------------------------------------------------ lifecycle

void LobyManager::awake() {
    isInstance_ = claimInstance();
    if (!isInstance_) return;
    // The time scale is left alone: after a run the lobby inherits the room's slow motion.
    service_ = engine().service<platform::RoomService>();
    if (service_) service_->addListener(this);
}

void LobyManager::onDestroy() {
    if (!isInstance_) return;
    // Only while the engine still has it: at the end of the program the service may be gone first.
    if (service_ && service_ == engine().service<platform::RoomService>()) service_->removeListener(this);
    releaseInstance();
}

void LobyManager::start() {
    if (!isInstance_) return;
    platform::SettingsStore* s = store();

    // 1-2. The nickname, made up on the first visit.
    nickname = PrefsKeys::readNickname(s, engine());
    if (vvod) vvod->text = nickname;

    // 3-4. The connection as it stands: back from a run it is still up.
    if (service_ && service_->isConnected()) {
        setConnected();
    } else {
        if (lang) status(lang->get(lang->disabled));
        if (service_) {
            service_->setNickname(nickname);
            service_->setWantsBots(wantsBots());
            service_->setAutomaticallySyncScene(true);
            service_->setGameVersion(kGameVersion);
            service_->connectUsingSettings();
        } else {
            engine().log().warning("lobby: no room service: the online mode is unavailable");
        }
    }

    // 5. Coins.
    int coins = 0;
    if (s && s->hasKey(PrefsKeys::kCoins))
        coins = std::clamp(s->getInt(PrefsKeys::kCoins), 0, std::numeric_limits<std::int32_t>::max());
    if (tCoins) tCoins->text = std::to_string(coins);
    showBots();
}

void LobyManager::fixedUpdate() {
    if (!isInstance_) return;
    if (countPlaers) countPlaers->text = std::to_string(service_ ? service_->countOfPlayers() : 0) + "+";
}

void LobyManager::update() {
    if (!isInstance_) return;
    // The platform's back key (Escape on the desktop), read every frame so a press is neither lost nor
    // taken twice.
    if (engine().input().getKeyUp(engine::Key::Back)) cancel();
}

void LobyManager::dumpState(engine::StateDump& out) const {
    out.add("nickname", nickname);
    out.add("connected", connected);
    out.add("popitka", popitka);
}

// ------------------------------------------------------------------------------------------ class

int LobyManager::slojnOfSum(int sum) {
    if (sum > 48) return 3;
    if (sum > 28) return 2;
    if (sum > 10) return 1;
    return 0;
}

int LobyManager::getSlojn() const {
    const platform::SettingsStore* s = store();
    if (!s) return 0;
    const auto log = [this](const std::string& line) { engine().log().warning(line); };
    const int n = PrefsKeys::readTipeSputnik(*s, log);
    int sum = 0;
    for (int r = 0; r < SputnikModels::kRespectCount; ++r) sum += PrefsKeys::readLevel(*s, r, n, log);
    return slojnOfSum(sum);
}

// ------------------------------------------------------------------------------------------ matchmaking

void LobyManager::JoinRoom() {
    if (!connected || !service_) return;
    if (lang) status(lang->get(lang->search));
    if (popitka == 0) {
        if (audioClick && !clickClip.empty()) audioClick->playOneShot(clickClip);
        service_->joinRandomRoom({{kSlojn, getSlojn()}}, kMaxPlayers);
    } else {
        service_->joinRandomRoom();
    }
}

void LobyManager::onJoinRandomFailed(int /*code*/, const std::string& /*message*/) {
    if (alreadyInRoom()) return;
    const int before = popitka++;
    if (before == 0)
        JoinRoom();
    else
        CreateRoom();
}

void LobyManager::CreateRoom() {
    if (!service_) return;
    platform::RoomOptions options;
    options.isVisible = true;
    options.isOpen = true;
    options.maxPlayers = kMaxPlayers;
    options.customProperties = {{kSlojn, getSlojn()}};
    service_->createRoom(options);
}

void LobyManager::onCreateRoomFailed(int /*code*/, const std::string& /*message*/) {
    if (alreadyInRoom()) return;
    if (lang) status(lang->get(lang->erore));
    engine().loadScene(kStartScene);
}

void LobyManager::onJoinedRoom() {
    if (!service_) return;
    // For the whole room; this client goes at once, whether or not the service echoes the load here.
    service_->loadLevel(kOnlineScene);
    if (engine().hasScene(kOnlineScene)) engine().loadScene(kOnlineScene);
}

void LobyManager::onLoadScene(const std::string& scene) {
    // A room only ever loads its own scene: a name from the wire does not pick another one.
    if (scene != kOnlineScene) {
        engine().log().warning("lobby: the room asked for scene \"" + scene + "\": ignored");
        return;
    }
    if (engine().hasScene(scene)) engine().loadScene(scene);
}

void LobyManager::onLeftRoom() {
    if (lang) status(lang->get(lang->goGame));
}

// ------------------------------------------------------------------------------------------ connection

void LobyManager::onConnectedToMaster() {
    setConnected();
}

void LobyManager::onDisconnected() {
    if (lang) status(lang->get(lang->disabled));
    connected = false;
    setStartUsable(false);
}

void LobyManager::setConnected() {
    connected = true;
    if (lang) status(lang->get(lang->connected));
    setStartUsable(true);
}

// ------------------------------------------------------------------------------------------ controls

void LobyManager::cancel() {
    if (audioClick && !clickClip.empty()) audioClick->playOneShot(clickClip);
    engine().loadScene(kStartScene);
}

void LobyManager::inputNick() {
    if (!vvod) return;
    // Taken as typed: the others see exactly this name.
    nickname = vvod->text;
    if (platform::SettingsStore* s = store()) s->setString(PrefsKeys::kNickname, nickname);
    if (service_) service_->setNickname(nickname);
}

bool LobyManager::wantsBots() const {
    platform::SettingsStore* s = store();
    return !s || !s->hasKey(kOnlineBots) || s->getInt(kOnlineBots) != 0;
}

void LobyManager::toggleBots() {
    if (audioClick && !clickClip.empty()) audioClick->playOneShot(clickClip);
    const bool on = !wantsBots();
    if (platform::SettingsStore* s = store()) s->setInt(kOnlineBots, on ? 1 : 0);
    showBots();
    if (!service_) return;
    service_->setWantsBots(on);
    // Outside a room the connection is cheap to make again; inside one the next connection says it.
    if (service_->isConnected() && !service_->inRoom()) {
        service_->disconnect();
        service_->connectUsingSettings();
    }
}

void LobyManager::showBots() {
    if (botsSwitch) botsSwitch->color = wantsBots() ? kBotsOn : kBotsOff;
}

// ------------------------------------------------------------------------------------------ shared

bool LobyManager::alreadyInRoom() const {
    // START pressed again during a search sends more requests; once one of them has found a room, the
    // others' failures are stale. Without this a double tap could leave for the menu with a seat held.
    if (!service_ || !service_->inRoom()) return false;
    engine().log().info("lobby: a matchmaking answer after the room was found: ignored");
    return true;
}

platform::SettingsStore* LobyManager::store() const {
    return engine().service<platform::SettingsStore>();
}

void LobyManager::status(const std::string& text) {
    if (connect) connect->text = text;
}

void LobyManager::setStartUsable(bool on) {
    if (butStart) butStart->interactable = on;
}

}  // namespace game
