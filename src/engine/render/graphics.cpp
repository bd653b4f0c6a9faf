/*
 * Draws a device's scenes with OpenGL ES into whatever framebuffer is bound when render is called.
 * A frame runs in fixed order: gather the two scenes' systems, fill the shadow map, draw the
 * cameras by depth into an off-screen picture of scaled size, then smooth, blur and composite that
 * picture into the caller's framebuffer. Within a camera the order is clear, sky, opaque items,
 * decals, transparent items, particles, flares and overlay, and each step relies on the blend and
 * depth state set before it. Programs are built on first use and kept by shader name and defines,
 * while meshes and textures carry their own GPU copies, renewed when their version changes. All of
 * it needs the GL context current, from create to the destructor.
 */
#include "engine/render/graphics.hpp"

#include "engine/base/log.hpp"
#include "engine/platform/application.hpp"
#include "engine/render/baked_light.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/decal.hpp"
#include "engine/render/environment.hpp"
#include "engine/render/gl.hpp"
#include "engine/render/light.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/post_processing.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/resolution_controller.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/transform.hpp"
#include "shader_sources.hpp"

#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <GLES3/gl3.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <map>
#include <tuple>

namespace qf {

namespace {

// Walks the table up to the entry whose name is null. Callers turn the result straight into a
// std::string, so a name they ask for has to be in the table: the null returned for an unknown one
// can't be used as text.
const char* shaderText(std::string_view name) {
    for (const ShaderSource* s = kShaderSources; s->name; ++s)
        if (name == s->name) return s->text;
    return nullptr;
}

// The mesh owns this through its `gpu` pointer, and drawMesh casts that pointer back to this type
// unchecked, so nothing else may be stored there.
struct GpuMesh {
    gl::VertexArray vao;
};

// Held by the texture's `gpu` pointer in the same way and cast back in bindTexture.
struct GpuTexture {
    std::unique_ptr<gl::Texture2D> texture;
};

// The position in the list is the vertex attribute slot, so a new entry in the middle would move
// those after it. The eight values fill slots 0 to 7; the per-instance attributes begin at 8,
// which leaves no free slot at the end.
enum Slot { kPosition, kNormal, kUv, kUv2, kTangent, kJoints, kWeights, kColor };

// A draw of one part of one renderer, gathered before sorting.
struct Item {
    // The pointers here are borrowed from the scenes for one render call; an Item owns nothing and
    // is copied freely while sorting.
    Renderer* renderer;
    const Mesh* mesh;
    const Material* material;
    int part;
    float distance;  // to the centre, for back to front
    float nearFirst; // the order front to back
    Vec3 ambient;
    const Texture* lightmap;
    const Texture* lightmapBlend;   // the other set's map, where it shows through
    std::array<Light*, 4> lights{}; // the four that matter most to it, strongest first
    int lightCount = 0;
    int firstInstance = 0; // with instances, where its own values start in the instance buffer
    int instances = 0;     // 0: drawn alone
};

// What repeated props must share to be drawn as instances of one draw.
using BatchKey = std::tuple<const Mesh*, int, const Material*, const Texture*, std::array<Light*, 4>, bool>;

// One shader name has many variants, so both texts make the key. Defines are compared as plain
// text: "#define LIGHTS 2\n" and "#define LIGHTS 3\n" are two programs, and the same defines in
// another order would be a third.
struct ProgramKey {
    std::string shader;
    std::string defines;
    bool operator<(const ProgramKey& o) const {
        return shader != o.shader ? shader < o.shader : defines < o.defines;
    }
};

// The source is kept after the first build because later draws ask for variants with other
// defines, each compiled from this text.
struct CustomShader {
    std::string vertex;
    std::string fragment;
};

} // namespace

// What lives from frame to frame. The GL objects in here are freed by their owners, except
// emptyVao, which is a plain number.
struct Graphics::Impl {
    std::map<ProgramKey, std::unique_ptr<gl::Program>> programs;
    std::function<void(const Mat4&)> worldOverlay;
    std::map<std::string, CustomShader> custom;
    std::string common;
    // Bound where a material or renderer has no texture of its own, so that a sampler doesn't read
    // what an earlier draw left on its unit.
    std::shared_ptr<Texture> white = Texture::solid(Vec4(1));
    std::shared_ptr<Texture> black = Texture::solid(Vec4(0, 0, 0, 1));
    // With the usual mapping of 0..1 to -1..1 this stands for the direction (0, 0, 1), a surface
    // without bumps. It must not be marked sRGB: 0.5 would be decoded to about 0.21 and the normal
    // would lean to the side.
    std::shared_ptr<Texture> flatNormal = [] {
        auto t = Texture::solid(Vec4(0.5f, 0.5f, 1, 1));
        t->srgb = false;
        return t;
    }();
    std::shared_ptr<Mesh> quad = Mesh::quad({1, 1});
    // `scene` has the scaled size of the frame, `smooth` the same, the two pairs half of it. The
    // last three are made when an effect first needs them and dropped whenever `scene` changes
    // size.
    std::unique_ptr<gl::RenderTarget> scene, smooth, half[2], blurTarget[2];
    std::unique_ptr<gl::ShadowMap> shadow;
    // Holds the corners of the latest decal or billboard batch; each of those draws replaces it.
    std::unique_ptr<gl::VertexArray> dynamic;
    std::unique_ptr<gl::InstanceBuffer> instanceBuffer;
    // One flat list of InstanceBuffer::kFloats values per instance, filled anew for each camera.
    std::vector<float> instanceData;
    uint32_t emptyVao = 0;
    GraphicsStats stats;
    ResolutionController resolution;
    bool dynamicResolution = true;
    // Once setFrameBudget has been called, render stops deriving the budget from the application's
    // target frame rate.
    bool budgetSet = false;
    bool passTiming = false;
    // This and `scratch` are working memory, kept so that their storage is reused; the contents
    // mean nothing from one draw to the next.
    std::vector<Mat4> bones;
    std::vector<float> scratch[3];

