#include "game/automation/WorldDump.h"

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/StateDump.h"
#include "engine/Ui.h"
#include "game/solo/BallController.h"
#include "game/solo/dopScriptRacket.h"
#include "platform/SettingsStore.h"

namespace game {

namespace {

// Insertion order kept: a dump reads in the order the game reports it.
using Json = nlohmann::ordered_json;

// A reported field is JSON text already (StateDump wrote it); read back, it keeps its digits.
Json field(const std::string& text) {
    Json v = Json::parse(text, nullptr, false);
    return v.is_discarded() ? Json(text) : v;
}

Json number(double v) {
    return field(engine::StateDump::number(v));
}

// Pixels and colours to the precision anyone reads them at, not a float's noise.
Json rounded(std::initializer_list<double> values, double unit) {
    Json a = Json::array();
    for (double v : values) a.push_back(number(std::round(v / unit) * unit));
    return a;
}

Json vec(std::initializer_list<double> values) {
    Json a = Json::array();
    for (double v : values) a.push_back(number(v));
    return a;
}

Json uiElement(const engine::GameObject& o) {
    Json el;
    el["name"] = o.name;
    const auto r = o.getComponent<engine::UIRect>()->screenRect();
    el["rect"] = rounded({r.x, r.y, r.w, r.h}, 0.01);
    const auto* img = o.getComponent<engine::UIImage>();
    const auto* text = o.getComponent<engine::UIText>();
    if (img || text) {
        const engine::Vec4 c = img ? img->color : text->color;
        el["color"] = rounded({c.x, c.y, c.z, c.w}, 0.001);
    }
    if (text) el["text"] = text->text;
    if (auto* b = o.getComponent<engine::UIButton>()) el["button"] = b->interactable;
    if (auto* f = o.getComponent<engine::UIInputField>()) el["input"] = f->text;
    if (img && img->fillMethod != engine::UIImage::Fill::None) el["fill"] = number(img->fillAmount);
    return el;
}

// Everything held on the globe's sphere other than the satellite, in the satellite's frame: x to its
// right, y ahead, z the depth toward the globe's centre; heading in degrees from the satellite's ahead
// toward its right, the way the object travels (along its up axis).
Json flying(engine::Engine& engine) {
    Json out = Json::array();
    engine::GameObject* sat = engine.findWithTag("sputnik");
    if (!sat) return out;
    const engine::Transform& frame = sat->transform();
    for (auto& o : engine.objects()) {
        if (o.get() == sat || o->isDestroyed() || !o->activeInHierarchy() ||
            !o->getComponent<engine::SphereJoint>())
            continue;
        const engine::Vec3 p = frame.inverseTransformPoint(o->transform().position());
        const engine::Vec3 up = frame.inverseTransformDirection(o->transform().up());
        Json f;
        f["name"] = o->name;
        if (!o->tag().empty()) f["tag"] = o->tag();
        f["position"] = vec({p.x, p.y, p.z});
        f["heading"] = number(std::atan2(up.x, up.y) * 180.0 / 3.14159265358979323846);
        f["depth"] = number(p.z);
        out.push_back(std::move(f));
    }
    return out;
}

// The launcher's slots per colour (1 while that slot's rocket flies) and their life times.
Json launcher(const dopScriptRacket& l) {
    const auto slots = [](const std::array<int, dopScriptRacket::kSlots>& a) {
        return Json(std::vector<int>(a.begin(), a.end()));
    };
    return {{"white", slots(l.sostW)},
            {"yellow", slots(l.sostY)},
            {"red", slots(l.sostR)},
            {"liveTime", {number(l.liveTimeW), number(l.liveTimeY), number(l.liveTimeR)}},
            {"stopped", l.stopRacket}};
}

// Where the satellite stands in its damage bands: the points, and the steering and thrust states
// they give with the erratic values in force.
Json damage(const BallController& b) {
    return {{"damage", number(b.damage)},
            {"sostUpr", b.sostUpr},
            {"sostDvig", b.sostDvig},
            {"damageRotateSpeed", number(b.damageRotateSpeed)},
            {"damageSpeed", number(b.damageSpeed)},
            {"sheet", number(b.sheet)}};
}

Json audio(engine::Engine& engine) {
    Json a;
    a["listener"] = {{"enabled", engine.audio().listenerEnabled},
                     {"volume", number(engine.audio().listenerVolume)},
                     {"paused", engine.audio().paused}};
    Json playing = Json::array();
    for (engine::Component* c : engine.liveComponents()) {
        auto* s = dynamic_cast<engine::AudioSource*>(c);
        if (!s || !s->isActiveAndEnabled() || !s->isPlaying()) continue;
        playing.push_back({{"object", s->gameObject().name},
                           {"clip", s->clip},
                           {"volume", number(s->volume)},
                           {"loop", s->loop},
                           {"mute", s->mute}});
    }
    a["playing"] = std::move(playing);
    return a;
}

}  // namespace

std::string WorldDump::json(engine::Engine& engine, const platform::SettingsStore* store,
                            const std::vector<std::string>& opened) {
    Json d;
    d["scene"] = engine.activeScene();
    d["time"] = number(engine.time().time);
    d["timeScale"] = number(engine.time().timeScale);
    Json ui = Json::array();
    for (auto& o : engine.objects())
        if (o->getComponent<engine::UIRect>() && engine::Ui::visible(*o)) ui.push_back(uiElement(*o));
    d["ui"] = std::move(ui);

    // The scene managers' fields by their game names; every other reporting component under its
    // object's name (a repeated name gets "#<instance id>").
    Json state = Json::object();
    Json objects = Json::object();
    std::set<std::string> seen;
    for (engine::Component* c : engine.liveComponents()) {
        if (!c->isActiveAndEnabled()) continue;
        engine::StateDump fields;
        c->dumpState(fields);
        if (engine.isSingleton(c)) {
            for (auto& [k, v] : fields.fields()) state[k] = field(v);
            continue;
        }
        if (fields.fields().empty()) continue;
        std::string name = c->gameObject().name;
        if (!seen.insert(name).second) name += "#" + std::to_string(c->gameObject().instanceId());
        Json& o = objects[name];
        for (auto& [k, v] : fields.fields()) o[k] = field(v);
    }
    d["state"] = std::move(state);
    d["objects"] = std::move(objects);
    d["flying"] = flying(engine);
    for (engine::Component* c : engine.liveComponents()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* l = dynamic_cast<const dopScriptRacket*>(c)) d["launcher"] = launcher(*l);
        if (auto* b = dynamic_cast<const BallController*>(c)) d["damage"] = damage(*b);
    }
    d["audio"] = audio(engine);
    d["opened"] = opened;

    Json settings = Json::object();
    if (store) {
        for (auto& e : store->entries()) {
            if (auto* i = std::get_if<std::int32_t>(&e.value))
                settings[e.key] = *i;
            else
                settings[e.key] = std::get<std::string>(e.value);
        }
    }
    d["settings"] = std::move(settings);
    return d.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace game
