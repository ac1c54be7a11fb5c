// Latitude and longitude on the globe and on the Earth picture, and the picture itself: the real
// xplanet Earth where installed, and the procedural one that stands in for it.
#include <gtest/gtest.h>

#include <filesystem>

#include "assets/Assets.h"
#include "render/EarthTexture.h"

namespace a = assets;
using render::EarthTexture;

TEST(EarthMapping, KnownPlacesLandWhereTheConventionSays) {
    struct Case {
        float lat, lon;
        glm::vec3 dir;
        glm::vec2 uv;
    };
    const Case cases[] = {
        {0, 0, {0, 0, -1}, {0.5f, 0.5f}},   // Greenwich on the equator faces −z
        {0, 90, {1, 0, 0}, {0.75f, 0.5f}},  // 90° E faces +x
        {0, -90, {-1, 0, 0}, {0.25f, 0.5f}},
        {90, 0, {0, 1, 0}, {0.5f, 0.0f}},  // north pole on +y, top row of the picture
        {-90, 0, {0, -1, 0}, {0.5f, 1.0f}},
        {0, 180, {0, 0, 1}, {1.0f, 0.5f}},
    };
    for (const Case& c : cases) {
        glm::vec3 d = a::latLonToDirection(c.lat, c.lon);
        EXPECT_NEAR(glm::length(d - c.dir), 0.0f, 1e-5f) << c.lat << "," << c.lon;
        glm::vec2 uv = a::latLonToUv(c.lat, c.lon);
        EXPECT_NEAR(uv.x, c.uv.x, 1e-6f);
        EXPECT_NEAR(uv.y, c.uv.y, 1e-6f);
    }
    EXPECT_NEAR(glm::length(a::latLonToPosition(55.75f, 37.62f)), a::kGlobeRadius, 1e-4f);
}

TEST(EarthMapping, DirectionToLatLonRoundTripsAndEastIsToTheRight) {
    for (float lat : {-60.0f, -12.5f, 0.0f, 43.1f, 80.0f})
        for (float lon : {-179.0f, -75.0f, 0.0f, 37.6f, 131.9f, 179.5f}) {
            glm::vec2 ll = a::directionToLatLon(a::latLonToPosition(lat, lon, 21.0f));
            EXPECT_NEAR(ll.x, lat, 1e-3f);
            EXPECT_NEAR(ll.y, lon, 1e-3f);
        }
    // Seen from outside above a point with north up, a point a little east lies to the viewer's
    // right: in this left-handed world right is up × (toward the centre).
    glm::vec3 here = a::latLonToDirection(20, 30), east = a::latLonToDirection(20, 31);
    glm::vec3 inward = -here, north = glm::normalize(a::latLonToDirection(21, 30) - here);
    glm::vec3 right = glm::cross(north, inward);
    EXPECT_GT(glm::dot(east - here, right), 0.0f);
}

TEST(EarthTexture, XplanetEarthShowsSeaLandAndIceWhereTheyAre) {
    if (!std::filesystem::exists(EarthTexture::kDayPath)) GTEST_SKIP() << "xplanet-images is not installed";
    render::Image img;
    std::string error;
    ASSERT_TRUE(EarthTexture::load(EarthTexture::kDayPath, img, error)) << error;
    EXPECT_EQ(img.width, 2 * img.height);
    glm::vec3 pacific = EarthTexture::sample(img, 0, -150);
    glm::vec3 atlantic = EarthTexture::sample(img, -20, -20);
    glm::vec3 sahara = EarthTexture::sample(img, 23, 12);
    glm::vec3 amazon = EarthTexture::sample(img, -5, -62);
    glm::vec3 antarctica = EarthTexture::sample(img, -85, 30);
    EXPECT_GT(pacific.z, pacific.x + 0.05f);
    EXPECT_GT(atlantic.z, atlantic.x + 0.05f);
    EXPECT_GT(sahara.x, sahara.z + 0.1f);                         // sand
    EXPECT_GT(amazon.y, amazon.z);                                // forest
    EXPECT_GT(antarctica.x + antarctica.y + antarctica.z, 2.2f);  // ice
}

TEST(EarthTexture, TheGlobesPictureCarriesTheNightLightsInItsAlpha) {
    if (!std::filesystem::exists(EarthTexture::kDayPath) ||
        !std::filesystem::exists(EarthTexture::kNightPath))
        GTEST_SKIP() << "xplanet-images is not installed";
    bool fromFile = false;
    const render::Image globe = EarthTexture::globe(fromFile);
    render::Image day, night;
    std::string error;
    ASSERT_TRUE(EarthTexture::load(EarthTexture::kDayPath, day, error)) << error;
    ASSERT_TRUE(EarthTexture::load(EarthTexture::kNightPath, night, error)) << error;
    EarthTexture::settlePoles(day);  // the colours are the day picture's, readied for the globe
    ASSERT_TRUE(fromFile);
    ASSERT_EQ(globe.width, day.width);
    ASSERT_EQ(globe.height, day.height);
    auto alphaAt = [&](float lat, float lon) {
        glm::vec2 uv = a::latLonToUv(lat, lon);
        return globe.at(static_cast<int>(uv.x * static_cast<float>(globe.width)),
                        static_cast<int>(uv.y * static_cast<float>(globe.height)))[3];
    };
    EXPECT_GT(alphaAt(51.5f, -0.1f), 60);   // London at night
    EXPECT_GT(alphaAt(40.7f, -74.0f), 60);  // New York
    EXPECT_LT(alphaAt(0, -150), 10);        // the Pacific is dark
    for (int y = 0; y < globe.height; y += 37)
        for (int x = 0; x < globe.width; x += 41) {
            const std::uint8_t *g = globe.at(x, y), *d = day.at(x, y), *n = night.at(x, y);
            for (int c = 0; c < 3; ++c) ASSERT_EQ(g[c], d[c]) << x << "," << y;
            ASSERT_NEAR(g[3], (n[0] + n[1] + n[2]) / 3, 1) << x << "," << y;
        }
}

TEST(EarthTexture, ProceduralEarthHasSeasLandAndPolesWithoutASeam) {
    render::Image img = EarthTexture::procedural(256, 128);
    ASSERT_EQ(img.width, 256);
    int sea = 0, land = 0;
    for (int y = 20; y < 108; ++y)
        for (int x = 0; x < 256; ++x) {
            const std::uint8_t* p = img.at(x, y);
            if (p[2] > p[0] + 30 && p[2] > p[1]) ++sea;
            if (p[1] > p[2] || p[0] > p[2] + 20) ++land;
        }
    EXPECT_GT(sea, 256 * 88 / 3);
    EXPECT_GT(land, 256 * 88 / 8);
    glm::vec3 pole = EarthTexture::sample(img, 89, 0);
    EXPECT_GT(pole.x + pole.y + pole.z, 2.4f);
    // Both sides of the date line come from the same place on the sphere.
    for (int y = 10; y < 118; y += 7) {
        const std::uint8_t* left = img.at(0, y);
        const std::uint8_t* right = img.at(255, y);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(left[c], right[c], 40) << y;
    }
}
