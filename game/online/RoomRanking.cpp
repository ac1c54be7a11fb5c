#include "game/online/RoomRanking.h"

#include <algorithm>

namespace game::roomranking {

namespace {

// Advance in ems by letter class, rounded up from the faces' averages.
float advance(char32_t c) {
    if (c == ' ') return 0.32f;
    if (c >= '0' && c <= '9') return 0.64f;
    if (c >= 'a' && c <= 'z') return 0.6f;
    if (c >= 'A' && c <= 'Z') return 0.74f;
    if (c >= 0x430 && c <= 0x45F) return 0.7f;
    if (c >= 0x400 && c <= 0x42F) return 0.8f;
    if (c < 0x80) return 0.5f;
    return 0.9f;  // anything else: as wide as the widest letters
}

}  // namespace

void rank(std::vector<RankEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const RankEntry& a, const RankEntry& b) {
        if (a.coins != b.coins) return a.coins > b.coins;
        // At equal coins the player finds the own row first.
        if (a.own != b.own) return a.own;
        if (a.out != b.out) return !a.out;
        return a.name < b.name;
    });
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i].place = i > 0 && entries[i].coins == entries[i - 1].coins ? entries[i - 1].place
                                                                             : static_cast<int>(i) + 1;
}

std::string fit(const std::string& text, float ems) {
    static constexpr float kEllipsis = 0.9f;
    float used = 0;
    std::size_t cut = 0;  // where "…" goes if the text turns out too long
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t len = c < 0x80 ? 1 : (c < 0xE0 ? 2 : (c < 0xF0 ? 3 : 4));
        char32_t cp = len == 1 ? c : (c & (0xFF >> (len + 1)));
        for (std::size_t k = 1; k < len && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        used += advance(cp);
        if (used <= ems - kEllipsis) cut = std::min(i + len, text.size());
        if (used > ems) return text.substr(0, cut) + "…";
        i += len;
    }
    return text;
}

}  // namespace game::roomranking