    gl::Program* program(const std::string& shader, const std::string& defines);
    void bindTexture(const Texture* t, int unit, const Texture* fallback);
    void drawMesh(const Mesh& mesh, int part, int instances = 0, int firstInstance = 0);
    void drawFullscreen();
};

// Looks the variant up and, if it is new, picks the sources by name, compiles and stores it.
// Built-in names are tested before custom ones. An unknown name is logged and gets the lit shader
// with the same defines, so the object still shows. The pointer returned stays owned by the map.
gl::Program* Graphics::Impl::program(const std::string& shader, const std::string& defines) {
    ProgramKey key{shader, defines};
    if (auto it = programs.find(key); it != programs.end()) return it->second.get();
    std::string vs, fs;
    // The common text goes in front of the fragment source alone; vertex sources are taken as they
    // are.
    auto builtIn = [&](const char* v, const char* f) {
        vs = shaderText(v);
        fs = common + shaderText(f);
    };
    // Both names share one pair of sources. What makes a surface unlit is the UNLIT define that
    // render adds, not the name.
    if (shader == "lit" || shader == "unlit")
        builtIn("lit.vert", "lit.frag");
    else if (shader == "depth")
        vs = shaderText("lit.vert"), fs = shaderText("depth.frag");
    else if (shader == "sky")
        builtIn("fullscreen.vert", "sky.frag");
    else if (shader == "composite")
        builtIn("fullscreen.vert", "composite.frag");
    else if (shader == "downsample")
        builtIn("fullscreen.vert", "downsample.frag");
    else if (shader == "blur")
        builtIn("fullscreen.vert", "blur.frag");
    else if (shader == "edge_aa")
        builtIn("fullscreen.vert", "edge_aa.frag");
    else if (shader == "particle")
        builtIn("particle.vert", "particle.frag");
    else if (auto c = custom.find(shader); c != custom.end()) {
        // A custom shader may leave its vertex text empty and then gets the lit one, with its
        // skinning and instancing variants chosen by the same defines.
        vs = c->second.vertex.empty() ? shaderText("lit.vert") : c->second.vertex;
        fs = common + c->second.fragment;
    } else {
        log::error("no shader \"{}\"", shader);
        return shader == "lit" ? nullptr : program("lit", defines);
    }
    std::string error;
    auto p = gl::Program::build(shader, defines, vs, fs, error);
    // A failed build is stored as null all the same: the error is logged once, and later requests
    // return null at once instead of compiling again every frame. Callers therefore have to test
    // the result.
    if (!p) log::error("{}", error);
    // Taken before the move, which leaves `p` empty.
    auto* raw = p.get();
    programs.emplace(key, std::move(p));
    return raw;
}

// Uploads the texture on first use or when its version has moved on, then binds it. `fallback`
// stands in for a null `t` and must not be null itself. Replacing `gpu` lets go of the former GPU
// copy.
void Graphics::Impl::bindTexture(const Texture* t, int unit, const Texture* fallback) {
    if (!t) t = fallback;
    if (!t->gpu || t->gpuVersion != t->version()) {
        // Making a texture binds it: do so on its own unit, not on another's.
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        auto g = std::make_shared<GpuTexture>();
        gl::TextureOptions o;
        // The options are read at upload, so a change to one of them shows in the picture once
        // version() differs from the stored value.
        o.srgb = t->srgb;
        o.mipmaps = t->mipmaps;
        o.repeat = t->repeat;
        o.nearest = t->nearest;
        g->texture = std::make_unique<gl::Texture2D>(t->width, t->height, t->pixels.data(), o);
        t->gpu = g;
        t->gpuVersion = t->version();
    }
    static_cast<GpuTexture*>(t->gpu.get())->texture->bind(unit);
}

// Uploads the mesh when it has no GPU copy or an outdated one, then draws one part. With
// `instances` above 0 the values of each instance come from instanceBuffer, which must already be
// filled for this camera; with 0 it is a plain draw.
void Graphics::Impl::drawMesh(const Mesh& mesh, int part, int instances, int firstInstance) {
    if (!mesh.gpu || mesh.gpuVersion != mesh.version()) {
        auto g = std::make_shared<GpuMesh>();
        // The length passed on counts floats, not vertices: 24 positions of 3 make 72. An empty
        // stream gets no buffer, and its slot then reads the constant value of the context, which
        // create sets for colour and weights.
        auto put = [&](int slot, int n, const auto& stream) {
            if (!stream.empty())
                g->vao.attribute(slot, n, &stream[0][0], stream.size() * static_cast<size_t>(n));
        };
        put(kPosition, 3, mesh.positions);
        put(kNormal, 3, mesh.normals);
        put(kUv, 2, mesh.uv);
        put(kUv2, 2, mesh.uv2);
        // Tangents can be worked out when there are normals and texture coordinates. That is done
        // on a copy, as the mesh is const here, and the cost of the copy falls on uploads, not on
        // each draw.
        if (mesh.tangents.empty() && !mesh.uv.empty() && !mesh.normals.empty()) {
            Mesh copy = mesh;
            copy.recalculateTangents();
            put(kTangent, 4, copy.tangents);
        } else {
            put(kTangent, 4, mesh.tangents);
        }
        put(kJoints, 4, mesh.joints);
        put(kWeights, 4, mesh.weights);
        put(kColor, 4, mesh.colors);
        if (!mesh.indices.empty()) g->vao.indices(mesh.indices.data(), mesh.indices.size());
        mesh.gpu = g;
        // Stored last, together with `gpu`: the two must change as a pair, or the test above would
        // keep an outdated copy or upload on every draw.
        mesh.gpuVersion = mesh.version();
    }
    auto* g = static_cast<GpuMesh*>(mesh.gpu.get());
    g->vao.bind();
    SubMesh s = mesh.subMesh(part);
    // Without indices the range counts vertices instead, and the whole vertex list is drawn.
    if (mesh.indices.empty()) s = {0, static_cast<int>(mesh.positions.size())};
    stats.drawCalls++;
    if (instances > 0) {
        // Has to follow the bind above, because it changes the vertex array that is bound. It is
        // repeated for each draw since OpenGL ES 3.0 has no instanced draw with a starting
        // instance; the offset goes into the attribute pointers instead.
        instanceBuffer->attach(firstInstance);
        g->vao.drawInstanced(s.first, s.count, instances);
        // Counts all copies: a part of 36 indices drawn 10 times adds 12 * 10 = 120 triangles, but
        // one draw call.
        stats.triangles += s.count / 3 * instances;
        stats.instancedRenderers += instances;
    } else {
        g->vao.draw(s.first, s.count);
        stats.triangles += s.count / 3;
    }
}

// Draws three vertices without any vertex buffer, so the vertex shader has to place them by
// itself. A vertex array of its own is bound to keep a mesh's attributes out of it. The caller
// sets the program, textures and target first.
void Graphics::Impl::drawFullscreen() {
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats.drawCalls++;
}

// Needs a current GL context. The common shader text must be in place before the first program is
// built, as it becomes part of the fragment source.
std::unique_ptr<Graphics> Graphics::create(std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->common = shaderText("common.glsl");
    glGenVertexArrays(1, &impl->emptyVao);
    impl->dynamic = std::make_unique<gl::VertexArray>();
    // Values for meshes without these streams: white for colour, and full weight on the first
    // joint. They belong to the context and not to a vertex array, so setting them once serves all
    // meshes.
    glVertexAttrib4f(kColor, 1, 1, 1, 1);
    glVertexAttrib4f(kWeights, 1, 0, 0, 0);
    // Build the programs every frame needs now, so that a broken one is reported at start.
    for (const char* name : {"lit", "composite", "sky"})
        if (!impl->program(name, "")) {
            // The compiler's own message has gone to the log from program(); the caller gets the
            // name of the shader.
            error = std::string("cannot build the \"") + name + "\" shader";
            return nullptr;
        }
    return std::unique_ptr<Graphics>(new Graphics(std::move(impl)));
}

Graphics::Graphics(std::unique_ptr<Impl> impl)
    : impl_(std::move(impl)) {}

// The body runs before impl_ is destroyed, and the owners in impl_ free their GL objects after it,
// so the context must still be current for both.
Graphics::~Graphics() {
    glDeleteVertexArrays(1, &impl_->emptyVao);
}

float Graphics::resolutionScale() const {
    return impl_->resolution.scale();
}
void Graphics::setResolutionScale(float scale) {
    impl_->resolution.setScale(scale);
}
void Graphics::setDynamicResolution(bool on) {
    impl_->dynamicResolution = on;
}
void Graphics::setFrameBudget(float seconds) {
    impl_->resolution.setBudget(seconds);
    impl_->budgetSet = true;
}
float Graphics::frameBudget() const {
    return impl_->resolution.budget();
}
void Graphics::setWorldOverlay(std::function<void(const Mat4& viewProjection)> overlay) {
    impl_->worldOverlay = std::move(overlay);
}
// Timing makes render wait for the GPU after each pass, so frames are slower while it is on.
void Graphics::setPassTiming(bool on) {
    impl_->passTiming = on;
}
const GraphicsStats& Graphics::stats() const {
    return impl_->stats;
}

// With dynamic resolution off the time is dropped before it reaches the controller. A new scale
// takes effect in the next render, which makes the off-screen picture again at that size.
void Graphics::reportFrameTime(float seconds) {
    // Pixels cost most in software and on phones: give up resolution before frames.
    if (impl_->dynamicResolution && impl_->resolution.report(seconds))
        log::debug("the 3D picture is drawn at {:.0f}% of the window's width",
                   impl_->resolution.scale() * 100);
}

// The source is stored first because program() finds it by name, and variants built from an older
// text are thrown away so that they compile anew. Pointers from program() for this name are
// invalid afterwards. The trial build without defines decides the result; the details of a failure
// are in the log.
bool Graphics::addShader(const std::string& name, std::string_view vertex, std::string_view fragment,
                         std::string& error) {
    impl_->custom[name] = {std::string(vertex), std::string(fragment)};
    std::erase_if(impl_->programs, [&](const auto& p) { return p.first.shader == name; });
    if (!impl_->program(name, "")) {
        impl_->custom.erase(name);
        error = "shader \"" + name + "\" does not build";
        return false;
    }
    return true;
}

// After render the caller's framebuffer is bound again, so this reads the finished picture and not
// the off-screen one.
std::vector<uint8_t> Graphics::readPixels(int x, int y, int width, int height) {
    return gl::readPixels(x, y, width, height);
}

std::string Graphics::contextDescription() {
    return gl::describeContext();
}

namespace {

// What one render call needs from the scenes, by borrowed pointers. The defaults mean light set 0
// with nothing blended in.
struct World {
    std::vector<RenderSystem*> systems;
    RenderSettings* settings = nullptr;
    Sky* sky = nullptr;
    LightmapSettings* lightmaps = nullptr;
    std::vector<Light*> lights;
    std::vector<LightProbeGroup*> probes;
    int lightSet = 0;
    int blendSet = -1; // the set that shows through the active one, by `blend`
    float blend = 1;
};

// The device's current scene comes before the kept one, and for settings, sky and light maps the
// first found wins, so the kept scene fills in what the current one lacks. Lights and probes are
// collected from both.
World gather(Device& device) {
    World w;
    for (Scene* s : {&device.scene(), &device.keptScene()})
        if (auto* rs = s->findSystem<RenderSystem>()) w.systems.push_back(rs);
    for (RenderSystem* rs : w.systems) {
        if (!w.settings && !rs->settings.empty()) w.settings = rs->settings.front();
        if (!w.sky && !rs->skies.empty()) w.sky = rs->skies.front();
        if (!w.lightmaps && !rs->lightmaps.empty()) w.lightmaps = rs->lightmaps.front();
        // Lights of no intensity are left out here, so they neither take one of an object's four
        // places nor claim the shadow map.
        for (Light* l : rs->lights)
            if (l->intensity > 0) w.lights.push_back(l);
        w.probes.insert(w.probes.end(), rs->probes.begin(), rs->probes.end());
    }
    if (w.lightmaps) {
        w.lightSet = w.lightmaps->activeSet();
        // A negative value means no second set; `blend` then stays 1 and the mixing further on is
        // skipped.
        w.blendSet = w.lightmaps->otherSet();
        if (w.blendSet >= 0) w.blend = w.lightmaps->blendWeight();
    }
    return w;
}

// The first value is the mode, 0 for no fog, and doubles as the number in the FOG define. Linear
// fog from 10 to 50 gives {1, density, 10, 50} and "#define FOG 1".
Vec4 fogUniform(const RenderSettings* s) {
    if (!s || !s->fog) return Vec4(0);
    float mode = s->fogMode == FogMode::Linear ? 1.0f : s->fogMode == FogMode::Exponential ? 2.0f : 3.0f;
    return {mode, s->fogDensity, s->fogStart, s->fogEnd};
}

// Ranks a light for one object by the point of its box nearest to the light, so a large object
// counts as near when one end is. With intensity 2, range 10 and a distance of 5: r = 1 - 25/100 =
// 0.75, and the result is 2 * 0.5625 = 1.125. Directional lights come before the others; beyond
// the range it is -1, which the caller drops. A spot light's cone isn't considered.
float lightInfluence(const Light& l, const Bounds& b) {
    if (l.lightType == LightType::Directional) return 1e9f;
    Vec3 p = l.transform().position();
    Vec3 nearest = glm::clamp(p, b.min, b.max);
    float d = distance(p, nearest);
    if (d > l.range) return -1;
    float r = 1 - (d * d) / (l.range * l.range);
    return l.intensity * r * r;
}

} // namespace

// `width` and `height` are the size of the final picture in pixels. The frame's statistics start
// from zero here and are filled as the passes run.
void Graphics::render(Device& device, int width, int height) {
    Impl& m = *impl_;
    m.stats = {};
    GLint target = 0;
    // Remembered because the passes below bind framebuffers of their own; the composite goes back
    // to this one.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    // A window may report no size at all; a render target and the divisions by its size need at
    // least one pixel.
    width = std::max(width, 1);
    height = std::max(height, 1);
    World world = gather(device);
    std::vector<Camera*> cameras;
    for (RenderSystem* rs : world.systems)
        for (Camera* c : rs->cameras)
            cameras.push_back(c);
    // Lower depth is drawn first, so later cameras paint over earlier ones. The stable sort keeps
    // cameras of equal depth in the order they were gathered, without flicker between frames.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });

    // Worked out each frame, so a change of target rate is followed: 60 gives about 16.7 ms, and a
    // rate of zero or less gives 1/30 s.
    if (!m.budgetSet) {
        int fps = device.app().targetFrameRate();
        m.resolution.setBudget(fps > 0 ? 1.0f / static_cast<float>(fps) : 1.0f / 30);
    }
    // Each pass's time, when asked for: waiting for the pass to end makes the figure its own.
    auto clockStart = std::chrono::steady_clock::now();
    // Adds the time since the last lap to one figure and restarts the clock. It adds rather than
    // assigns because the passes inside the camera loop run once per camera.
    auto lap = [&](float& into) {
        if (!m.passTiming) return;
        glFinish();
        auto now = std::chrono::steady_clock::now();
        into += std::chrono::duration<float, std::milli>(now - clockStart).count();
        clockStart = now;
    };
    // Waits for work queued before this frame, which would otherwise be counted as part of the
    // shadow pass.
    if (m.passTiming) glFinish(), clockStart = std::chrono::steady_clock::now();

    int quality = device.app().qualityLevel();
    float scale = m.resolution.scale();
    // The window's size times the scale, rounded: 1280 at 0.75 gives 960.
    int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    // The other targets take their sizes from this one, so they are dropped with it and made again
    // on demand.
    if (!m.scene || m.scene->width() != sw || m.scene->height() != sh) {
        m.scene = std::make_unique<gl::RenderTarget>(sw, sh, gl::PixelFormat::Srgba8, true);
        for (auto* t : {&m.smooth, &m.half[0], &m.half[1], &m.blurTarget[0], &m.blurTarget[1]})
            t->reset();
    }
    m.stats.resolutionScale = scale;
    m.stats.sceneWidth = sw;
    m.stats.sceneHeight = sh;

    // What post-processing applies: the main camera's, else the last camera that has one.
    const PostProcessing* post = nullptr;
    // Cameras come in depth order. The first with enabled post-processing is taken, and a later
    // one replaces it when its object is tagged MainCamera.
    for (Camera* c : cameras)
        if (auto* p = c->object().get<PostProcessing>(); p && p->enabled()) {
            if (!post || c->object().compareTag("MainCamera")) post = p;
        }
    float dither = !post || post->dither ? 1.0f : 0.0f;

    // The shadow-casting light of the upper quality levels: the first spot light that asks.
    Light* shadowLight = nullptr;
    Mat4 shadowMatrix(1);
    // At quality 0 no light is chosen, and all shadow work below is skipped with it. There is one
    // shadow map, so the search stops at the first match.
    if (quality >= 1)
        for (Light* l : world.lights)
            if (l->shadows && l->lightType == LightType::Spot) {
                shadowLight = l;
                break;
            }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW); // front faces run clockwise as seen, in this left-handed space
    if (shadowLight) {
        if (!m.shadow) m.shadow = std::make_unique<gl::ShadowMap>(1024);
        const Transform& lt = shadowLight->transform();
        // Built from position and rotation alone: a scale on the light's object would otherwise
        // distort the view.
        Mat4 view = glm::inverse(glm::translate(Mat4(1), lt.position()) * glm::mat4_cast(lt.rotation()));
        // The spot's full angle is the field of view, kept to 170 degrees because the projection
        // breaks down towards 180. The aspect is 1 for the square map, and the far plane is at
        // least 0.1 so that it stays beyond the near one at 0.05.
        Mat4 proj = glm::perspectiveLH_NO(std::clamp(shadowLight->spotAngle, 1.0f, 170.0f) * kDegToRad, 1.0f,
                                          0.05f, std::max(shadowLight->range, 0.1f));
        shadowMatrix = proj * view;
        Frustum f = Frustum::of(shadowMatrix);
        m.shadow->bind();
        // glClear leaves the depth buffer alone while depth writes are off, so this has to come
        // first.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_CULL_FACE);
        // Draws the faces turned away from the light. The stored depth then lies at the far side
        // of a solid object, which keeps its lit side from shadowing itself through rounding.
        glCullFace(GL_FRONT);
        for (RenderSystem* rs : world.systems)
            for (Renderer* r : rs->renderers) {
                const Mesh* mesh = r->drawnMesh();
                // Tested against the light's frustum and not a camera's: an object out of view may
                // still throw its shadow into it.
                if (!mesh || !r->castShadows || !f.intersects(r->worldBounds())) continue;
                bool skinned = dynamic_cast<SkinnedMeshRenderer*>(r) && mesh->skinned();
                gl::Program* p = m.program("depth", skinned ? "#define SKINNED" : "");
                if (!p) continue;
                p->use();
                p->set("uViewProj", shadowMatrix);
                p->set("uModel", r->transform().localToWorld());
                if (skinned) {
                    static_cast<SkinnedMeshRenderer*>(r)->boneMatrices(m.bones);
                    std::vector<Vec4> rows;
                    // The last row of a bone's transform is 0, 0, 0, 1, so three rows are enough:
                    // 40 bones take 120 vectors instead of 160.
                    for (const Mat4& b : m.bones)
                        for (int k = 0; k < 3; ++k)
                            rows.push_back(glm::row(b, k));
                    p->setArray("uBones", rows.data(), static_cast<int>(rows.size()));
                }
                for (int part = 0; part < mesh->subMeshCount(); ++part)
                    m.drawMesh(*mesh, part);
            }
        glCullFace(GL_BACK);
    }
    lap(m.stats.passes.shadow);

