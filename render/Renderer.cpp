#include "render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <optional>
#include <unordered_set>

#include "assets/Assets.h"
#include "engine/Engine.h"
#include "engine/Visual.h"
#include "render/AirRing.h"
#include "render/EarthTexture.h"
#include "render/FeedbackLayer.h"
#include "render/FrontEnd.h"
#include "render/GlProgram.h"
#include "render/GlTexture.h"
#include "render/MeshCache.h"
#include "render/QuadBatch.h"
#include "render/SceneItems.h"
#include "render/ShaderSources.h"
#include "render/SpriteAtlas.h"
#include "render/StarField.h"
#include "render/StartupAssets.h"
#include "render/TextCache.h"
#include "render/UiBatcher.h"
#include "render/ViewMath.h"
#include "render/WorldBatcher.h"
#include "render/WreckFade.h"

namespace render {

namespace {

constexpr int kStars = 3200;
constexpr float kEarthAnisotropy = 4.0f;

struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        glm::mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (auto& p : planes) p /= glm::length(glm::vec3(p));
    }
    bool sphereVisible(glm::vec3 c, float r) const {
        for (const auto& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

// True when a sphere lies wholly behind the globe as the camera sees it: inside the globe's
// silhouette cone and farther than the horizon, so every ray to it meets the globe first.
bool hiddenByGlobe(glm::vec3 camera, glm::vec3 centre, float radius, glm::vec3 globeCentre,
                   float globeRadius) {
    glm::vec3 toGlobe = globeCentre - camera;
    float dG = glm::length(toGlobe);
    if (dG <= globeRadius * 1.001f) return false;
    glm::vec3 toObj = centre - camera;
    float dS = glm::length(toObj);
    if (dS <= radius) return false;
    float horizon = std::sqrt(dG * dG - globeRadius * globeRadius);
    if (dS - radius <= horizon) return false;
    float aG = std::asin(globeRadius / dG), aS = std::asin(std::min(1.0f, radius / dS));
    float theta = std::acos(std::clamp(glm::dot(toGlobe / dG, toObj / dS), -1.0f, 1.0f));
    return theta + aS < aG;
}

float maxScale(const glm::mat4& m) {
    return std::max(
        {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

// A model's matrix with the presentation scales of it and its ancestors applied about their origins.
glm::mat4 presentedMatrix(const engine::MeshRenderer& mr) {
    glm::mat4 m = mr.transform().localToWorldMatrix();
    for (const engine::Transform* t = &mr.transform(); t; t = t->parent()) {
        const auto* r = t == &mr.transform() ? &mr : t->gameObject().getComponent<engine::MeshRenderer>();
        if (!r || r->drawScale == 1.0f || r->drawScale <= 0) continue;
        const glm::vec3 o = t->position();
        m = glm::translate(glm::mat4(1), o) * glm::scale(glm::mat4(1), glm::vec3(r->drawScale)) *
            glm::translate(glm::mat4(1), -o) * m;
    }
    return m;
}

}  // namespace

struct Renderer::Impl {
    bool es = false;
    GlProgram meshProgram, globeProgram, starProgram, atmoProgram;
    GlProgram batchPrograms[3];  // by QuadBatch kind
    GlTexture spriteTexture, earth;
    bool earthFromFile = false;
    SpriteAtlas atlas;
    MeshCache meshes;
    QuadBatch worldBatch, uiBatch;
    std::unique_ptr<TextCache> text;
    StarField stars;
    AirRing air;
    std::vector<glm::vec3> airPoints;
    std::unique_ptr<WorldBatcher> world;
    std::unique_ptr<UiBatcher> ui;
    SceneItems items;
    FeedbackLayer feedback;
    WreckFade wreckFade;
    std::vector<Particle> feedbackParticles;
    Counters counters;
    std::unordered_set<std::string> reported;

    // Uniform locations of the two model programs, looked up once: hundreds of models a frame.
    struct ModelUniforms {
        int model, normalMatrix, color, emission, mode, useTexture, rim, inflate;
        void find(GlProgram& p) {
            rim = p.uniform("uRim");
            inflate = p.uniform("uInflate");
            model = p.uniform("uModel");
            normalMatrix = p.uniform("uNormalMatrix");
            color = p.uniform("uColor");
            emission = p.uniform("uEmission");
            mode = p.uniform("uMode");
            useTexture = p.uniform("uUseTexture");
        }
    } meshUniforms{}, globeUniforms{};

    struct Drawn {
        engine::MeshRenderer* mr;
        const GpuMesh* mesh;
        glm::mat4 model;
        float depth;
    };
    float outlineWorldPerPixel = 0;  // at unit distance from the camera
    std::vector<Drawn> opaque, transparent;

    // Draws a batch with the view `viewProj`, the sprite atlas on unit 0 and the text on unit 1.
    int drawBatch(QuadBatch& batch, const glm::mat4& viewProj) {
        for (GlProgram& p : batchPrograms) {
            p.use();
            glUniformMatrix4fv(p.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniform1i(p.uniform("uSprites"), 0);
            glUniform1i(p.uniform("uText"), 1);
        }
        spriteTexture.bind(0);
        text->texture().bind(1);
        return batch.draw([this](float kind) { batchPrograms[static_cast<int>(kind)].use(); });
    }

    void report(engine::Engine& e, const std::string& what) {
        if (reported.insert(what).second) e.log().warning(what);
    }

    // `theGlobe`: the Earth, which takes the Earth's picture unless it names another.
    void drawMesh(const Drawn& d, const ModelUniforms& u, bool theGlobe) {
        const engine::MeshRenderer& mr = *d.mr;
        glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(d.model)));
        glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(d.model));
        glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
        glm::vec4 c = glm::clamp(mr.color, glm::vec4(0), glm::vec4(1));
        glUniform4fv(u.color, 1, glm::value_ptr(c));
        glUniform3fv(u.emission, 1, glm::value_ptr(mr.emission));
        const bool textured = theGlobe ? (mr.texture.empty() || mr.texture == assets::kTextureEarth)
                                       : mr.texture == assets::kTextureEarth;
        if (u.mode >= 0) glUniform1i(u.mode, mr.unlit ? 1 : 0);
        glUniform1i(u.useTexture, textured ? 1 : 0);
        if (u.rim >= 0) glUniform3fv(u.rim, 1, glm::value_ptr(mr.rim));
        glBindVertexArray(d.mesh->vao);
        glDrawElements(GL_TRIANGLES, d.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
        ++counters.drawCalls;
        ++counters.meshes;
        if (mr.outline.w > 0 && u.inflate >= 0 && u.mode >= 0) {
            // The back faces pushed out by a few pixels, in one flat colour, make the outline.
            const float width = 2.5f * outlineWorldPerPixel * std::max(d.depth, 0.1f);
            glUniform1f(u.inflate, width);
            glUniform1i(u.mode, 2);
            glUniform4fv(u.color, 1, glm::value_ptr(glm::vec4(glm::vec3(mr.outline) * mr.outline.w, 1)));
            glCullFace(GL_FRONT);
            glDrawElements(GL_TRIANGLES, d.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
            glCullFace(GL_BACK);
            glUniform1f(u.inflate, 0);
            ++counters.drawCalls;
        }
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

const Renderer::Counters& Renderer::counters() const {
    return impl_->counters;
}
bool Renderer::earthFromFile() const {
    return impl_->earthFromFile;
}

bool Renderer::init(bool es, StartupAssets& prepared, std::string& error) {
    Impl& m = *impl_;
    m.es = es;
    if (!m.meshProgram.build(ShaderSources::mesh(), es, error) ||
        !m.globeProgram.build(ShaderSources::globe(), es, error) ||
        !m.batchPrograms[0].build(ShaderSources::batch(QuadBatch::kSprite), es, error) ||
        !m.batchPrograms[1].build(ShaderSources::batch(QuadBatch::kText), es, error) ||
        !m.batchPrograms[2].build(ShaderSources::batch(QuadBatch::kSolid), es, error) ||
        !m.starProgram.build(ShaderSources::stars(), es, error) ||
        !m.atmoProgram.build(ShaderSources::atmosphere(), es, error))
        return false;
    m.meshUniforms.find(m.meshProgram);
    m.globeUniforms.find(m.globeProgram);
    {
        // The GL gets the pictures; the CPU copies go when these go out of scope.
        std::optional<PreparedAtlas> atlas = prepared.atlas();
        if (!atlas) {
            error = "the sprites do not fit their atlas";
            return false;
        }
        m.atlas = std::move(atlas->atlas);
        m.spriteTexture.uploadRgba(atlas->levels);
        EarthPicture earth = prepared.earth();
        m.earthFromFile = earth.fromFile;
        // The globe is seen at a slant toward its horizon and poles: on a graphics card a few
        // anisotropic taps keep it sharp there. A software renderer pays for every tap on the CPU
        // over most of the screen, so it takes the one nearest mipmap level, which at the flight's
        // steady height changes little across the screen.
        const char* gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const bool card = gpu && !FrontEnd::softwareRenderer(gpu);
        m.earth.uploadRgba(earth.levels, true, card ? kEarthAnisotropy : 1.0f, card);
    }
    m.text = std::make_unique<TextCache>();
    if (!m.text->init(error)) return false;
    m.worldBatch.init();
    m.uiBatch.init();
    m.stars.init(kStars);
    m.air.init();
    m.world = std::make_unique<WorldBatcher>(m.atlas, m.text.get());
    m.ui = std::make_unique<UiBatcher>(m.atlas, m.text.get());
    // Build every model now rather than in the middle of play.
    m.meshes.get(assets::kMeshGlobe);
    m.meshes.get(assets::kMeshSphere);
    return true;
}

void Renderer::draw(engine::Engine& e, int width, int height) {
    Impl& m = *impl_;
    m.counters = Counters{};
    width = std::max(width, 1);
    height = std::max(height, 1);
    m.text->beginFrame();
    m.items.collect(e);
    const double now = e.time().time;
    const std::uint64_t frame = e.time().frameCount;

    // CPU side first: the flat things and the UI, so new text lines reach the GPU before drawing.
    glm::mat4 view(1), proj(1), viewProj(1);
    CameraPose pose;
    ViewInfo vi;
    m.worldBatch.clear();
    if (m.items.camera) {
        engine::Camera& cam = *m.items.camera;
        pose.position = cam.transform().position();
        pose.rotation = cam.transform().rotation();
        m.feedback.update(e.feedback(), e.time().realtimeSinceStartup);
        const glm::vec2 shake = m.feedback.shake(e.time().realtimeSinceStartup);
        pose.position += glm::normalize(pose.rotation) * glm::vec3(shake, 0);
        const float aspect = static_cast<float>(width) / static_cast<float>(height);
        pose.fieldOfView = cam.verticalFov(aspect);
        const engine::Camera::Frame lens = cam.frame(aspect);
        if (lens.top != -lens.bottom) {  // a shifted lens; else the plain field of view
            pose.frameTop = lens.top;
            pose.frameBottom = lens.bottom;
        }
        pose.nearClip = cam.nearClip;
        pose.farClip = cam.farClip;
        view = ViewMath::view(pose);
        proj = ViewMath::projection(pose, aspect);
        viewProj = proj * view;
        glm::quat q = glm::normalize(pose.rotation);
        vi.position = pose.position;
        vi.right = q * glm::vec3(1, 0, 0);
        vi.up = q * glm::vec3(0, 1, 0);
        vi.forward = q * glm::vec3(0, 0, 1);
        m.feedbackParticles.clear();
        m.feedback.particles(e.time().realtimeSinceStartup, m.feedbackParticles);
        m.world->build(m.items, vi, now, frame, m.worldBatch.vertices(), &m.feedbackParticles);
        m.outlineWorldPerPixel = (lens.top - lens.bottom) / static_cast<float>(height);
        m.counters.particles = static_cast<int>(m.world->particleCount());
    }
    m.uiBatch.clear();
    m.wreckFade.update(e);
    // The feedback under the UI, so panels and the HUD stay on top.
    if (m.items.camera) {
        FeedbackLayer::Screen screen;
        screen.warningAlpha = m.wreckFade.hudAlpha();
        screen.dim = m.wreckFade.dimAlpha();
        screen.viewProj = viewProj;
        screen.width = static_cast<float>(width);
        screen.height = static_cast<float>(height);
        screen.cameraRight = vi.right;
        screen.cameraUp = vi.up;
        m.feedback.overlay(e, screen, e.time().realtimeSinceStartup, m.atlas, m.text.get(),
                           m.uiBatch.vertices());
    }
    m.ui->setHudFade(m.wreckFade.hudAlpha());
    m.ui->build(e, m.uiBatch.vertices());
    m.counters.uiElements = m.ui->elementCount();
    m.text->upload();

    glViewport(0, 0, width, height);
    glm::vec4 clear = m.items.camera ? m.items.camera->clearColor : glm::vec4(0.01f, 0.01f, 0.03f, 1);
    glClearColor(clear.x, clear.y, clear.z, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The mirror in the view turns front faces clockwise.
    glFrontFace(GL_CW);

    if (m.items.camera) {
        glm::vec3 lightDir = vi.forward + vi.up * -0.3f;
        glm::vec3 lightColour(1.0f);
        float ambient = 0.3f;
        if (m.items.light) {
            lightDir = m.items.light->transform().forward();
            lightColour = m.items.light->color * m.items.light->intensity;
            ambient = m.items.light->ambient;
        }
        const glm::vec3 toLight = -glm::normalize(lightDir);
        // Cool fill from space, warm key from the light.
        const glm::vec3 ambientColour = ambient * glm::vec3(0.62f, 0.7f, 0.95f);
        const Frustum frustum(viewProj);
        m.opaque.clear();
        m.transparent.clear();
        const Impl::Drawn* globe = nullptr;
        float globeRadius = 0;
        // The globe hides most of what is on its far side: find it first.
        bool haveGlobe = false;
        glm::vec3 globeCentre(0);
        float occluderRadius = 0;
        for (engine::MeshRenderer* mr : m.items.meshes)
            if (mr->mesh == assets::kMeshGlobe && mr->color.w >= 0.999f) {
                glm::mat4 gm = mr->transform().localToWorldMatrix();
                haveGlobe = true;
                globeCentre = glm::vec3(gm[3]);
                occluderRadius = assets::kGlobeRadius * maxScale(gm) * 0.995f;
                break;
            }
        for (engine::MeshRenderer* mr : m.items.meshes) {
            bool firstUnknown = false;
            const GpuMesh* mesh = m.meshes.get(mr->mesh, &firstUnknown);
            if (firstUnknown) m.report(e, "render: no mesh named \"" + mr->mesh + "\"");
            if (!mesh || mesh->indexCount == 0 || mr->color.w <= 0) continue;
            glm::mat4 model = presentedMatrix(*mr);
            glm::vec3 centre = glm::vec3(model * glm::vec4((mesh->boundsMin + mesh->boundsMax) * 0.5f, 1));
            float radius = glm::length(mesh->boundsMax - mesh->boundsMin) * 0.5f * maxScale(model);
            if (!frustum.sphereVisible(centre, radius) ||
                (haveGlobe && mr->mesh != assets::kMeshGlobe &&
                 hiddenByGlobe(vi.position, centre, radius, globeCentre, occluderRadius))) {
                ++m.counters.culled;
                continue;
            }
            float depth = glm::dot(centre - vi.position, vi.forward);
            auto& list = mr->color.w < 0.999f ? m.transparent : m.opaque;
            list.push_back({mr, mesh, model, depth});
        }
        // Near to far, so the depth test turns away what a nearer model already covers before it is
        // shaded; the Earth behind them all comes last for the same reason.
        std::stable_sort(m.opaque.begin(), m.opaque.end(),
                         [](const Impl::Drawn& a, const Impl::Drawn& b) { return a.depth < b.depth; });
        for (const auto& d : m.opaque)
            if (d.mr->mesh == assets::kMeshGlobe) {
                globe = &d;
                globeRadius = assets::kGlobeRadius * maxScale(d.model);
            }

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        m.earth.bind(0);
        auto useModelProgram = [&](GlProgram& p) {
            p.use();
            glUniformMatrix4fv(p.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniform3fv(p.uniform("uToLight"), 1, glm::value_ptr(toLight));
            glUniform3fv(p.uniform("uLightColor"), 1, glm::value_ptr(lightColour));
            glUniform3fv(p.uniform("uAmbientColor"), 1, glm::value_ptr(ambientColour));
            glUniform3fv(p.uniform("uCameraPos"), 1, glm::value_ptr(vi.position));
            glUniform1i(p.uniform("uTexture"), 0);
        };
        const bool litGlobe = globe && !globe->mr->unlit;
        useModelProgram(m.meshProgram);
        for (const auto& d : m.opaque)
            if (&d != globe || !litGlobe) m.drawMesh(d, m.meshUniforms, &d == globe);
        if (litGlobe) {
            useModelProgram(m.globeProgram);
            const glm::vec3 night =
                glm::vec3(1.0f, 0.85f, 0.6f) * 0.9f *
                glm::vec3(EarthTexture::kNightHue[0], EarthTexture::kNightHue[1], EarthTexture::kNightHue[2]);
            glUniform3fv(m.globeProgram.uniform("uNightColor"), 1, glm::value_ptr(night));
            const glm::vec3 rim = 0.35f * (ambientColour + lightColour * 0.3f);
            glUniform3fv(m.globeProgram.uniform("uRimColor"), 1, glm::value_ptr(rim));

            m.drawMesh(*globe, m.globeUniforms, true);
        }

        // The sky where nothing stands in front of it: stars out of view or behind the Earth are left
        // out, the rest hidden by a model are turned away by the depth test before they are shaded.
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        if (!m.es) glEnable(GL_PROGRAM_POINT_SIZE);
        m.starProgram.use();
        glm::mat4 rotOnly = proj * glm::mat4(glm::mat3(view));
        glUniformMatrix4fv(m.starProgram.uniform("uViewRotProj"), 1, GL_FALSE, glm::value_ptr(rotOnly));
        const float pointScale = static_cast<float>(height) / 720.0f;
        glUniform1f(m.starProgram.uniform("uPointScale"), pointScale);
        glUniform1f(m.starProgram.uniform("uTime"),
                    static_cast<float>(std::fmod(e.time().realtimeSinceStartup, 1000.0)));
        glm::vec3 hiddenAxis(0, 0, 1);
        float hiddenCos = 2.0f;
        if (haveGlobe && glm::length(globeCentre - vi.position) > occluderRadius) {
            const glm::vec3 toGlobe = globeCentre - vi.position;
            const float sine = occluderRadius / glm::length(toGlobe);
            hiddenAxis = glm::normalize(toGlobe);
            hiddenCos = std::sqrt(1.0f - sine * sine);
        }
        m.stars.draw(rotOnly, static_cast<float>(width), static_cast<float>(height), pointScale, hiddenAxis,
                     hiddenCos);
        ++m.counters.drawCalls;
        glEnable(GL_CULL_FACE);

        // The air round the Earth: the back of a shell, lit where the ray grazes the globe. Seen from
        // outside, only a ring of it shows round the globe; from inside the air, all of it.
        if (globe) {
            const float shellRadius = globeRadius * 1.09f;
            const glm::vec3 c(globe->model[3]);
            const bool ring = AirRing::build(vi.position, c, globeRadius, shellRadius, m.airPoints);
            const glm::mat4 model = ring ? glm::mat4(1)
                                         : glm::translate(glm::mat4(1), c) *
                                               glm::scale(glm::mat4(1), glm::vec3(shellRadius * 2.0f));
            m.atmoProgram.use();
            glUniformMatrix4fv(m.atmoProgram.uniform("uModel"), 1, GL_FALSE, glm::value_ptr(model));
            glUniformMatrix4fv(m.atmoProgram.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniform3fv(m.atmoProgram.uniform("uCameraPos"), 1, glm::value_ptr(vi.position));
            glUniform3fv(m.atmoProgram.uniform("uCentre"), 1, glm::value_ptr(c));
            glUniform1f(m.atmoProgram.uniform("uRadius"), globeRadius);
            glUniform1f(m.atmoProgram.uniform("uShell"), shellRadius);
            glUniform3fv(m.atmoProgram.uniform("uLightDir"), 1, glm::value_ptr(lightDir));
            if (ring) {
                glDisable(GL_CULL_FACE);
                m.air.draw(m.airPoints);
                glEnable(GL_CULL_FACE);
            } else {
                const GpuMesh* shell = m.meshes.get(assets::kMeshSphere);
                glCullFace(GL_FRONT);
                glBindVertexArray(shell->vao);
                glDrawElements(GL_TRIANGLES, shell->indexCount, GL_UNSIGNED_INT, nullptr);
                glCullFace(GL_BACK);
            }
            ++m.counters.drawCalls;
        }

        // See-through models, far to near (ghosts, glass).
        if (!m.transparent.empty()) {
            std::sort(m.transparent.begin(), m.transparent.end(),
                      [](const Impl::Drawn& a, const Impl::Drawn& b) { return a.depth > b.depth; });
            glDepthMask(GL_FALSE);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            useModelProgram(m.meshProgram);
            for (const auto& d : m.transparent) m.drawMesh(d, m.meshUniforms, false);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }

        // Trails, sprites, effects and floating texts.
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        m.counters.drawCalls += m.drawBatch(m.worldBatch, viewProj);
        m.counters.worldQuads = static_cast<int>(m.worldBatch.quadCount());
    }

    // The UI on top, in window pixels with y down.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const glm::mat4 ortho =
        glm::ortho(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, -1.0f, 1.0f);
    m.counters.drawCalls += m.drawBatch(m.uiBatch, ortho);
    m.counters.uiQuads = static_cast<int>(m.uiBatch.quadCount());
    glDepthMask(GL_TRUE);
}

}  // namespace render
