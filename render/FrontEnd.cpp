#include "render/FrontEnd.h"

#include <SDL.h>
#include <SDL_image.h>
#include <epoxy/gl.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <map>
#include <thread>
#include <utility>

#include "engine/Engine.h"
#include "render/AudioPlayer.h"
#include "render/FrameStats.h"
#include "render/GamepadInput.h"
#include "render/Renderer.h"
#include "render/StartupAssets.h"

namespace render {

namespace {

#ifdef __EMSCRIPTEN__
// The page measures the notch and bars (the CSS safe-area insets) in the canvas's pixels.
// clang-format off
EM_JS(float, pageSafeInset, (int edge), { return Module.safeInset ? Module.safeInset(edge) : 0; });
// clang-format on
#endif

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double wallMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Taken while the program initialises its statics, before main: the start for --stats.
const double kProgramStart = wallMs();

bool keyFor(SDL_Keycode k, engine::Key& out) {
    switch (k) {
        case SDLK_LEFT:
            out = engine::Key::Left;
            return true;
        case SDLK_RIGHT:
            out = engine::Key::Right;
            return true;
        case SDLK_UP:
            out = engine::Key::Up;
            return true;
        case SDLK_DOWN:
            out = engine::Key::Down;
            return true;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            out = engine::Key::Back;
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            out = engine::Key::Enter;
            return true;
        case SDLK_BACKSPACE:
            out = engine::Key::Backspace;
            return true;
        case SDLK_SPACE:
            out = engine::Key::Space;
            return true;
        default:
            return false;
    }
}

struct GlConfig {
    bool es;
    int msaa;
};

constexpr int kCardSamples = 4;
#ifdef __EMSCRIPTEN__
// The page has one canvas, whose context cannot be traded for a multisampled one (?msaa=4 asks first).
constexpr bool kCanReopen = false;
#else
constexpr bool kCanReopen = true;
#endif
constexpr unsigned kSoftwareRasterThreads = 6;

}  // namespace

struct FrontEnd::Impl {
    engine::Engine& engine;
    FrontEndOptions opt;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoStarted = false;
    bool imageStarted = false;
    bool es = false;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<AudioPlayer> audio = std::make_unique<AudioPlayer>();
    FrameStats cpu, wall;
    int samples = 0;
    double firstFrame = 0;
    int framesDone = 0;
    int exitCode = 0;
    bool stop = false;
    std::string pendingShot;
    std::function<void(const std::string&)> pendingDone;  // told "" or why the picture was not saved
    std::string shotError;
    double lastWall = 0;
    // Touches in the order they went down; the first drives the pointer like a phone.
    std::vector<std::pair<SDL_FingerID, engine::Vec2>> fingers;
    bool focusLost = false, minimized = false, background = false, paused = false;
    bool textInput = false;
    GamepadInput pads;

    Impl(engine::Engine& e, FrontEndOptions o) : engine(e), opt(std::move(o)) {}
    ~Impl() {
        // GL objects before their context, the mixer before SDL goes.
        renderer.reset();
        audio.reset();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        pads.shutdown();
        if (imageStarted) IMG_Quit();
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        // A display held for the next window (holdDisplay) keeps SDL up.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }

    // A window with a GL context of that kind, hidden until the renderer is ready. False with the
    // reason in `why`.
    bool open(const GlConfig& c, std::string& why) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            c.es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, c.es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, c.msaa > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, c.msaa);
        Uint32 flags =
            SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
        if (opt.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_Window* w = SDL_CreateWindow(opt.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         std::max(opt.width, 64), std::max(opt.height, 64), flags);
        if (!w) {
            why = SDL_GetError();
            return false;
        }
        SDL_GLContext ctx = SDL_GL_CreateContext(w);
        if (!ctx) {
            why = SDL_GetError();
            SDL_DestroyWindow(w);
            return false;
        }
        window = w;
        context = ctx;
        es = c.es;
        return true;
    }

    // Deterministic runs (screenshots, scripts) are not paused by the window manager.
    bool followsFocus() const { return opt.fixedFrameTime <= 0 && opt.screenshotPath.empty() && !opt.replay; }

    void updatePause() {
        bool p = followsFocus() && (focusLost || minimized || background);
        if (background) p = true;
        if (p != paused) {
            paused = p;
            engine.setApplicationPause(p);
        }
    }