    m.scene->bind();
    // The scissor test limits glClear too. With it off the whole picture turns black, including
    // parts that no camera's viewport covers.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Declared outside the loop so that the cameras share their storage; each list is cleared
    // before use.
    std::vector<Item> opaque, transparent, merged;
    std::vector<std::pair<float, Light*>> ranked;
    std::map<BatchKey, size_t> batches;
    std::vector<std::vector<const Item*>> members;
    for (Camera* camera : cameras) {
        // The camera's view of the screen is worked out at the screen's own size.
        Vec4 vp = camera->viewport;
        // The viewport is given in shares of the picture: an x of 0.5 in a width of 960 starts at
        // pixel 480.
        int x = static_cast<int>(vp.x * static_cast<float>(sw)),
            y = static_cast<int>(vp.y * static_cast<float>(sh));
        int w = std::max(1, static_cast<int>(vp.z * static_cast<float>(sw)));
        int h = std::max(1, static_cast<int>(vp.w * static_cast<float>(sh)));
        glViewport(x, y, w, h);
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
        Mat4 viewProj = camera->viewProjection();
        Vec3 eye = camera->transform().position();
        Frustum frustum = Frustum::of(viewProj);
        glDepthMask(GL_TRUE);
        // Clearing is limited to this camera's rectangle by the scissor. A sky camera clears to
        // its background as well, which remains if there is no sky. With Depth the earlier
        // cameras' colours stay and this one draws over them; with other flags nothing is cleared.
        if (camera->clearFlags == ClearFlags::Color || camera->clearFlags == ClearFlags::Sky) {
            Vec4 bg = camera->backgroundColor;
            glClearColor(bg.x, bg.y, bg.z, bg.w);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (camera->clearFlags == ClearFlags::Depth) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        if (camera->clearFlags == ClearFlags::Sky && world.sky) {
            if (gl::Program* p = m.program("sky", "")) {
                // The sky covers the viewport before anything else is drawn. With depth test and
                // writes off it leaves the cleared depth as it is, so all later geometry passes in
                // front of it.
                glDisable(GL_DEPTH_TEST);
                glDepthMask(GL_FALSE);
                glDisable(GL_BLEND);
                p->use();
                p->set("uInverseViewProj", glm::inverse(viewProj));
                p->set("uCameraPos", eye);
                float e = world.sky->exposure;
                p->set("uZenith", world.sky->zenith * e);
                p->set("uHorizon", world.sky->horizon * e);
                p->set("uGround", world.sky->ground * e);
                p->set("uDither", dither);
                m.drawFullscreen();
                glEnable(GL_DEPTH_TEST);
                glDepthMask(GL_TRUE);
            }
        }

        opaque.clear();
        transparent.clear();
        for (RenderSystem* rs : world.systems)
            for (Renderer* r : rs->renderers) {
                const Mesh* mesh = r->drawnMesh();
                // What the mask turns away counts neither as culled nor as visible.
                if (!mesh || !camera->cullingMask.contains(r->object().layer())) continue;
                Bounds b = r->worldBounds();
                if (!frustum.intersects(b)) {
                    m.stats.culledRenderers++;
                    continue;
                }
                m.stats.visibleRenderers++;
                // The settings' colour, or a dim grey without settings, holds where no probe group
                // covers the object's centre. The first group that does wins. At a blend of 0.75
                // the result is a quarter of the other set and three quarters of the active one.
                Vec3 ambient = world.settings ? world.settings->ambientColor : Vec3(0.08f);
                for (LightProbeGroup* g : world.probes)
                    if (g->sample(b.center(), world.lightSet, ambient)) {
                        Vec3 other;
                        if (world.blend < 1 && g->sample(b.center(), world.blendSet, other))
                            ambient = glm::mix(other, ambient, world.blend);
                        break;
                    }
                const Texture* lightmap = world.lightmaps && r->lightmapIndex >= 0
                                              ? world.lightmaps->lightmap(r->lightmapIndex)
                                              : nullptr;
                const Texture* lightmapBlend =
                    lightmap ? world.lightmaps->blendedLightmap(r->lightmapIndex) : nullptr;
                // The distance to the centre orders transparent items; `nearFirst` below orders
                // opaque ones.
                float d = distance(eye, b.center());
                // By the nearest point of the box; what holds the eye (the room itself) goes
                // after everything, so that what stands in it hides its pixels first.
                float nearFirst = b.contains(eye) ? 1e6f + d : distance(eye, glm::clamp(eye, b.min, b.max));
                // The four lights that matter most to this object.
                ranked.clear();
                for (Light* l : world.lights)
                    if (float f = lightInfluence(*l, b); f > 0) ranked.emplace_back(f, l);
                std::sort(ranked.begin(), ranked.end(), [](auto& x, auto& y) { return x.first > y.first; });
                // Unused places stay null. The array is part of the batch key, so two props share
                // a draw when they have the same lights in the same order of strength.
                std::array<Light*, 4> lights{};
                int lightCount = std::min<int>(4, static_cast<int>(ranked.size()));
                for (int i = 0; i < lightCount; ++i)
                    lights[static_cast<size_t>(i)] = ranked[static_cast<size_t>(i)].second;
                // With fewer materials than parts the last one serves the rest: of 2 materials on
                // 5 parts, parts 1 to 4 use the second.
                for (int part = 0; part < mesh->subMeshCount(); ++part) {
                    const Material* mat =
                        r->sharedMaterials.empty()
                            ? nullptr
                            : r->sharedMaterials[std::min<size_t>(static_cast<size_t>(part),
                                                                  r->sharedMaterials.size() - 1)]
                                  .get();
                    // A single static object rather than a new one each time, so that items
                    // without a material share one address and can still be batched.
                    static const Material plain;
                    if (!mat) mat = &plain;
                    Item item{r,       mesh,     mat,           part,   d,         nearFirst,
                              ambient, lightmap, lightmapBlend, lights, lightCount};
                    (mat->transparent() ? transparent : opaque).push_back(item);
                }
            }
        // Repeated props (one mesh, one material, the same lights, no values of their own) become
        // one draw of instances, each with its own place, ambient light and light-map corner.
        merged.clear();
        batches.clear();
        members.clear();
        // Transparent items aren't batched: they need their own places in the order from back to
        // front.
        for (const Item& it : opaque) {
            bool batchable = !dynamic_cast<SkinnedMeshRenderer*>(it.renderer) &&
                             (it.material->shader == "lit" || it.material->shader == "unlit") &&
                             it.renderer->propertyBlock().empty();
            // Starts as the index a new entry would get. try_emplace leaves a known key alone and
            // returns its earlier index, so the test below is true for newcomers alone. For the
            // items A, B, A the indices are 0, 1, 0, and the second A joins the first.
            size_t at = merged.size();
            if (batchable) {
                BatchKey key{it.mesh,     it.part,   it.material,
                             it.lightmap, it.lights, it.renderer->receiveShadows};
                at = batches.try_emplace(key, merged.size()).first->second;
            }
            if (at == merged.size()) {
                merged.push_back(it);
                members.emplace_back();
            }
            // Points into `opaque`, which must not grow or be sorted until the instance data has
            // been written.
            members[at].push_back(&it);
            // A batch is sorted by its nearest member.
            merged[at].nearFirst = std::min(merged[at].nearFirst, it.nearFirst);
        }
        m.instanceData.clear();
        for (size_t i = 0; i < merged.size(); ++i) {
            // A prop on its own keeps `instances` at 0 and is drawn the plain way, with its values
            // as uniforms.
            if (members[i].size() < 2) continue;
            // Counted in instances, not floats: with 69 floats already stored, at 23 each, this
            // batch starts at 3.
            merged[i].firstInstance = static_cast<int>(m.instanceData.size() / gl::InstanceBuffer::kFloats);
            merged[i].instances = static_cast<int>(members[i].size());
            for (const Item* it : members[i]) {
                Mat4 model = it->renderer->transform().localToWorld();
                Vec4 st = it->renderer->lightmapScaleOffset;
                // Sixteen floats of the matrix, column by column, then three of ambient light and
                // four of light-map scale and offset. The order and the total must agree with the
                // layout of InstanceBuffer.
                m.instanceData.insert(m.instanceData.end(), &model[0][0], &model[0][0] + 16);
                m.instanceData.insert(m.instanceData.end(), {it->ambient.x, it->ambient.y, it->ambient.z});
                m.instanceData.insert(m.instanceData.end(), {st.x, st.y, st.z, st.w});
            }
        }
        opaque.swap(merged);
        if (!m.instanceData.empty()) {
            if (!m.instanceBuffer) m.instanceBuffer = std::make_unique<gl::InstanceBuffer>();
            // Replaces the previous camera's instances, so all of this camera's batches go up in
            // one piece before the first is drawn.
            m.instanceBuffer->fill(m.instanceData.data(),
                                   m.instanceData.size() / gl::InstanceBuffer::kFloats);
        }

        // Front to back: software rendering and phones both skip hidden pixels cheaply.
        std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
            // Grouping by shader comes first, which saves program changes; nearness counts within
            // a group.
            if (a.material->shader != b.material->shader) return a.material->shader < b.material->shader;
            return a.nearFirst < b.nearFirst;
        });
        // Render queues come before distance, so a material can be put in front of or behind
        // others on purpose. Within a queue the farthest is drawn first, as blending needs what
        // lies behind to be there already.
        std::sort(transparent.begin(), transparent.end(), [](const Item& a, const Item& b) {
            if (a.material->renderQueue != b.material->renderQueue)
                return a.material->renderQueue < b.material->renderQueue;
            return a.distance > b.distance;
        });

