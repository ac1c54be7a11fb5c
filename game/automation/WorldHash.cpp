/*
 * Folds the world's state into one running 64-bit value, in a fixed sequence: scene, clocks,
 * objects with their components' reported fields, generator, settings. Each value is mixed into
 * the result of those before it, so the order of objects, components and entries counts as much as
 * their contents. Adding, dropping or moving a step changes the result, and hashes recorded
 * earlier no longer match.
 */
#include "game/automation/WorldHash.h"

#include <bit>
#include <cstdio>
#include <variant>

#include "engine/Engine.h"
#include "engine/StateDump.h"
#include "platform/SettingsStore.h"

namespace game {

namespace {

// FNV-1a, 64 bits: small, and the same on every machine.
class Fnv {
public:
    void bytes(const void* p, std::size_t n) {
        const auto* c = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ c[i]) * 0x100000001b3ull;
    }
    // The length goes in after the bytes to mark where a string ends: without it "ab" then "c"
    // would feed the same bytes as "a" then "bc".
    void text(const std::string& s) {
        bytes(s.data(), s.size());
        u64(s.size());
    }
    void u64(std::uint64_t v) { bytes(&v, sizeof v); }
    // Hashes the bit pattern, not the numeric value, so 0.0 and -0.0 give different results.
    void f32(float v) { u64(std::bit_cast<std::uint32_t>(v)); }
    void f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }
    void vec(engine::Vec3 v) {
        f32(v.x);
        f32(v.y);
        f32(v.z);
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

}  // namespace

std::uint64_t WorldHash::of(engine::Engine& e, const platform::SettingsStore* store) {
    Fnv h;
    h.text(e.activeScene());
    const engine::Time& t = e.time();
    h.f64(t.time);
    h.f64(t.fixedTime);
    h.u64(t.stepCount);
    h.f32(t.timeScale);
    h.f32(t.fixedDeltaTime);
    for (const auto& o : e.objects()) {
        if (o->isDestroyed()) continue;
        h.text(o->name);
        h.text(o->tag());
        h.u64(o->activeSelf() ? 1 : 0);
        const engine::Transform& tr = o->transform();
        h.vec(tr.localPosition());
        const engine::Quat q = tr.localRotation();
        h.f32(q.w);
        h.f32(q.x);
        h.f32(q.y);
        h.f32(q.z);
        h.vec(tr.localScale());
        for (const auto& c : o->components()) {
            engine::StateDump d;
            c->dumpState(d);
            for (const auto& [k, v] : d.fields()) {
                h.text(k);
                h.text(v);
            }
        }
    }
    // The shared generator's state, read from a copy so the world is not disturbed.
    engine::Random next = e.random();
    h.u64(static_cast<std::uint64_t>(next.rangeInt(0, 1 << 30)));
    h.u64(static_cast<std::uint64_t>(next.rangeInt(0, 1 << 30)));
    // A null store adds nothing, so it hashes the same as a store with no entries.
    if (store) {
        for (const auto& entry : store->entries()) {
            h.text(entry.key);
            if (const auto* i = std::get_if<std::int32_t>(&entry.value))
                h.u64(static_cast<std::uint64_t>(static_cast<std::int64_t>(*i)));
            else
                h.text(std::get<std::string>(entry.value));
        }
    }
    return h.value();
}

std::string WorldHash::hex(std::uint64_t v) {
    char buf[17];
    // Zero-padded to a fixed width: 255 gives 00000000000000ff, and the 17th char of the buffer
    // holds the terminator.
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

}  // namespace game
