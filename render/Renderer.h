// Draws one frame of an engine: sky, lit models and the Earth with its air, then the world's flat
// things (trails, sprites, effects, floating texts) and the UI on top. Needs a current GL context.
#pragma once

#include <memory>
#include <string>

namespace engine {
class Engine;
}

namespace render {

class StartupAssets;

class Renderer {
public:
    struct Counters {
        int drawCalls = 0;
        int meshes = 0;
        int culled = 0;
        int worldQuads = 0;
        int uiQuads = 0;
        int uiElements = 0;
        int particles = 0;
    };

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the shaders for GL 3.3 core or GL ES 3.0, uploads the sprites and the Earth made on
    // the start-up workers, opens the fonts.
    bool init(bool es, StartupAssets& prepared, std::string& error);
    void draw(engine::Engine& e, int width, int height);
    const Counters& counters() const;
    bool earthFromFile() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace render
