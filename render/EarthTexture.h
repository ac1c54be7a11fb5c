// The globe's pictures: Debian's xplanet Earth (equirectangular, loaded with SDL2_image), the night
// lights when present, and a procedural Earth for machines without the package.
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
    // The Earth from kDayPath, or the procedural one (fromFile tells which).
    static Image day(bool& fromFile);
    // The colour (0..1) at a latitude and longitude, by the mapping of the assets.
    static glm::vec3 sample(const Image& img, float latDeg, float lonDeg);
};

}  // namespace render
