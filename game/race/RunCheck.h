// RunCheck: whether an uploaded race run could have been flown. A client can send anything, so the records
// service stores a document only when its numbers agree with each other and with the score rule, and its
// path stays on the flight sphere, never moves faster than the fastest satellite can, passes the route's
// cities in order and, for a completed run, ends at a gate. A pure function of the document and the
// route tables.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/RecordsStore.h"

namespace game {

class RunCheck {
public:
    // Why a run is refused; each has a stable name for the service's counters and logs.
    enum class Reason {
        None,
        UnknownRoute,
        UnknownField,
        MissingField,
        WrongType,
        OutOfRange,        // tipe, dead, point, time, day or year outside what the game writes
        ScoreMismatch,     // not the score rule's value for its dead, time and cities
        BadBlobLength,     // a byte length that is not whole elements, or pos and angle of unequal length
        PathTooLong,       // more elements than the recorder holds
        SampleCount,       // not as many samples as its time says
        NotAtStart,        // element 0 not zero
        OffSphere,         // a sample off the flight sphere, or not a finite number
        Teleport,          // a jump no satellite could make (also a first sample away from the start)
        TooFast,           // a step longer than the fastest satellite flies between two samples
        CitiesSkipped,     // the path does not pass its first "point" cities in order
        FinishNotReached,  // a completed run that does not end at a gate
        NameRefused,       // the filter refuses the name, or it is empty, over-long or holds control
                           // or direction-override characters
        BadAngle,          // an orientation sample not finite or not along the path's heading
        Copy,              // the path of a run stored already (the service's own check)
    };

    struct Verdict {
        Reason reason = Reason::None;
        std::string field;   // the document field that is wrong, when one is
        std::string detail;  // for the log: what was found
        bool ok() const { return reason == Reason::None; }
    };

    // The satellite's distance from the centre, and how far a recorded sample may stray from it.
    static constexpr double kFlightRadius = 21.0;
    static constexpr double kSphereSlack = 0.05;
    // The recorder's buffer and the upload's time limit (milliseconds, exclusive).
    static constexpr std::size_t kMaxElements = 2400;
    static constexpr int kMaxTime = 150000;
    // A damaged engine draws its thrust up to twice the model's speed: the fastest a satellite flies
    // between two samples.
    static constexpr double kTopThrust = 2.0;
    // Over a whole run no satellite is faster than its model at its top level: in a race damage comes
    // only from debris, which ends the run. Slack for the sample spacing.
    static constexpr double kAverageSlack = 1.08;
    // An orientation sample: its up axis is the heading, its local z axis points to the centre.
    static constexpr double kMinHeadingCos = 0.7, kMinDownCos = 0.9;
    // A sample is taken at the first physics step (0.02 s) at which its time has come, so two samples
    // may lie one step more than 0.1 s apart.
    static constexpr double kSampleSpan = 0.1 + 0.02;
    // A step this many times the longest possible one is a jump, not just a fast satellite.
    static constexpr double kTeleportFactor = 2.0;
    // A city or gate counts when the hull (0.625) touches its trigger (1.0), with the marker's bob.
    static constexpr double kReach = 1.0 + 0.625 + 0.25;

    using NameCheck = std::function<bool(const std::string&)>;

    // The name the game gives a player who has not chosen one, "Sputnik" and a number 1..99999. The
    // filter refuses it (it reads a listed word in it), so it is let through before the filter is asked.
    static bool defaultName(const std::string& name);

    // The longest step between two samples (units), of any model or of model `model`.
    static double maxStep();
    static double maxStep(int model);

    // The document uploaded to `collection` (fields as sent). `nameOk` judges the nickname; without
    // one the game's filter does.
    static Verdict check(const std::string& collection, const std::vector<platform::RecordField>& fields,
                         const NameCheck& nameOk = {});

    static const char* reasonName(Reason reason);
    static constexpr int kReasonCount = static_cast<int>(Reason::Copy) + 1;

    // The longest name stored: the room service's bound on a nickname too.
    static constexpr std::size_t kMaxNameBytes = 128;
    // Whether a name is one to store and show: UTF-8 text of 1..kMaxNameBytes without control characters
    // or direction overrides (the filter is asked separately).
    static bool plainName(const std::string& name);

    // A run read from the service: its fields as the service answers them (the "timestmp" it may carry
    // is not a run's field and is passed over), judged by the same rules as an upload.
    static Verdict checkDocument(const std::string& collection,
                                 const std::vector<platform::RecordField>& fields,
                                 const NameCheck& nameOk = {});

    // A path's fingerprint: its elements at every whole second, in the path's byte form. Two runs of about
    // the same length whose fingerprints lie this close on average (units) are one run.
    static platform::RecordBytes fingerprint(const platform::RecordBytes& pos);
    static constexpr double kCopyDistance = 0.25;
    static bool sameRun(const platform::RecordBytes& a, const platform::RecordBytes& b);
};

}  // namespace game
