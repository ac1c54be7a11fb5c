// The gallery: every model, effect, sprite and UI element of the game on one page, with an English
// and a Russian line of text, to check how things look (and for the window's screenshot test).
#pragma once

namespace engine {
class Engine;
}

namespace game {

// Where the Russian line ("russianLine") stands, in canvas units of the 1280 × 720 reference
// (x, y from the top left, width, height); at a 1280 × 720 window these are pixels.
struct GalleryRect {
    float x, y, w, h;
};
inline constexpr GalleryRect kGalleryRussianLine{32, 150, 328, 60};
inline constexpr char kGalleryRussianText[] = "Собирай монеты с горящих станций";
inline constexpr char kGalleryEnglishText[] = "Collect coins from lit stations";

void buildGalleryScene(engine::Engine& engine);

}  // namespace game