    void drawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window, &w, &h); }

    engine::Vec2 toPixels(int x, int y) const {
        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        drawableSize(dw, dh);
        return {static_cast<float>(x) * static_cast<float>(dw) / static_cast<float>(std::max(ww, 1)),
                static_cast<float>(y) * static_cast<float>(dh) / static_cast<float>(std::max(wh, 1))};
    }

    void syncTouches() {
        engine::Input& in = engine.input();
        in.touches.clear();
        for (auto& f : fingers) in.touches.push_back(f.second);
        in.touchCount = static_cast<int>(fingers.size());
        if (!fingers.empty()) in.mousePosition = fingers.front().second;
    }

    void handle(const SDL_Event& ev) {
        engine::Input& in = engine.input();
        if (pads.handle(ev, in)) return;
        switch (ev.type) {
            case SDL_QUIT:
                stop = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                background = true;
                updatePause();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                background = false;
                updatePause();
                break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        focusLost = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        focusLost = false;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:  // a browser's tab put away
                        minimized = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN:
                        minimized = false;
                        break;
                    default:
                        break;
                }
                updatePause();
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const bool down = ev.type == SDL_KEYDOWN;
                if (down && ev.key.keysym.sym == SDLK_F11 && !ev.key.repeat) {
                    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                    break;
                }
                engine::Key k;
                if (!keyFor(ev.key.keysym.sym, k)) break;
                if (down && ev.key.repeat) {
                    // Held backspace keeps deleting: each repeat is a fresh press.
                    if (k == engine::Key::Backspace) {
                        in.setKey(k, false);
                        in.setKey(k, true);
                    }
                    break;
                }
                in.setKey(k, down);
                break;
            }
            case SDL_TEXTINPUT:
                in.addText(ev.text.text);
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which != SDL_TOUCH_MOUSEID)
                    in.mousePosition = toPixels(ev.motion.x, ev.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (ev.button.which == SDL_TOUCH_MOUSEID) break;
                int b = ev.button.button == SDL_BUTTON_LEFT
                            ? 0
                            : (ev.button.button == SDL_BUTTON_RIGHT
                                   ? 1
                                   : (ev.button.button == SDL_BUTTON_MIDDLE ? 2 : -1));
                in.mousePosition = toPixels(ev.button.x, ev.button.y);
                if (b >= 0) in.setMouseButton(b, ev.type == SDL_MOUSEBUTTONDOWN);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int dw = 1, dh = 1;
                drawableSize(dw, dh);
                engine::Vec2 p(ev.tfinger.x * static_cast<float>(dw), ev.tfinger.y * static_cast<float>(dh));
                auto it = std::find_if(fingers.begin(), fingers.end(),
                                       [&](auto& f) { return f.first == ev.tfinger.fingerId; });
                if (ev.type == SDL_FINGERUP) {
                    if (it != fingers.end()) {
                        if (it == fingers.begin()) in.mousePosition = p;
                        fingers.erase(it);
                    }
                } else if (it != fingers.end()) {
                    it->second = p;
                } else {
                    fingers.emplace_back(ev.tfinger.fingerId, p);
                }
                syncTouches();
                in.setMouseButton(0, !fingers.empty());
                break;
            }
            default:
                break;
        }
    }

    // Logs why a screenshot failed and keeps it for whoever asked for the picture.
    void shotFailed(const std::string& why) {
        engine.log().error(why);
        shotError = why;
    }

    bool saveScreenshot(const std::string& path) {
        int w = 0, h = 0;
        drawableSize(w, h);
        std::vector<unsigned char> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        while (glGetError() != GL_NO_ERROR) {
        }
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        GLenum err = glGetError();
        GLint sampleBuffers = 0;
        glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
        // Strict OpenGL ES drivers refuse to read a multisampled window: resolve it into a plain
        // buffer of the same format first.
        for (GLenum format : {GL_RGBA8, GL_RGB8}) {
            if (err == GL_NO_ERROR || sampleBuffers <= 0) break;
            GLuint fbo = 0, rb = 0;
            glGenRenderbuffers(1, &rb);
            glBindRenderbuffer(GL_RENDERBUFFER, rb);
            glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
            glGenFramebuffers(1, &fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
            glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
            glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
            err = glGetError();
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &fbo);
            glDeleteRenderbuffers(1, &rb);
        }
        if (err != GL_NO_ERROR) {
            shotFailed("screenshot: the picture cannot be read back (GL error " + std::to_string(err) + ")");
            return false;
        }
        // GL's rows start at the bottom; a PNG's at the top. The picture is opaque.
        std::vector<unsigned char> flipped(px.size());
        const std::size_t row = static_cast<std::size_t>(w) * 4;
        for (int y = 0; y < h; ++y)
            std::copy_n(px.data() + static_cast<std::size_t>(h - 1 - y) * row, row,
                        flipped.data() + static_cast<std::size_t>(y) * row);
        for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormatFrom(flipped.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
        if (!s) {
            shotFailed(std::string("screenshot: ") + SDL_GetError());
            return false;
        }
        int rc = IMG_SavePNG(s, path.c_str());
        SDL_FreeSurface(s);
        if (rc != 0) {
            shotFailed("screenshot: cannot write " + path + ": " + IMG_GetError());
            return false;
        }
        engine.log().info("screenshot: " + path);
        return true;
    }
};

