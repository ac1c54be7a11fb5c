// The menu's garage (the stage, the models' rows, the upgrades and their confirmations) and shop.
#pragma once

namespace game {

class LanguageScript;
class MenuLook;
class StartManager;
class UiBuilder;

namespace menuscene {

void buildGarage(UiBuilder& b, const MenuLook& look, StartManager& sm, LanguageScript& lv);
void buildShop(UiBuilder& b, const MenuLook& look, StartManager& sm, LanguageScript& lv);

}  // namespace menuscene
}  // namespace game
