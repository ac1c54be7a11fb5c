// The desktop front end: an SDL2 window with OpenGL 3.3 core, input (game controllers too) written
// into the engine, the scene graph and UI tree drawn, the audio model played through SDL2_mixer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace render {

class FrameStats;

struct FrontEndOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Zorvex";
    // Render this many frames, save the last one as a PNG and stop (0: run until quit; with a
    // screenshot path, 0 means one second, 60 frames).
    std::string screenshotPath;
    int frames = 0;
    // Print median and 99th percentile CPU time per frame on exit.
    bool stats = false;
    // Fixed frame time fed to the engine (0: measured real time). Screenshots use 1/60.
    float fixedFrameTime = 0;
    // Ask for OpenGL ES 3.0 instead of desktop OpenGL 3.3 core (also with ZORVEX_GLES=1 in the environment).
    bool gles = false;
    // Multisampling of the window (0: off); dropped when the display cannot do it. kMsaaAuto: 4 on
    // a graphics card, off on a software renderer, where it would double the cost of every pixel.
    static constexpr int kMsaaAuto = -1;
    int msaa = kMsaaAuto;
    // The game's input and pauses come from a recording: the window shows the run, and the player's
    // keys, pointer and focus changes do not reach the game (closing the window still quits).
    bool replay = false;
};

class FrontEnd {
public:
    FrontEnd(engine::Engine& engine, FrontEndOptions options);
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // Opens the window, GL context and audio. False with a one-line reason when there is no display.
    bool init(std::string& error);
    // Runs before each engine frame (the script runner and a recording hook in there); it may change
    // the frame's length (a replay plays its recorded ones), and false stops the loop before the frame.
    using BeforeFrame = std::function<bool(float& dt)>;
    // Runs right after each engine frame, before anything is drawn.
    using AfterFrame = std::function<void()>;
    // The main loop until quit (or until the screenshot is taken). Returns the exit code.
    int run(const BeforeFrame& beforeFrame = {}, const AfterFrame& afterFrame = {});
    // One pass of the main loop: events, the hook, the engine's frame, sound, drawing, swap.
    // False once the game should stop (quit, or the screenshot's frames are done).
    bool step(const BeforeFrame& beforeFrame = {}, const AfterFrame& afterFrame = {});
    // CPU time per frame in ms (the drawing thread, swap excluded), for --stats and the benchmark.
    const FrameStats& cpuStats() const;
    void clearStats();
    // Draw calls of the last frame drawn.
    int drawCalls() const;
    // Whether a sound device is open (false: the game runs silently).
    bool hasSound() const;
    // Samples per pixel of the window (0: no multisampling).
    int samples() const;
    // Milliseconds from the program's start until the first frame was handed to the display (0
    // before that).
    double firstFrameMs() const;

    // Whether a GL_RENDERER string names one of Mesa's software renderers (llvmpipe, softpipe, swrast).
    static bool softwareRenderer(const std::string& glRenderer);
    // The samples to ask for: `asked` unless it is kMsaaAuto.
    static int samplesFor(int asked, bool software);

    // Saves what the window shows after the current frame as a PNG (the script's `screenshot FILE`).
    // Call between frames; the image is written once the next frame has been drawn, then `done` (if
    // any) is told "" or why it could not be.
    void requestScreenshot(const std::string& path, std::function<void(const std::string&)> done = {});

    // True, with the reason, when there is plainly no display to open a window on.
    static bool displayMissing(std::string& why);
    // For a program that opens window after window (the frame benchmarks): keeps the connection to the
    // display from now until the process ends. A virtual X server resets itself whenever its last
    // client leaves, and a window asked for in that moment finds no display. False, with the reason,
    // when there is none.
    static bool holdDisplay(std::string& why);

    // The user's preferred locales as SDL reports them ("ru_RU", "en"), best first.
    static std::vector<std::string> preferredLocales();
    // Opens an address with the system's handler.
    static bool openUrl(const std::string& url);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace render