FrontEnd::FrontEnd(engine::Engine& engine, FrontEndOptions options)
    : impl_(std::make_unique<Impl>(engine, std::move(options))) {}

FrontEnd::~FrontEnd() = default;

const FrameStats& FrontEnd::cpuStats() const {
    return impl_->cpu;
}
void FrontEnd::clearStats() {
    impl_->cpu.clear();
    impl_->wall.clear();
}
int FrontEnd::drawCalls() const {
    return impl_->renderer ? impl_->renderer->counters().drawCalls : 0;
}
bool FrontEnd::hasSound() const {
    return impl_->audio->hasDevice();
}
int FrontEnd::samples() const {
    return impl_->samples;
}
double FrontEnd::firstFrameMs() const {
    return impl_->firstFrame;
}

bool FrontEnd::softwareRenderer(const std::string& glRenderer) {
    std::string r;
    for (char c : glRenderer) r += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (r.find(name) != std::string::npos) return true;
    return false;
}

int FrontEnd::samplesFor(int asked, bool software) {
    if (asked != FrontEndOptions::kMsaaAuto) return std::max(asked, 0);
    return software ? 0 : kCardSamples;
}
void FrontEnd::requestScreenshot(const std::string& path, std::function<void(const std::string&)> done) {
    impl_->pendingShot = path;
    impl_->pendingDone = std::move(done);
}

bool FrontEnd::init(std::string& error) {
    Impl& m = *impl_;
    // A finger is handled as a finger; SDL must not also turn it into a mouse (and back).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
#ifdef __GLIBC__
    // Big buffers (decoded pictures, clips, the driver's textures) straight from and back to the
    // system: once uploaded and freed, their memory must not linger in the heap.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    // Mesa's software renderer splits each frame among a thread per core; for a game window, past a
    // few threads the hand-overs cost more CPU than they save time. Read when the driver starts, so
    // set before it loads and before the workers start; the player's own LP_NUM_THREADS stands.
    if (!std::getenv("LP_NUM_THREADS")) {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        setenv("LP_NUM_THREADS", std::to_string(std::min(cores, kSoftwareRasterThreads)).c_str(), 0);
    }
    // What needs no GL is made on workers while the window and context come up; the decoders are
    // started first, as the Earth is read on one of them.
    m.imageStarted = (IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    StartupAssets prepared;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return false;
    }
    m.videoStarted = true;
    // Controllers are welcome, not needed: without them the game plays by finger, mouse and keys.
    if (std::string why; !m.pads.init(why)) m.engine.log().warning("render: " + why);
    if (!m.opt.screenshotPath.empty() && m.opt.frames <= 0) m.opt.frames = 60;
    // SDL falls back to drawing nowhere when there is no display; that is no window for a player.
    // (Asked for by name in SDL_VIDEODRIVER it is allowed: off-screen rendering on a GPU box.)
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !(asked && driver == asked)) {
        error = "no display: SDL found only its " + driver + " video driver";
        return false;
    }
    const char* env = std::getenv("ZORVEX_GLES");
    const bool wantEs = m.opt.gles || (env && std::string(env) == "1");
    // Left to us, the first window has no multisampling: whether the renderer is a graphics card is
    // only known once a context exists, and on a software renderer that window is the one to keep.
    const bool autoSamples = m.opt.msaa == FrontEndOptions::kMsaaAuto;
    const int firstSamples = autoSamples ? 0 : std::max(m.opt.msaa, 0);
    std::vector<GlConfig> configs;
    for (bool es : wantEs ? std::vector<bool>{true} : std::vector<bool>{false, true}) {
        if (firstSamples > 0) configs.push_back({es, firstSamples});
        configs.push_back({es, 0});
    }
    std::string lastError;
    for (const GlConfig& c : configs)
        if (m.open(c, lastError)) break;
    if (!m.window || !m.context) {
        error = "no OpenGL 3.3 core or OpenGL ES 3.0 window: " + lastError;
        return false;
    }
    SDL_GL_MakeCurrent(m.window, m.context);
    const int version = epoxy_gl_version();
    if (version < (m.es ? 30 : 33)) {
        error = "the OpenGL driver offers version " + std::to_string(version / 10) + "." +
                std::to_string(version % 10);
        return false;
    }
    const auto glString = [](GLenum name) {
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s ? s : "");
    };
    if (kCanReopen && autoSamples && samplesFor(m.opt.msaa, softwareRenderer(glString(GL_RENDERER))) > 0) {
        // A graphics card: smooth edges cost it little. Trade the window for a multisampled one,
        // keeping this one should the display refuse.
        SDL_Window* plainWindow = m.window;
        SDL_GLContext plainContext = m.context;
        std::string ignored;
        if (m.open({m.es, kCardSamples}, ignored)) {
            SDL_GL_DeleteContext(plainContext);
            SDL_DestroyWindow(plainWindow);
        } else {
            m.window = plainWindow;
            m.context = plainContext;
        }
        SDL_GL_MakeCurrent(m.window, m.context);
    }
    glGetIntegerv(GL_SAMPLES, &m.samples);
    // Screenshots and measured runs should not wait for the display.
    const bool offline = !m.opt.screenshotPath.empty() || m.opt.frames > 0;
    SDL_GL_SetSwapInterval(m.opt.vsync && !offline ? 1 : 0);
    m.renderer = std::make_unique<Renderer>();
    if (!m.renderer->init(m.es, prepared, error)) return false;
    m.audio->init(m.engine, [&prepared] { return prepared.clips(); });
    SDL_ShowWindow(m.window);
    SDL_StopTextInput();
    int w = 0, h = 0;
    m.drawableSize(w, h);
    m.engine.input().screenWidth = w;
    m.engine.input().screenHeight = h;
    m.engine.log().info(std::string("render: ") + SDL_GetCurrentVideoDriver() + ", " +
                        (m.es ? "OpenGL ES " : "OpenGL ") + glString(GL_VERSION) + ", " +
                        glString(GL_RENDERER) +
                        (m.samples > 0 ? ", " + std::to_string(m.samples) + "x multisampling"
                                       : std::string(", no multisampling")) +
                        (m.renderer->earthFromFile() ? ", Earth from xplanet" : ", procedural Earth"));
    m.lastWall = wallMs();
    return true;
}

