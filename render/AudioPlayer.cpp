#include "render/AudioPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <future>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "assets/Assets.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "render/SoundSynth.h"

namespace render {

struct AudioPlayer::Impl {
    bool device = false;
    bool subsystem = false;
    bool paused = false;
    struct Clip {
        std::vector<std::int16_t> pcm;  // the chunk plays from this memory
        Mix_Chunk* chunk = nullptr;
    };
    std::unordered_map<std::string, Clip> clips;
    struct Source {
        std::uint64_t serial = 0;
        int channel = -1;
        std::uint64_t token = 0;
        std::uint64_t seenFrame = 0;
        std::uint64_t owner = 0;  // the object's instance id: a reused address is a new source
    };
    std::unordered_map<const engine::AudioSource*, Source> sources;
    std::vector<std::uint64_t> channelOwner = std::vector<std::uint64_t>(kChannels, 0);
    std::uint64_t nextToken = 1;
    std::uint64_t frame = 0;
    std::unordered_set<std::string> reported;

    ~Impl() {
        if (device) {
            Mix_HaltChannel(-1);
            for (auto& [id, c] : clips)
                if (c.chunk) Mix_FreeChunk(c.chunk);
            Mix_CloseAudio();
        }
        if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool owns(const Source& s) const {
        return s.channel >= 0 && s.channel < kChannels &&
               channelOwner[static_cast<std::size_t>(s.channel)] == s.token && Mix_Playing(s.channel);
    }
    void halt(Source& s) {
        if (owns(s)) Mix_HaltChannel(s.channel);
        s.channel = -1;
    }
    int play(engine::Engine& e, const std::string& clip, bool loop, std::uint64_t& token) {
        auto it = clips.find(clip);
        if (it == clips.end() || !it->second.chunk) {
            if (!clip.empty() && reported.insert(clip).second)
                e.log().warning("sound: no clip named \"" + clip + "\"");
            return -1;
        }
        int ch = Mix_PlayChannel(-1, it->second.chunk, loop ? -1 : 0);
        if (ch < 0 || ch >= kChannels) return -1;
        token = nextToken++;
        channelOwner[static_cast<std::size_t>(ch)] = token;
        if (paused) Mix_Pause(ch);
        return ch;
    }
    static int mixVolume(float v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    }
};

AudioPlayer::AudioPlayer() : impl_(std::make_unique<Impl>()) {}
AudioPlayer::~AudioPlayer() = default;

bool AudioPlayer::hasDevice() const {
    return impl_->device;
}

namespace {

// True when the kernel lists no sound card: ALSA would only print its failures on stderr.
bool noSoundCards() {
#ifdef __EMSCRIPTEN__
    return false;  // the browser's Web Audio is the card
#endif
    std::ifstream cards("/proc/asound/cards");
    if (!cards) return true;
    std::string line;
    if (!std::getline(cards, line)) return true;
    return line.find("no soundcards") != std::string::npos;
}

}  // namespace

std::vector<AudioPlayer::PcmClip> AudioPlayer::prepareClips() {
    const std::vector<std::string>& ids = SoundSynth::ids();
    std::vector<PcmClip> out(ids.size());
    const auto make = [&](std::size_t i) {
        const SynthClip c = SoundSynth::make(ids[i], kRate);
        PcmClip& p = out[i];
        p.id = c.id;
        p.seconds = c.seconds(kRate);
        p.samples.resize(c.samples.size());
        for (std::size_t k = 0; k < c.samples.size(); ++k)
            p.samples[k] =
                static_cast<std::int16_t>(std::lround(std::clamp(c.samples[k], -1.0f, 1.0f) * 32767.0f));
    };
    // The window's first frame waits for the clips: the long ambience on a thread of its own, the rest
    // shared by two, each clip made one at a time so only a few are ever held in floats.
    const auto ambience = std::find(ids.begin(), ids.end(), std::string(assets::kClipSpaceAmbience));
    const std::size_t alone = static_cast<std::size_t>(ambience - ids.begin());
#ifdef __EMSCRIPTEN__
    // The page has one thread: the clips are made on it, one after another.
    constexpr std::launch kLaunch = std::launch::deferred;
#else
    constexpr std::launch kLaunch = std::launch::async;
#endif
    auto first = std::async(kLaunch, [&] {
        if (alone < ids.size()) make(alone);
    });
    std::vector<std::size_t> rest;
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (i != alone) rest.push_back(i);
    auto second = std::async(kLaunch, [&] {
        for (std::size_t k = 1; k < rest.size(); k += 2) make(rest[k]);
    });
    for (std::size_t k = 0; k < rest.size(); k += 2) make(rest[k]);
    second.get();
    first.get();
    return out;
}

void AudioPlayer::init(engine::Engine& e, const std::function<std::vector<PcmClip>()>& clips) {
    Impl& m = *impl_;
    // Without a card, skip ALSA (its error lines are noise) and let a sound server or silence answer;
    // a driver the user chose is left alone.
    if (!SDL_getenv("SDL_AUDIODRIVER") && noSoundCards())
        SDL_setenv("SDL_AUDIODRIVER", "pipewire,pulseaudio,dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        m.subsystem = true;
        // Exactly this format: SDL converts for the device, so the clips need no resampling. Mono, as
        // every clip is: SDL gives each speaker the same samples, as a mix of two equal sides would.
        if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 1, 1024, nullptr, 0) == 0) {
            m.device = true;
            Mix_AllocateChannels(kChannels);
        } else {
            e.log().info(std::string("sound: no audio device (") + Mix_GetError() + "), playing silently");
        }
    } else {
        e.log().info(std::string("sound: no audio (") + SDL_GetError() + "), playing silently");
    }
    for (PcmClip& c : clips()) {
        e.audio().setClipLength(c.id, c.seconds);
        if (!m.device) continue;
        Impl::Clip clip;
        clip.pcm = std::move(c.samples);
        clip.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(clip.pcm.data()),
                                       static_cast<Uint32>(clip.pcm.size() * sizeof(std::int16_t)));
        m.clips.emplace(c.id, std::move(clip));
    }
}

