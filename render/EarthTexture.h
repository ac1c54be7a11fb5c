// The globe's picture: Debian's xplanet Earth (equirectangular, loaded with SDL2_image) with the night
// lights' brightness in its alpha when they are present, or a procedural Earth for machines without
// the package.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>

#include "render/Image.h"

namespace render {

class EarthTexture {
public:
    static constexpr const char* kDayPath = "/usr/share/xplanet/images/earth.jpg";
    static constexpr const char* kNightPath = "/usr/share/xplanet/images/night.jpg";

    // Any picture file SDL2_image reads, as RGBA. False with a reason when it cannot be read.
    static bool load(const std::string& path, Image& out, std::string& error);
    // Blue oceans, green and brown continents and white poles from noise on the sphere, so the
    // picture has no seam at the date line and no pinch at the poles.
    static Image procedural(int width, int height, std::uint32_t seed = 7);
    // The Earth from kDayPath, or the procedural one (fromFile tells which), with the brightness of
    // kNightPath's lights in alpha (0 without them): the globe reads day and night in one fetch. Needs
    // IMG_Init(IMG_INIT_JPG) done first; then it may run on any thread.
    static Image globe(bool& fromFile);
    // The lights' colour: their brightness in alpha times this gives xplanet's mean hue.
    static constexpr float kNightHue[3] = {1.09f, 1.07f, 0.84f};
    // Readies a day picture for the globe: toward the poles each row is averaged over as many texels
    // as squeeze into one texel's width of ground there (an equirectangular picture's rows shrink to
    // a point at the poles, and their streaks would fan out round it), and the brightest colours are
    // eased down so the ice and the sunlit desert keep their detail under the light instead of
    // burning out to white. Alpha is left alone.
    static void settlePoles(Image& img);
    // The brightness curve of settlePoles, on one 0..255 channel.
    static std::uint8_t shoulder(std::uint8_t v);
    // The colour (0..1) at a latitude and longitude, by the mapping of the assets.
    static glm::vec3 sample(const Image& img, float latDeg, float lonDeg);
};

}  // namespace render
