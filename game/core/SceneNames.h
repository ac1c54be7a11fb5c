// The name of every scene of the game, in one place: scenes change only by loading one of these.
#pragma once

namespace game {

inline constexpr const char* kStartScene = "startScene";           // the menu
inline constexpr const char* kSoloScene = "SAmpleScene";           // the solo run
inline constexpr const char* kGonkiLobbyScene = "LobyGonkiScene";  // the race lobby
inline constexpr const char* kGonkiScene = "GonkiScene";           // the race
inline constexpr const char* kOnlineLobbyScene = "LobyScene";      // the online lobby
inline constexpr const char* kOnlineScene = "OnlineScene";         // the online room
inline constexpr const char* kGalleryScene = "gallery";            // every model, effect and UI element

}  // namespace game