bool FrontEnd::step(const BeforeFrame& beforeFrame, const AfterFrame& afterFrame) {
    Impl& m = *impl_;
    if (!m.window || m.stop) return false;
    const double cpu0 = threadCpuMs(), wall0 = wallMs();
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) m.handle(ev);
    int w = 0, h = 0;
    m.drawableSize(w, h);
    engine::Input& in = m.engine.input();
    in.screenWidth = std::max(w, 1);
    in.screenHeight = std::max(h, 1);
#ifdef __EMSCRIPTEN__
    in.safeArea = {pageSafeInset(0), pageSafeInset(1), pageSafeInset(2), pageSafeInset(3)};
#endif

    float dt = m.opt.fixedFrameTime > 0 ? m.opt.fixedFrameTime
                                        : (!m.opt.screenshotPath.empty() ? 1.0f / 60.0f : 0.0f);
    if (dt <= 0) dt = static_cast<float>(std::clamp((wall0 - m.lastWall) / 1000.0, 0.0, 0.25));
    m.lastWall = wall0;
    if (beforeFrame && !beforeFrame(dt)) {
        m.stop = true;
        return false;
    }
    m.engine.frame(dt);
    if (afterFrame) afterFrame();
    m.audio->update(m.engine);
    // The on-screen keyboard (and IME) only while a field takes text.
    const bool wantText = m.engine.ui().focusedField() != nullptr;
    if (wantText != m.textInput) {
        m.textInput = wantText;
        if (wantText)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
    m.renderer->draw(m.engine, in.screenWidth, in.screenHeight);
    ++m.framesDone;
    if (!m.pendingShot.empty()) {
        m.shotError.clear();
        if (!m.saveScreenshot(m.pendingShot)) m.exitCode = 1;
        m.pendingShot.clear();
        if (auto done = std::exchange(m.pendingDone, nullptr)) done(m.shotError);
    }
    const bool last = m.opt.frames > 0 && m.framesDone >= m.opt.frames;
    if (last && !m.opt.screenshotPath.empty() && !m.saveScreenshot(m.opt.screenshotPath)) m.exitCode = 1;
    m.cpu.add(threadCpuMs() - cpu0);
    m.wall.add(wallMs() - wall0);
    SDL_GL_SwapWindow(m.window);
    if (m.framesDone == 1) m.firstFrame = wallMs() - kProgramStart;
    if (m.minimized) SDL_Delay(30);
    if (last || m.engine.quitRequested()) m.stop = true;
    return !m.stop;
}

int FrontEnd::run(const BeforeFrame& beforeFrame, const AfterFrame& afterFrame) {
    Impl& m = *impl_;
    while (step(beforeFrame, afterFrame)) {
    }
    if (m.opt.stats) {
        const Renderer::Counters& k = m.renderer->counters();
        std::printf(
            "first frame after %.0f ms\n%s\n%s\nlast frame: %d draw calls, %d models (%d culled), %d world "
            "quads, %d ui quads, %d particles\n",
            m.firstFrame, m.cpu.summary("cpu time per frame").c_str(),
            m.wall.summary("wall time per frame (swap excluded)").c_str(), k.drawCalls, k.meshes, k.culled,
            k.worldQuads, k.uiQuads, k.particles);
        std::fflush(stdout);
    }
    return m.exitCode;
}

}  // namespace render