        Vec4 fog = fogUniform(world.settings);
        Vec3 fogColor = world.settings ? world.settings->fogColor : Vec3(0);
        // Draws one item or batch, opaque or transparent: it picks the variant, sets the uniforms
        // and textures, then hands over to drawMesh. Blending and depth writes are left as the
        // caller set them.
        auto drawItem = [&](const Item& it) {
            const Material& mat = *it.material;
            // The defines are appended in a fixed order, so equal needs give equal text and find
            // the same program. A lit object with shadows, two lights and linear fog gives
            // SHADOWS, LIGHTS 2, FOG 1.
            std::string defines;
            bool skinned = dynamic_cast<SkinnedMeshRenderer*>(it.renderer) && it.mesh->skinned();
            if (skinned) defines += "#define SKINNED\n";
            if (mat.shader == "unlit") defines += "#define UNLIT\n";
            if (mat.blend == BlendMode::Cutout) defines += "#define CUTOUT\n";
            // Light maps are read through the second set of texture coordinates, so a mesh without
            // it goes without them.
            if (it.lightmap && !it.mesh->uv2.empty()) defines += "#define LIGHTMAP\n";
            if (it.lightmapBlend && !it.mesh->uv2.empty()) defines += "#define LIGHTMAP_BLEND\n";
            if (quality >= 1 && mat.normalMap && !it.mesh->uv.empty()) defines += "#define NORMALMAP\n";
            if (shadowLight && it.renderer->receiveShadows) defines += "#define SHADOWS\n";
            if (it.instances > 0) defines += "#define INSTANCED\n";
            defines += "#define LIGHTS " + std::to_string(it.lightCount) + "\n";
            if (fog.x > 0) defines += "#define FOG " + std::to_string(static_cast<int>(fog.x)) + "\n";
            // Unlit materials ask for "lit" by name, since the UNLIT define already tells them
            // apart.
            gl::Program* p = m.program(mat.shader == "unlit" ? "lit" : mat.shader, defines);
            if (!p) return;
            p->use();
            p->set("uViewProj", viewProj);
            p->set("uModel", it.renderer->transform().localToWorld());
            if (skinned) {
                static_cast<SkinnedMeshRenderer*>(it.renderer)->boneMatrices(m.bones);
                std::vector<Vec4> rows;
                for (const Mat4& b : m.bones)
                    for (int k = 0; k < 3; ++k)
                        rows.push_back(glm::row(b, k));
                p->setArray("uBones", rows.data(), static_cast<int>(rows.size()));
            }
            const PropertyBlock& block = it.renderer->propertyBlock();
            // Looks in three places: the renderer's own block, then the material's properties,
            // then the material's field given as `fallback`.
            auto vec = [&](const char* name, Vec4 fallback) {
                return block.getVector(name, mat.properties.getVector(name, fallback));
            };
            p->set("uColor", vec("_Color", mat.color));
            // Scale in the first two values, offset in the last two.
            Vec4 st = vec("_MainTex_ST", Vec4(mat.mainTextureScale, mat.mainTextureOffset));
            p->set("uMainST", st);
            p->set("uLightmapST", it.renderer->lightmapScaleOffset);
            p->set("uEmission", Vec3(vec("_EmissionColor", Vec4(mat.emission, 0))));
            p->set("uAmbient", it.ambient);
            p->set("uCutoff", mat.alphaCutoff);
            p->set("uSpecular", mat.specular);
            p->set("uSmoothness", mat.smoothness);
            p->set("uCameraPos", eye);
            p->set("uFog", fog);
            p->set("uFogColor", fogColor);
            p->set("uDither", dither);
            p->set("uShadowMatrix", shadowMatrix);
            // Shader values by name: the material's, then the renderer's own over them.
            for (const PropertyBlock* b : {&mat.properties, &block}) {
                // Properties are set under their own names after the built-in uniforms. The
                // renderer's block comes second and so wins; names the program doesn't have are
                // ignored.
                for (auto& [name, v] : b->floats())
                    p->set(name, v);
                for (auto& [name, v] : b->vectors())
                    p->set(name, v);
            }
            Vec4 pos[4], col[4], dir[4];
            float shadowed[4] = {0, 0, 0, 0};
            int n = it.lightCount;
            for (int i = 0; i < n; ++i) {
                Light& l = *it.lights[static_cast<size_t>(i)];
                float type = l.lightType == LightType::Point  ? 0.0f
                             : l.lightType == LightType::Spot ? 1.0f
                                                              : 2.0f;
                // The fourth values carry the rest of the light: its type here, its range with the
                // colour, and the cosine of half its angle with the direction. A spot of 60
                // degrees stores cos 30 = 0.866.
                pos[i] = Vec4(l.transform().position(), type);
                col[i] = Vec4(l.color * l.intensity, std::max(l.range, 1e-3f));
                dir[i] = Vec4(l.transform().forward(),
                              std::cos(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * kDegToRad));
                shadowed[i] = &l == shadowLight ? 1.0f : 0.0f;
            }
            p->setArray("uLightPos", pos, n);
            p->setArray("uLightColor", col, n);
            p->setArray("uLightDir", dir, n);
            p->setArray("uLightShadow", shadowed, n);
            // These units must match the ones the textures are bound to below.
            p->set("uMainTex", 0);
            p->set("uLightmap", 1);
            p->set("uNormalMap", 2);
            p->set("uEmissionMap", 3);
            p->set("uShadowMap", 4);
            p->set("uLightmapBlend", 5);
            p->set("uLightmapWeight", world.blend);
            m.bindTexture(mat.mainTexture.get(), 0, m.white.get());
            m.bindTexture(it.lightmap, 1, m.black.get());
            if (it.lightmapBlend) m.bindTexture(it.lightmapBlend, 5, m.black.get());
            m.bindTexture(mat.normalMap.get(), 2, m.flatNormal.get());
            m.bindTexture(mat.emissionMap.get(), 3, m.white.get());
            // The sampler is given unit 4 in any case, but the map exists only once a shadow light
            // has been found.
            if (shadowLight) m.shadow->bindTexture(4);
            // Set both ways for each item, as the one before may have left it the other way.
            if (mat.doubleSided)
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
            m.drawMesh(*it.mesh, it.part, it.instances, it.firstInstance);
        };
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glCullFace(GL_BACK);
        for (const Item& it : opaque)
            drawItem(it);
        lap(m.stats.passes.opaque);

