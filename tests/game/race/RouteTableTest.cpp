// The route tables: every route's cities by name and real place, the towers, the start placements
// (designed rows exactly, every row's arrangement, each start just before its first city), and the
// damaged files the loader refuses.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "assets/Assets.h"
#include "engine/MathUtil.h"
#include "game/race/RouteTable.h"
#include "game/race/constants.h"
#include "game/race/routeSetup.h"

namespace game {
namespace {

using engine::Vec3;

// Degrees between two directions from the centre.
float angleDeg(Vec3 a, Vec3 b) {
    // Rounding can push the dot of two unit vectors slightly past 1, and acos would then give NaN,
    // so it is clamped first. Both inputs are normalised here, so callers may compare points at
    // different radii; a zero vector has no direction and must not be passed.
    return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

// The outer index is the route and the inner one the city's place in flying order. Names are
// compared byte for byte with the loaded table, so a change of spelling has to be made in both
// places. A name may recur on another route, as Куньмин does on routes 3 and 9, so a city is
// identified by its two indices.
const std::array<std::vector<std::string>, RouteTable::kRoutes> kNames = {{
    {"Владивосток, Россия", "Магадан, Россия", "Анадырь, Россия", "Анкоридж, США", "Ванкувер, Канада",
     "Лас-Вегас, США", "Мехико, Мексика", "Кито, Эквадор", "Ла-Пас, Боливия", "Буэнос-Айрес, Аргетина",
     "Кейптаун, Южная Африка", "Найроби, Кения", "Анкара, Турция", "Москва, Россия"},
    {"Папеэте, Французкая Полинезия", "Сува, Фиджи", "Веллингтон, Новая Зеландия", "Хобарт, Австралия",
     "Джакарта, Индонезия", "Тайбэй, Китай", "Токио, Япония", "Никольское, Россия", "Уналашка, США",
     "Нуук, Дания", "Рейкьявик, Исландия", "Лондон, Великобритания", "Палермо, Италия",
     "Антананариву, Мадагаскар"},
    {"Пермь, Россия", "Оренбург, Россия", "Аральск, Казахстан", "Бухара, Узбекистан", "Ашхабат, Туркменистан",
     "Тегеран, Иран", "Багдад, Ирак", "Амман, Иордания", "Афины, Греция", "Рим, Италия", "Париж, Франция",
     "Мадрид, Испания", "Мюнхен, Германия", "Минск, Беларусь", "Ярославль, Россия", "Березники, Россия"},
    {"Бангалор, Индия", "Дакка, Бангладеш", "Куньмин, Китай", "Гонконг, Китай", "Давао, Филиппины",
     "Дарвин, Австралия", "Окленд, Новая Зеландия", "Ушуая, Аргентина", "Монтевидео, Уругвай",
     "Сантьяго, Чили", "Сан-Паулу, Бразилия", "Сальвадор, Бразилия", "Джорджтаун, Гайана", "Гавана, Куба"},
    {"Сан-Хосе, Коста-Рика", "Монтерей, Мексика", "Атланта, США", "Кингстон, Ямайка", "Оахака, Мексика",
     "Лос-Анджелес, США", "Денвер, США", "Виннипег, Канада", "Оттава, Канада", "Дублин, Ирландия",
     "Лиссабон, Португалия", "Ин-Салах, Алжир", "Макени, Сьерра-Леоне", "Натал, Бразилия"},
    {"Байконур, Казахстан", "Цзюцюань, Китай", "Восточный, Россия", "Сичан, Китай", "Вумера, Австралия",
     "Rocket Lab, Новая Зеландия", "Куру, Французкая Гвиана", "Мыс Канаверал, США", "База Ванденберг, США",
     "Утиноура, Япония", "Тайюань, Китай", "Ясный, Россия", "Капустин Яр, Россия", "Плесецк, Россия"},
    {"Буар, ЦАР", "Адири, Ливия", "Шегга, Мавритания", "Сивас, Турция", "Сория, Испания",
     "Ханшли, Великобритания", "Лиекса, Финляндия", "Усолье, Россия", "Аркалык, Казахстан", "Нарын, Киргизия",
     "Кендуджхар, Индия", "Скуон, Камбоджа", "Шонла, Вьетнам", "Эньши, Китай", "Геро, Япония"},
    {"Припять, Украина", "Гераклион, Египет", "Дварка, Индия", "Шичэн, Китай", "Кадыкчан, Россия",
     "Гункаджима, Япония", "Кенникотт, США", "Боди, США", "Средневековый порт, Ямайка", "Централия, США",
     "Вароша, Кипр", "Молога, Россия", "Пирамида, Россия"},
    {"Пунта-Аренас, Чили", "Асусьон, Парагвай", "Ресифи, Бразилия", "Санта-Круз, Боливия", "Икитос, Перу",
     "Парамарибо, Суринам", "Порт-о-Пренс, Гаити", "Эрмосильо, Мексика", "Гватемала, Гватемала",
     "Медельин, Колумбия", "Нассау, Багамы", "Шарлотт, США", "Чикаго, США", "Торонто, Канада",
     "Эдмонтон, Канада"},
    {"Кэрнс, Австралия", "Макассар, Индонезия", "Бангког, Тайланд", "Читагонг, Бангладеш", "Индор, Индия",
     "Ченнай, Индия", "Карачи, Пакистан", "Кабул, Афганистан", "Катманду, Непал", "Тхимпху, Бутан",
     "Куньмин, Китай", "Чанша, Китай", "Циндао, Китай", "Сеул, Южная Корея", "Пхеньян, КНДР"},
    {"Шанхай, Китай", "Сингапур, Сингапур", "Порт-Хедленд, Австралия", "Коломбо, Шри-Ланка", "Парадип, Индия",
     "Хошимин, Вьетнам", "Пусан, Южная Корея", "Нагойя, Япония", "Ванкувер, Канада", "Хьюстон, США",
     "Сан-Луис, Бразилия", "Роттердам, Нидерланды", "Санкт-Петербург, Россия", "Новороссийск, Россия",
     "Марсель, Франция"},
}};

// The expected number of cities is held twice, as a literal list and as the sizes in kNames, so a
// city lost from the data and from kNames together still shows.
TEST(RouteTableTest, EveryRouteHasItsCitiesByNameInOrder) {
    const std::array<int, RouteTable::kRoutes> counts{14, 14, 16, 14, 14, 14, 15, 13, 15, 15, 15};
    const RouteTable& t = RouteTable::instance();
    for (int r = 0; r < RouteTable::kRoutes; ++r) {
        const auto& cities = t.cities(r);
        // The two size checks are ASSERTs because the loop below indexes kNames with the table's
        // size; going on after a mismatch could read past its end.
        ASSERT_EQ(static_cast<int>(cities.size()), counts[static_cast<std::size_t>(r)]) << "route " << r;
        ASSERT_EQ(cities.size(), kNames[static_cast<std::size_t>(r)].size());
        for (std::size_t i = 0; i < cities.size(); ++i)
            EXPECT_EQ(cities[i].name, kNames[static_cast<std::size_t>(r)][i])
                << "route " << r << " city " << i;
    }
}

TEST(RouteTableTest, CitiesStandAtTheirRealPlacesOnTheTurnedGlobe) {
    // The indices are those of kNames, which also supplies the failure message, while the
    // coordinates come from geography and not from the table under test.
    struct Case {
        int route, city;
        float lat, lon;  // the real place, in degrees
    };
    // The sample mixes north and south latitudes with east and west longitudes, so a swapped sign
    // or a mirrored axis cannot pass unnoticed. Singapore lies almost on the equator and Pyramiden
    // close to the pole, which covers the extremes of the mapping.
    const Case cases[] = {
        {0, 0, 43.12f, 131.89f},    // Vladivostok
        {0, 13, 55.76f, 37.62f},    // Moscow
        {0, 10, -33.92f, 18.42f},   // Cape Town
        {1, 0, -17.54f, -149.57f},  // Papeete
        {1, 11, 51.51f, -0.13f},    // London
        {1, 9, 64.18f, -51.72f},    // Nuuk
        {2, 10, 48.86f, 2.35f},     // Paris
        {3, 7, -54.80f, -68.30f},   // Ushuaia
        {4, 9, 53.35f, -6.26f},     // Dublin
        {5, 7, 28.39f, -80.60f},    // Cape Canaveral
        {7, 0, 51.41f, 30.06f},     // Pripyat
        {7, 12, 78.66f, 16.33f},    // Pyramiden
        {8, 12, 41.88f, -87.63f},   // Chicago
        {9, 13, 37.57f, 126.98f},   // Seoul
        {10, 1, 1.35f, 103.82f},    // Singapore
    };
    // The globe is not at rest orientation, so every real place has to be turned by the same
    // rotation before it can be compared with a scene position.
    const engine::Quat globe = engine::eulerToQuat(RouteTable::instance().globeEuler());
    for (const Case& c : cases) {
        // Through the globe's mapping: the texture point of the real place, turned with the globe.
        const Vec3 expected = globe * assets::latLonToPosition(c.lat, c.lon);
        // The radius has no influence on the angle check, since angleDeg normalises, nor on the
        // way back to latitude and longitude, which needs a direction.
        const Vec3 got = cityPosition(c.route, c.city, assets::kGlobeRadius);
        EXPECT_LT(angleDeg(got, expected), 0.5f)
            << kNames[static_cast<std::size_t>(c.route)][static_cast<std::size_t>(c.city)];
        // This goes the opposite way from the check above: the inverse rotation takes the scene
        // position back into the globe's own frame, and from there to latitude, longitude and
        // texture point.
        const engine::Vec2 ll = assets::directionToLatLon(glm::inverse(globe) * got);
        const engine::Vec2 uv = assets::latLonToUv(ll.x, ll.y), uvReal = assets::latLonToUv(c.lat, c.lon);
        // The tolerance is half a degree of longitude as a fraction of the full 360. Near a pole
        // this is stricter than the angle check: at 78.66 degrees north, half a degree of
        // longitude is only about 0.1 degree of arc.
        EXPECT_NEAR(uv.x, uvReal.x, 0.5f / 360) << "texture column";
        // A texture's height covers 180 degrees of latitude, hence the different divisor for the
        // same half degree.
        EXPECT_NEAR(uv.y, uvReal.y, 0.5f / 180) << "texture row";
    }
}

// Two routes are compared whole, so that order counts as well as content, and single entries of
// others are picked for their special values.
TEST(RouteTableTest, TowersAreThe24StationsOfEachRoute) {
    const RouteTable& t = RouteTable::instance();
    const RouteTable::Towers route0{599, 545, 370, 525, 380, 10, 465, 751, 196, 665, 720, 442,
                                    487, 294, 727, 343, 102, 12, 811, 228, 484, 479, 374, 600};
    const RouteTable::Towers route10{105, 342, 134, 690, 621, 487, 341, 201, 307, 709, 541, 221,
                                     387, 531, 484, 450, 155, 667, 687, 130, 579, 37,  744, 191};
    EXPECT_EQ(t.towers(0), route0);
    EXPECT_EQ(t.towers(10), route10);
    // Station 724 stands at both index 1 and index 23 of route 1, so a route may visit a station
    // twice and the table must not remove duplicates.
    EXPECT_EQ(t.towers(1)[1], 724);
    EXPECT_EQ(t.towers(1)[23], 724);
    // Station 0 is a real entry, not a mark for an empty place; the valid numbers run from 0 to
    // 812.
    EXPECT_EQ(t.towers(5)[9], 0);
}

TEST(RouteTableTest, DesignedRowsZeroAndOneAreExact) {
    using R = RouteTable;
    // One start table with the vectors expected for routes 0 and 1. Positions and Euler angles
    // share the same type, so one loop can check them all.
    struct Row {
        R::StartTable table;
        Vec3 route0, route1;
    };
    const Row rows[] = {
        {R::kPosStartSp, {-0.1314f, -12.0336f, -17.2098f}, {3.1016f, -20.2014f, 4.8256f}},
        {R::kAnglStartSp, {-34.962f, 0.437f, 46.359f}, {-105.853f, 32.73f, -97.893f}},
        {R::kPosStartCam, {10.5873f, -37.1352f, -35.1267f}, {-6.1868f, -48.6607f, 17.8565f}},
        {R::kAnglStarCam, {-51.174f, -34.812f, 71.079f}, {-121.589f, -38.274f, -31.1f}},
        {R::kPosStartLight, {-0.2503f, -22.921f, -32.7805f}, {5.9055f, -38.479f, 9.1928f}},
        {R::kAnglStartLight, {-34.962f, 0.437f, 46.359f}, {-105.851f, 32.702f, -97.866f}},
        {R::kPosStartSpPrizr1, {-0.06f, -14.24f, -15.71f}, {1.24f, -20.28f, 5.7f}},
        {R::kPosStartSpPrizr2, {1.42f, -13.14f, -16.45f}, {0.57f, -20.72f, 4.29f}},
        {R::kPosStartSpPrizr3, {2.89f, -12.0f, -17.22f}, {1.81f, -19.89f, 6.96f}},
    };
    // The comparison is exact, without a tolerance: a row must come out of the loader as the same
    // floats the compiler makes from these literals. Recomputing or rounding a designed row would
    // fail here.
    for (const Row& row : rows) {
        const auto& t = R::instance().start(row.table);
        // The name array is indexed by the enumerator, so its order has to follow the order of
        // StartTable.
        EXPECT_EQ(t[0], row.route0) << R::kStartTableNames[row.table];
        EXPECT_EQ(t[1], row.route1) << R::kStartTableNames[row.table];
    }
    // The static tables the game names read the same rows.
    EXPECT_EQ(constants::anglStarCam()[1], Vec3(-121.589f, -38.274f, -31.1f));
    // The first and last kinds of table are read through different accessors, so a wrong pairing
    // of accessor and row would show.
    EXPECT_EQ(constants::posStartSpPrizr3()[0], Vec3(2.89f, -12.0f, -17.22f));
}

// The designed rows give the pattern and the remaining routes must repeat it, so the geometry is
// checked by lengths and angles instead of by literal values.
TEST(RouteTableTest, EveryRowKeepsTheStartArrangement) {
    for (std::size_t r = 0; r < RouteTable::kRoutes; ++r) {
        SCOPED_TRACE("route " + std::to_string(r));
        const Vec3 sp = constants::posStartSp()[r];
        // In this frame local z points at the centre of the globe and local y along the flight,
        // which is what the checks below rely on.
        const engine::Quat q = engine::eulerToQuat(constants::anglStartSp()[r]);
        // Row 0 shows the sum: (-0.1314, -12.0336, -17.2098) has squares adding up to about 441,
        // whose root is 21.
        EXPECT_NEAR(glm::length(sp), 21.0f, 0.001f);
        // The camera's distance gets a tolerance ten times wider than the satellite's and the
        // light's. Row 0 gives a squared length of about 2725, so 52.2.
        EXPECT_NEAR(glm::length(constants::posStartCam()[r]), 52.2f, 0.01f);
        EXPECT_NEAR(glm::length(constants::posStartLight()[r]), 40.0f, 0.001f);
        // Local z toward the centre; light straight out; camera 16.7 degrees away.
        EXPECT_LT(angleDeg(engine::forwardOf(q), -sp), 0.05f);
        // The light is the satellite's position stretched by 40/21. For route 0, y = -12.0336
        // times 1.90476 gives the -22.921 of the light row.
        EXPECT_LT(angleDeg(constants::posStartLight()[r], sp), 0.05f);
        // For route 0 the dot product is about 1050 and the lengths multiply to 21 * 52.2 =
        // 1096.2; the ratio 0.958 is the cosine of 16.7 degrees.
        EXPECT_NEAR(angleDeg(constants::posStartCam()[r], sp), 16.7f, 0.05f);
        EXPECT_LT(angleDeg(engine::forwardOf(engine::eulerToQuat(constants::anglStartLight()[r])), -sp),
                  0.05f);
        // The camera looks along the satellite's frame tilted by 30 degrees: at the globe ahead of it.
        const engine::Quat cam = engine::eulerToQuat(constants::anglStarCam()[r]);
        // The vector (0, 0.5, 0.866) is (0, sin 30, cos 30): the direction to the centre leaned 30
        // degrees toward the heading.
        EXPECT_LT(angleDeg(engine::forwardOf(cam), q * Vec3(0, 0.5f, 0.866f)), 0.05f);
        // Checking the forward direction alone would leave the camera free to roll about it. This
        // second vector is at right angles to the first, as 0.866 * 0.5 - 0.5 * 0.866 = 0, and so
        // fixes the roll.
        EXPECT_LT(angleDeg(engine::upOf(cam), q * Vec3(0, 0.866f, -0.5f)), 0.05f);

        const std::array<Vec3, 3> ghosts{constants::posStartSpPrizr1()[r], constants::posStartSpPrizr2()[r],
                                         constants::posStartSpPrizr3()[r]};
        // Lower and upper bounds of the distance to the player, one pair for each ghost in the
        // order of the array above.
        const std::array<std::pair<float, float>, 3> range{{{1.6f, 2.7f}, {2.0f, 2.7f}, {2.1f, 3.1f}}};
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(glm::length(ghosts[k]), 21.1f, 0.15f) << "ghost " << k + 1;
            // Route 0's first ghost differs from the start by about (0.07, -2.21, 1.50), a
            // distance of 2.67, just inside its limit of 2.7.
            const float d = glm::distance(ghosts[k], sp);
            EXPECT_GE(d, range[k].first) << "ghost " << k + 1;
            EXPECT_LE(d, range[k].second) << "ghost " << k + 1;
            // Beside and behind the player, where the recorded paths cannot be confused with it.
            EXPECT_LT((glm::inverse(q) * (ghosts[k] - sp)).y, -1.5f) << "ghost " << k + 1;
        }
    }
}

TEST(RouteTableTest, EachStartLiesJustBeforeItsFirstCityHeadingTowardIt) {
    for (int r = 0; r < RouteTable::kRoutes; ++r) {
        const Vec3 sp = constants::posStartSp()[static_cast<std::size_t>(r)];
        // The satellite's local y axis turned into the scene is its direction of flight, so the up
        // vector serves as the heading here.
        const Vec3 up =
            engine::upOf(engine::eulerToQuat(constants::anglStartSp()[static_cast<std::size_t>(r)]));
        const Vec3 city = cityPosition(r, 0, assets::kFlightRadius);
        const float arc = angleDeg(sp, city);
        // The chord to the city dips below the tangent by half the arc. With start and city at the
        // same radius, a 6 degree arc already gives 3 degrees here, so the limit of 3.5 further
        // down leaves about 1.8 degrees for a sideways error.
        const float heading = angleDeg(up, city - sp);
        if (r == 1) {
            // Route 1's designed row lands where the globe's turn puts it: as near Papeete as any turn that
            // keeps route 0's start allows.
            EXPECT_LT(arc, 25.0f);
            // The exact figures are printed because the limit above is wide; a shift within it
            // remains visible in the test's output.
            std::printf(
                "route 1 starts %.1f degrees (%.1f units at the flight radius) from Papeete, heading %.1f "
                "degrees off it\n",
                static_cast<double>(arc), static_cast<double>(glm::radians(arc) * assets::kFlightRadius),
                static_cast<double>(heading));
            // Route 1 skips the 6 degree, heading and great circle checks, which its designed
            // start is not built to meet.
            continue;
        }
        EXPECT_NEAR(arc, 6.0f, 0.05f) << "route " << r;
        EXPECT_LT(heading, 3.5f) << "route " << r;
        // Route 0's row is designed by hand too; it meets the distance and heading checks but is
        // not required to line up with the second city.
        if (r == 0) continue;
        // Flying on along the same great circle crosses the first city and heads for the second.
        const Vec3 normal = glm::normalize(glm::cross(sp, up));
        // With both vectors of length 1, the dot product is the sine of the city's angle out of
        // the flight plane. The limit of 0.005 is about 0.3 degrees to either side.
        EXPECT_NEAR(glm::dot(glm::normalize(cityPosition(r, 1, 1)), normal), 0.0f, 0.005f) << "route " << r;
    }
}

// Every case below damages one of three otherwise good texts, so the error that comes back can
// have no other cause.
TEST(RouteTableTest, DamagedFilesAreRefusedNamingFileAndLine) {
    // Three good texts to break one at a time.
    std::string cities = "# a comment\n";
    // The comment line on top makes the loader skip a line, and the count of cities per route
    // comes from the table's own constants.
    for (int r = 0; r < RouteTable::kRoutes; ++r)
        for (int i = 0; i < RouteTable::kCityCounts[static_cast<std::size_t>(r)]; ++i)
            cities += std::to_string(r) + "\t1.5\t-2.5\tCity " + std::to_string(i) + "\n";
    // Route r stands on line r + 1 and holds stations 0 to 23, which the damaged cases count on
    // for their line numbers.
    std::string towers;
    for (int r = 0; r < RouteTable::kRoutes; ++r) {
        towers += std::to_string(r);
        for (int i = 0; i < RouteTable::kTowers; ++i) towers += " " + std::to_string(i);
        towers += "\n";
    }
    std::string starts = "globe 1 2 3\n";
    for (const char* name : RouteTable::kStartTableNames)
        for (int r = 0; r < RouteTable::kRoutes; ++r)
            starts += std::string(name) + " " + std::to_string(r) + " 1 2 3\n";
    // If the undamaged texts were refused, the refusals below would prove nothing, so the test
    // stops here in that case.
    ASSERT_NO_THROW((void)RouteTable::parse(cities, towers, starts));
    EXPECT_EQ(RouteTable::parse(cities, towers, starts).cities(3)[2].name, "City 2");

    // The message is a part of the expected text, not the whole of it, so the wording around it
    // may change freely.
    struct Case {
        const char* what;
        std::string cities, towers, starts, message;
    };
    const std::string citiesTail = cities.substr(cities.find('\n') + 1);
    // Cutting at the last route number or space removes exactly one item: "a tower short" loses
    // the final 23 and leaves the route plus 23 stations, the 24 fields of the message. A bad city
    // line in front also makes route 0 too long, yet the error of the line itself must be the one
    // reported.
    const Case cases[] = {
        {"a city short", cities.substr(0, cities.rfind("10\t")), towers, starts,
         "cities.tsv: route 10 has 14 cities, expected 15"},
        {"no name", "0\t1\t2\t\n" + citiesTail, towers, starts, "cities.tsv:1: empty city name"},
        {"three fields", "0\t1\t2\n" + citiesTail, towers, starts, "cities.tsv:1: expected 4 tab-separated"},
        {"bad latitude", "0\tx\t2\tA\n" + citiesTail, towers, starts, "cities.tsv:1: bad number \"x\""},
        {"out of range", "0\t91\t2\tA\n" + citiesTail, towers, starts, "cities.tsv:1: latitude or longitude"},
        {"routes out of order", citiesTail + "0\t1\t2\tA\n", towers, starts, "route 0 after route 10"},
        {"a tower short", cities, towers.substr(0, towers.rfind(' ')) + "\n", starts,
         "towers.txt:11: expected the route and 24 stations, got 24 fields"},
        {"ten routes", cities, towers.substr(0, towers.rfind("\n10 ") + 1), starts,
         "towers.txt: has 10 routes, expected 11"},
        {"no globe", cities, towers, starts.substr(starts.find('\n') + 1), "starts.txt: no globe row"},
        {"a row missing", cities, towers, starts.substr(0, starts.rfind("posStartSpPrizr3 10")),
         "starts.txt: no row for posStartSpPrizr3 10"},
        {"a row twice", cities, towers, starts + "posStartSp 4 1 2 3\n",
         "starts.txt:101: a second row for posStartSp 4"},
        {"unknown table", cities, towers, starts + "posStart 4 1 2 3\n",
         "starts.txt:101: unknown table \"posStart\""},
        {"not a number", cities, towers, "globe 1 nan 3" + starts.substr(starts.find('\n')),
         "starts.txt:1: bad number \"nan\""},
    };
    for (const Case& c : cases) {
        try {
            (void)RouteTable::parse(c.cities, c.towers, c.starts);
            // Reaching this line means the damaged text was parsed without an error. Exceptions of
            // another type are not caught here and fail the test through the framework.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const RouteTableError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
    std::string badStation = towers;
    badStation.replace(badStation.find(" 5 "), 3, " 813 ");
    // This check proves that the text is refused. The try block below reads the message and would
    // pass silently if nothing were thrown.
    EXPECT_THROW((void)RouteTable::parse(cities, badStation, starts), RouteTableError);
    try {
        (void)RouteTable::parse(cities, badStation, starts);
    } catch (const RouteTableError& e) {
        EXPECT_NE(std::string(e.what()).find("towers.txt:1: station 813 outside 0..812"), std::string::npos)
            << e.what();
    }
    // A missing directory must surface as the same error type as a damaged file, so callers have
    // one type to catch.
    EXPECT_THROW((void)RouteTable::load("/nonexistent/routes"), RouteTableError);
}

}  // namespace
}  // namespace game
