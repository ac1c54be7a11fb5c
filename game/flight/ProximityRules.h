// The proximity rules every satellite's scans share: the dodge counting of a rocket by its depth, and the
// alpha of an edge pointer or rocket marker by the depth of what it points at.
#pragma once

namespace game::flight {

struct ProximityRules {
    // Scanned depth: things at or beyond it are out of sight.
    static constexpr float kScanDepth = 11.0f;
    // A pointer hides at this depth or nearer; a rocket marker at kMarkerNear or nearer.
    static constexpr float kPointerNear = 1.2f;
    static constexpr float kMarkerNear = 0.5f;

    // One step of a rocket's dodge counting at depth z: armed once it is under `opasnZ`, dodged once it
    // is past `opasnZotpusk` again. True when it has just been dodged.
    static bool dodge(float z, bool& uslZ, float& lastZ, float opasnZ, float opasnZotpusk) {
        if (!uslZ) {
            if (z >= opasnZ && (lastZ >= opasnZ || lastZ == -1)) {
                lastZ = z;
            } else if (z < opasnZ && (lastZ == -1 || lastZ >= opasnZ)) {
                uslZ = true;
                lastZ = z;
            }
            return false;
        }
        if (z <= opasnZotpusk) return false;
        uslZ = false;
        lastZ = z;
        return true;
    }
    // Pointers fade in from kPointerNear to depth 2 and out towards kScanDepth.
    static float pointerAlpha(float z) { return z < 2 ? (z - kPointerNear) / 0.8f : (kScanDepth - z) / 10; }
    static float markerAlpha(float z) { return z < 2 ? (z - kMarkerNear) * 2 : (kScanDepth - z) / 10; }
};

}  // namespace game::flight