        // Decals: squares on the surfaces, drawn over them with blending.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // From here to the end of the camera surfaces are tested against the depth of the opaque
        // ones but write none, so blended things don't cut holes into each other.
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pulls decals a little towards the viewer in depth. They lie in the plane of the surface
        // below and would otherwise flicker against it.
        glPolygonOffset(-2, -2);
        for (RenderSystem* rs : world.systems)
            for (Decal* d : rs->decals) {
                if (!camera->cullingMask.contains(d->object().layer())) continue;
                gl::Program* p = m.program("particle", "");
                if (!p) continue;
                const Transform& t = d->transform();
                // `size` is the full width and height, so a decal of 2 by 1 reaches 1 and 0.5 from
                // its centre.
                Vec3 c = t.position(), right = t.right() * d->size.x * 0.5f, up = t.up() * d->size.y * 0.5f;
                Vec3 corners[4] = {c - right - up, c + right - up, c + right + up, c - right + up};
                std::vector<float>& vp = m.scratch[0];
                std::vector<float>& vu = m.scratch[1];
                std::vector<float>& vc = m.scratch[2];
                vp.clear();
                vu.clear();
                vc.clear();
                // Two triangles, which share corners 0 and 2.
                const int order[6] = {0, 1, 2, 0, 2, 3};
                const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                Vec3 ambient = world.settings ? world.settings->ambientColor : Vec3(0.08f);
                for (LightProbeGroup* g : world.probes)
                    if (g->sample(c, world.lightSet, ambient)) break;
                // Decals take no light from lamps; their brightness follows the ambient light,
                // capped at full colour. Ambient 0.08 gives 0.08 * 4 + 0.2 = 0.52, and 0.2 or more
                // gives 1. Alpha is untouched.
                Vec4 colour(Vec3(d->color) * glm::min(ambient * 4.0f + Vec3(0.2f), Vec3(1)), d->color.w);
                for (int i : order) {
                    vp.insert(vp.end(), {corners[i].x, corners[i].y, corners[i].z});
                    vu.insert(vu.end(), {uvs[i].x, uvs[i].y});
                    vc.insert(vc.end(), {colour.x, colour.y, colour.z, colour.w});
                }
                m.dynamic = std::make_unique<gl::VertexArray>();
                m.dynamic->attribute(kPosition, 3, vp.data(), vp.size());
                m.dynamic->attribute(kUv, 2, vu.data(), vu.size());
                m.dynamic->attribute(kColor, 4, vc.data(), vc.size());
                p->use();
                p->set("uViewProj", viewProj);
                p->set("uUseTexture", d->texture ? 1.0f : 0.0f);
                p->set("uMainTex", 0);
                m.bindTexture(d->texture.get(), 0, m.white.get());
                glDisable(GL_CULL_FACE);
                m.dynamic->bind();
                m.dynamic->draw(0, 6);
                m.stats.drawCalls++;
            }
        glDisable(GL_POLYGON_OFFSET_FILL);

