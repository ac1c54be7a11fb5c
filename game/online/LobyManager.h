// LobyManager: the online lobby ("LobyScene"). It connects to the room service (or finds it still
// connected after a run), shows the connection, the players online and the coins, lets the player
// change the nickname the others see, and puts the player into a room: a random room of the player's
// difficulty class, then any random room, then a room of its own. Once in a room it has the service
// load the room scene for the whole room. The scene builder (game/scenes/lobyScene.cpp) sets the fields.
#pragma once

#include <string>

#include "engine/Engine.h"
#include "game/core/EngineFwd.h"
#include "platform/RoomService.h"

namespace platform {
class SettingsStore;
}

namespace game {

class LanguageScript3;

class LobyManager : public engine::SceneSingleton<LobyManager>, public platform::RoomListener {
public:
    static constexpr const char* kGameVersion = "1";
    static constexpr const char* kSlojn = "slojn";  // the room property: the creator's class
    static constexpr int kMaxPlayers = 5;
    // The store key of the lobby's bot switch: 1 (the default) lets the server bring bot pilots.
    static constexpr const char* kOnlineBots = "onlineBots";

    // --- set by the scene
    engine::UIText* connect = nullptr;
    engine::UIText* countPlaers = nullptr;
    engine::UIText* tCoins = nullptr;
    engine::UIButton* butStart = nullptr;
    engine::AudioSource* audioClick = nullptr;
    std::string clickClip;
    engine::UIInputField* vvod = nullptr;
    engine::UIImage* botsSwitch = nullptr;
    LanguageScript3* lang = nullptr;

    // --- state
    int popitka = 0;
    bool connected = false;
    std::string nickname;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;
    void onDestroy() override;
    void dumpState(engine::StateDump& out) const override;

    // --- the lobby's controls
    void JoinRoom();
    void cancel();
    void inputNick();
    // The bot switch: stored, and said to the server by connecting again (the hello carries it).
    void toggleBots();
    bool wantsBots() const;

    void CreateRoom();
    // The difficulty class 0..3 from the upgrade levels of the current model.
    int getSlojn() const;
    // The class of an upgrade sum: strictly above 10, 28 and 48 are classes 1, 2 and 3.
    static int slojnOfSum(int sum);

    // --- the service's callbacks
    void onConnectedToMaster() override;
    void onDisconnected() override;
    void onJoinedRoom() override;
    void onLeftRoom() override;
    void onJoinRandomFailed(int code, const std::string& message) override;
    void onCreateRoomFailed(int code, const std::string& message) override;
    void onLoadScene(const std::string& scene) override;

private:
    platform::SettingsStore* store() const;
    void status(const std::string& text);
    void setStartUsable(bool on);
    void showBots();
    void setConnected();
    bool alreadyInRoom() const;

    platform::RoomService* service_ = nullptr;
    bool isInstance_ = false;
};

}  // namespace game