void AudioPlayer::update(engine::Engine& e) {
    Impl& m = *impl_;
    ++m.frame;
    engine::Audio& audio = e.audio();
    std::vector<engine::Audio::OneShot> shots = audio.takeOneShots();
    if (!m.device) return;
    if (audio.paused != m.paused) {
        m.paused = audio.paused;
        if (m.paused)
            Mix_Pause(-1);
        else
            Mix_Resume(-1);
    }
    const float listener = audio.listenerEnabled ? std::clamp(audio.listenerVolume, 0.0f, 1.0f) : 0.0f;
    for (engine::Component* c : e.liveComponents()) {
        auto* src = dynamic_cast<engine::AudioSource*>(c);
        if (!src) continue;
        Impl::Source& s = m.sources[src];
        if (s.owner != src->gameObject().instanceId()) {
            m.halt(s);
            s = Impl::Source{};
            s.owner = src->gameObject().instanceId();
        }
        s.seenFrame = m.frame;
        if (!src->isActiveAndEnabled()) {
            // A hidden source falls silent and does not resume by itself.
            m.halt(s);
            s.serial = src->playSerial();
            continue;
        }
        const bool playing = src->isPlaying();
        if (src->playSerial() != s.serial) {
            s.serial = src->playSerial();
            m.halt(s);
            if (playing) s.channel = m.play(e, src->clip, src->loop, s.token);
        } else if (!playing && s.channel >= 0) {
            m.halt(s);
        }
        if (m.owns(s)) Mix_Volume(s.channel, Impl::mixVolume(src->mute ? 0.0f : src->volume * listener));
    }
    // Forget sources that are gone, silencing what they still play.
    for (auto it = m.sources.begin(); it != m.sources.end();) {
        if (it->second.seenFrame != m.frame) {
            m.halt(it->second);
            it = m.sources.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& shot : shots) {
        std::uint64_t token = 0;
        int ch = m.play(e, shot.clip, false, token);
        if (ch >= 0) Mix_Volume(ch, Impl::mixVolume(shot.volume * listener));
    }
}

}  // namespace render