        // Transparent surfaces back to front, then particles.
        for (const Item& it : transparent) {
            // Chosen per item, since additive and blended materials may alternate in the sorted
            // list. Depth writes are still off from the decals.
            if (it.material->blend == BlendMode::Additive)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            drawItem(it);
        }
        Vec3 camRight = camera->transform().right(), camUp = camera->transform().up();
        // Turns a list of points into squares facing the camera and draws them at once. `centres`
        // and `sizes` run in parallel and must be of equal length; an empty list draws nothing. It
        // sets its own blend function, so the order of calls doesn't matter to it.
        auto billboards = [&](const std::vector<std::pair<Vec3, Vec4>>& centres,
                              const std::vector<float>& sizes, const Texture* texture, bool additive) {
            if (centres.empty()) return;
            gl::Program* p = m.program("particle", "");
            if (!p) return;
            std::vector<float>& vp = m.scratch[0];
            std::vector<float>& vu = m.scratch[1];
            std::vector<float>& vc = m.scratch[2];
            vp.clear();
            vu.clear();
            vc.clear();
            const Vec2 corners[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
            for (size_t i = 0; i < centres.size(); ++i) {
                auto [c, colour] = centres[i];
                for (Vec2 k : corners) {
                    // A size is the full edge: with size 2 the corners lie 1 to each side of the
                    // centre.
                    Vec3 q = c + (camRight * k.x + camUp * k.y) * sizes[i] * 0.5f;
                    vp.insert(vp.end(), {q.x, q.y, q.z});
                    vu.insert(vu.end(), {k.x * 0.5f + 0.5f, k.y * 0.5f + 0.5f});
                    vc.insert(vc.end(), {colour.x, colour.y, colour.z, colour.w});
                }
            }
            m.dynamic = std::make_unique<gl::VertexArray>();
            m.dynamic->attribute(kPosition, 3, vp.data(), vp.size());
            m.dynamic->attribute(kUv, 2, vu.data(), vu.size());
            m.dynamic->attribute(kColor, 4, vc.data(), vc.size());
            p->use();
            p->set("uViewProj", viewProj);
            p->set("uUseTexture", texture ? 1.0f : 0.0f);
            p->set("uMainTex", 0);
            m.bindTexture(texture, 0, m.white.get());
            glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            glDisable(GL_CULL_FACE);
            m.dynamic->bind();
            // Three floats per vertex and six vertices per square: 10 points make 180 floats, so
            // 60 vertices.
            m.dynamic->draw(0, static_cast<int>(vp.size() / 3));
            m.stats.drawCalls++;
        };
        std::vector<std::pair<Vec3, Vec4>> centres;
        std::vector<float> sizes;
        for (RenderSystem* rs : world.systems)
            for (ParticleSystem* ps : rs->particles) {
                if (ps->particles().empty() || !camera->cullingMask.contains(ps->object().layer())) continue;
                if (!frustum.intersects(ps->bounds())) continue;
                centres.clear();
                sizes.clear();
                const Transform& t = ps->transform();
                for (const auto& pt : ps->particles()) {
                    // The share of its life a particle has behind it drives both colour and size:
                    // age 1 of 4 gives 0.25.
                    float life = clamp01(pt.age / pt.lifetime);
                    // Particles simulated in local space follow their object's position and
                    // rotation, but not its scale.
                    Vec3 w = ps->worldSpace ? pt.position : t.position() + t.rotation() * pt.position;
                    centres.emplace_back(w, glm::mix(ps->startColor, ps->endColor, life));
                    sizes.push_back(lerpUnclamped(ps->startSize, ps->endSize, life));
                }
                billboards(centres, sizes, ps->texture.get(), ps->additive);
            }
        // Lens flares: glows at their object's place, hidden by what stands in front.
        centres.clear();
        sizes.clear();
        for (RenderSystem* rs : world.systems)
            for (LensFlare* f : rs->flares) {
                if (f->brightness <= 0) continue;
                Vec3 at = f->transform().position();
                float z = dot(at - eye, camera->transform().forward());
                // Skips flares behind the camera or before its near plane; a negative `z` would
                // also turn their size around.
                if (z <= camera->nearClip) continue;
                // Its size is a share of the screen: grow with distance to keep it.
                float worldHeight = 2 * z * std::tan(camera->fieldOfView * 0.5f * kDegToRad);
                // Moved 0.05 towards the camera, so that a lamp's own surface at the same place
                // doesn't hide its glow.
                centres.emplace_back(
                    at - camera->transform().forward() * 0.05f,
                    Vec4(f->color * std::min(f->brightness, 4.0f), std::min(f->brightness, 1.0f)));
                // The square root makes the area, not the edge, grow with brightness: four times
                // as bright is twice as wide.
                sizes.push_back(f->size * worldHeight * std::sqrt(std::max(f->brightness, 0.0f)));
            }
        billboards(centres, sizes, nullptr, true);
        // Called once per camera with the off-screen picture bound, blending on, depth test on and
        // depth writes off. The lines after it set these states again.
        if (m.worldOverlay) m.worldOverlay(viewProj);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        lap(m.stats.passes.overlays);
    }
    // The passes below fill whole targets; the last camera's scissor rectangle or the depth test
    // would cut parts away.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);

    // From quality 1 up, the edges of the 3D picture alone are smoothed: multisampling costs
    // software rendering more than the whole frame, this a few milliseconds. The last pass does
    // it as it reads the picture, unless it reads each colour from a place of its own (chromatic
    // aberration); then it is a pass before.
    m.stats.edgeSmoothing = quality >= 1;
    bool splitChannels = post && post->chromaticAberration && post->chromaticAmount != 0;
    const gl::RenderTarget* picture = m.scene.get();
    // Null when the separate pass isn't needed or its program doesn't build. In both cases the
    // composite does the smoothing instead.
    gl::Program* smoothing = m.stats.edgeSmoothing && splitChannels ? m.program("edge_aa", "") : nullptr;
    if (smoothing) {
        if (!m.smooth) m.smooth = std::make_unique<gl::RenderTarget>(sw, sh, gl::PixelFormat::Srgba8, false);
        m.smooth->bind();
        smoothing->use();
        smoothing->set("uSource", 0);
        smoothing->set("uTexel", Vec2(1.0f / static_cast<float>(sw), 1.0f / static_cast<float>(sh)));
        m.scene->bindTexture(0);
        m.drawFullscreen();
        // From here on the chains and the composite read the smoothed picture in place of the raw
        // one.
        picture = m.smooth.get();
        lap(m.stats.passes.edgeSmoothing);
    }

    // Post-processing chains at half size: bloom from the bright parts, blur of everything.
    auto halfChain = [&](std::unique_ptr<gl::RenderTarget>(&t)[2], float threshold) {
        int hw = std::max(1, sw / 2), hh = std::max(1, sh / 2);
        for (auto& r : t)
            if (!r) r = std::make_unique<gl::RenderTarget>(hw, hh, gl::PixelFormat::Srgba8, false);
        gl::Program* down = m.program("downsample", "");
        gl::Program* blur = m.program("blur", "");
        if (!down || !blur) return;
        t[0]->bind();
        down->use();
        down->set("uSource", 0);
        down->set("uTexel", Vec2(1.0f / static_cast<float>(sw), 1.0f / static_cast<float>(sh)));
        down->set("uThreshold", threshold);
        picture->bindTexture(0);
        m.drawFullscreen();
        blur->use();
        blur->set("uSource", 0);
        // A target can't be read while it is drawn into, so the picture goes across into t[1] and
        // down back into t[0]. Two rounds widen the blur with the same small program.
        for (int pass = 0; pass < 2; ++pass) {
            t[1]->bind();
            t[0]->bindTexture(0);
            blur->set("uStep", Vec2(1.0f / static_cast<float>(hw), 0));
            m.drawFullscreen();
            t[0]->bind();
            t[1]->bindTexture(0);
            blur->set("uStep", Vec2(0, 1.0f / static_cast<float>(hh)));
            m.drawFullscreen();
        }
    };
    // Each effect in use adds a define in a fixed order, so a combination is compiled once and the
    // composite pays for nothing that is off.
    std::string defines;
    if (post) {
        if (post->bloom && post->bloomIntensity > 0) {
            halfChain(m.half, post->bloomThreshold);
            defines += "#define BLOOM\n";
        }
        if (post->blur && post->blurAmount > 0) {
            halfChain(m.blurTarget, 0);
            defines += "#define BLUR\n";
        }
        if (splitChannels) defines += "#define CHROMATIC\n";
        if (post->lensDistortion && post->distortionAmount != 0) defines += "#define DISTORTION\n";
        if (post->vignette && post->vignetteAmount > 0) defines += "#define VIGNETTE\n";
        if (post->imageFilter) defines += "#define FILTER\n";
        if (post->colorTable && post->colorTableTexture) defines += "#define LUT\n";
    }
    lap(m.stats.passes.chains);
    // Covers quality 1 and up when no separate pass has run, so edges are never smoothed twice.
    if (m.stats.edgeSmoothing && !smoothing) defines += "#define SMOOTH_EDGES\n";
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    // The full size of the window, not the scaled one: this draw is also what stretches the
    // picture.
    glViewport(0, 0, width, height);
    gl::Program* p = m.program("composite", defines);
    if (!p) return;
    p->use();
    p->set("uScene", 0);
    p->set("uBloom", 1);
    p->set("uBlur", 2);
    p->set("uLut", 3);
    p->set("uSceneTexel", Vec2(1.0f / static_cast<float>(sw), 1.0f / static_cast<float>(sh)));
    picture->bindTexture(0);
    if (post) {
        if (m.half[0]) m.half[0]->bindTexture(1);
        if (m.blurTarget[0]) m.blurTarget[0]->bindTexture(2);
        if (post->colorTable && post->colorTableTexture)
            m.bindTexture(post->colorTableTexture.get(), 3, m.white.get());
        p->set("uBloomIntensity", post->bloomIntensity);
        p->set("uBlurAmount", post->blurAmount);
        p->set("uChromatic", post->chromaticAmount);
        // Amounts from the component are limited here, whatever values were set on it.
        p->set("uDistortion", std::clamp(post->distortionAmount, -1.0f, 1.0f));
        p->set("uVignette", Vec2(clamp01(post->vignetteAmount), clamp01(post->vignetteSoftness)));
        p->set("uFilter", Vec3(post->brightness, post->contrast, post->saturation));
        p->set("uLutContribution", clamp01(post->colorTableContribution));
    }
    p->set("uDither", dither);
    m.drawFullscreen();
    lap(m.stats.passes.composite);
    glEnable(GL_DEPTH_TEST);
}

} // namespace qf
