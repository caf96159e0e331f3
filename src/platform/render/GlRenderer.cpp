/*
 * Draws a finished RenderFrame with OpenGL: cameras in order, then the screen-space canvases,
 * first into an offscreen target and from there by blit onto the screen or into a capture. Impl
 * holds the GL objects; the public methods forward to it. Draw uploads the frame's instances once,
 * and batches then refer to them by index. GPU copies of meshes and textures are made on first use
 * and dropped after long disuse. GL state carries over from one pass to the next, so the passes
 * set what they need and their order matters. The GL context must be current from construction to
 * destruction.
 */
#include "platform/render/GlRenderer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/data/FatalError.h"
#include "platform/render/GlApi.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/Texture.h"

namespace Platform {

namespace {

// Attribute locations shared by the shaders.
constexpr GLuint kPosition = 0;
constexpr GLuint kNormal = 1;
// The UI reuses locations 1 and 2, which meshes use for the normal and the copy number. That works
// because UI and meshes have separate vertex arrays and programs.
constexpr GLuint kUiUv = 1;
constexpr GLuint kUiColor = 2;
constexpr GLuint kCopy = 2;
constexpr GLuint kParticlePositionSize = 3;
constexpr GLuint kParticleColor = 4;

// Textures and meshes not drawn for this many frames are let go.
constexpr int kEvictAfterFrames = 600;

// Instances live in a float texture, four texels each (the model matrix's three rows, then the tint; the
// last row of an affine matrix is always 0 0 0 1), this many to a row. Each mesh is stored as several copies
// side by side, each reading its own instance, and a batch is drawn instanced over groups of copies: one draw
// call per batch, and drivers that pay per instance (the software rasterizer of CI) pay per group instead.
constexpr int kInstancesPerRow = 256;
// A row of the instance texture is 256 x 4 = 1024 texels wide. Instance 300 therefore lies in row
// 1, starting at texel (300 - 256) x 4 = 176.
constexpr int kTexelsPerInstance = 4;
// MeshFor divides this by a mesh's vertex count to get its number of copies, so small meshes get
// many copies and meshes above half the budget get one.
constexpr std::size_t kCopyVertexBudget = 1024;
constexpr GLint kShadowUnit = 0;
// The instance texture stays bound to this unit for the whole frame. Unit 0 is shared by the
// shadow map and the UI textures, so whoever draws with it binds its own texture first.
constexpr GLint kInstanceUnit = 1;
// The shared plane's grid: the water's at the highest tier.
constexpr int kFullWaterCells = 24;

// Returns the name of a compiled shader, which the caller must delete, or throws FatalError with
// the driver's log. The log buffer has at least one byte, so data() stays valid when the driver
// reports a length of 0.
GLuint Compile(GLenum type, const std::string& source, const std::string& name) {
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        throw FatalError("shader '" + name + "' does not compile: " + log);
    }
    return shader;
}

// A linked shader program with a cache of its uniform locations. It has no destructor that frees
// the GL object, so the owner calls Release while the context still exists; Impl does so in its
// destructor.
class Program {
public:
    void Build(const std::filesystem::path& folder, const std::string& vertex, const std::string& fragment,
               ShaderDialect dialect) {
        const GLuint vs = Compile(GL_VERTEX_SHADER, ShaderSource::Load(folder / vertex, dialect), vertex);
        const GLuint fs =
            Compile(GL_FRAGMENT_SHADER, ShaderSource::Load(folder / fragment, dialect), fragment);
        _id = glCreateProgram();
        glAttachShader(_id, vs);
        glAttachShader(_id, fs);
        glLinkProgram(_id);
        // Deleting an attached shader just marks it: GL keeps it until the program itself is
        // deleted, so nothing else has to remember the two names.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = GL_FALSE;
        glGetProgramiv(_id, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            GLint length = 0;
            glGetProgramiv(_id, GL_INFO_LOG_LENGTH, &length);
            std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
            glGetProgramInfoLog(_id, length, nullptr, log.data());
            throw FatalError("shaders '" + vertex + "' and '" + fragment + "' do not link: " + log);
        }
    }
    void Release() {
        if (_id) glDeleteProgram(_id);
        _id = 0;
    }
    void Use() const { glUseProgram(_id); }
    // Looks a location up once and remembers it. A name that the linked program does not use gives
    // -1, which is cached too and which glUniform calls ignore; this lets SetLighting set the same
    // list of uniforms on different programs.
    GLint U(const char* name) {
        auto it = _uniforms.find(name);
        if (it == _uniforms.end()) it = _uniforms.emplace(name, glGetUniformLocation(_id, name)).first;
        return it->second;
    }
    // The Set overloads write to the program currently in use, whichever object they are called
    // on, so Use must come before them.
    void Set(const char* name, int v) { glUniform1i(U(name), v); }
    void Set(const char* name, float v) { glUniform1f(U(name), v); }
    void Set(const char* name, const glm::vec2& v) { glUniform2fv(U(name), 1, glm::value_ptr(v)); }
    void Set(const char* name, const glm::vec3& v) { glUniform3fv(U(name), 1, glm::value_ptr(v)); }
    void Set(const char* name, const glm::vec4& v) { glUniform4fv(U(name), 1, glm::value_ptr(v)); }
    void Set(const char* name, const glm::mat4& v) {
        glUniformMatrix4fv(U(name), 1, GL_FALSE, glm::value_ptr(v));
    }

private:
    GLuint _id = 0;
    std::unordered_map<std::string, GLint> _uniforms;
};

// A mesh's buffers on the GPU. A vao of 0 means not uploaded yet, which is what MeshFor tests.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;  // of all copies
    int copies = 1;
    int lastUsed = 0;
};

/// A mesh vertex with the copy it belongs to.
struct CopyVertex {
    glm::vec3 position;
    glm::vec3 normal;
    // Which of the side-by-side copies the vertex belongs to, counted from 0. It is a float
    // because glVertexAttribPointer feeds float attributes.
    float copy;
};

/// A framebuffer with a colour and a depth renderbuffer (multisampled when samples > 0).
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    // The -1 matches no requested sample count, so a fresh or released target is allocated by the
    // next EnsureTarget. A count of 0 means a plain target without multisampling.
    int width = 0, height = 0, samples = -1;

    // Resets the fields after deleting, so a second Release does nothing.
    void Release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteRenderbuffers(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        *this = Target{};
    }
};

// One entry of the texture table. An id of 0 marks a free slot; its generation is kept so that the
// next user of the slot gets a different handle.
struct TextureSlot {
    GLuint id = 0;
    std::uint32_t generation = 0;
    // Compared by address in TextureFor and not dereferenced, so it may outlive the texture it
    // points to.
    const Texture* owner = nullptr;
    std::uint32_t version = 0;
    int width = 0, height = 0;
    bool linear = true;
    int lastUsed = 0;
};

// A texture's handle: slot + 1 in the low 20 bits, the slot's generation above, so a handle left in a
// texture after its slot was reused reads as stale.
constexpr std::uint32_t kSlotBits = 20;
// The 20 low bits are the slot part. Slot 0 in generation 1 has the handle 0x00100001 and after
// one reuse 0x00200001. A handle of 0 means no slot, which is why slots are stored plus one.
constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1;

// Turns a rectangle in fractions of the target into pixels as x, y, width, height. It rounds the
// edges and not the sizes, so neighbours meet without gap or overlap: at 101 pixels the halves 0
// to 0.5 and 0.5 to 1 become 0 to 51 and 51 to 101. A reversed rectangle gets size 0, which
// DrawCamera skips.
glm::ivec4 PixelRect(const glm::vec4& rect, int width, int height) {
    const int x0 = static_cast<int>(std::lround(rect.x * static_cast<float>(width)));
    const int y0 = static_cast<int>(std::lround(rect.y * static_cast<float>(height)));
    const int x1 = static_cast<int>(std::lround((rect.x + rect.z) * static_cast<float>(width)));
    const int y1 = static_cast<int>(std::lround((rect.y + rect.w) * static_cast<float>(height)));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Alpha has its own factors: source alpha 0.5 over an opaque pixel gives 0.5 + 1 x 0.5 = 1. With
// the colour's factors it would be 0.25 + 0.5 = 0.75, and the target would turn partly
// transparent.
void StraightAlphaBlending() {
    glEnable(GL_BLEND);
    // Colour blends by its alpha; the target's alpha stays opaque where it was.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

/// One instance as the shaders read it.
struct PackedInstance {
    glm::vec4 rows[3];
    glm::vec4 tint;
};
// UploadInstances hands the array to GL as plain floats, so padding in the struct would shift the
// instances after the first.
static_assert(sizeof(PackedInstance) == kTexelsPerInstance * 4 * sizeof(float),
              "instances are four RGBA texels");

// The renderer's GL objects and the state kept between frames. Objects are created in the
// constructor or on demand by the Ensure and For methods, and are deleted in the destructor.
struct GlRenderer::Impl {
    ShaderDialect dialect;
    Program mesh, water, shadow, sky, particle, ui;
    std::unordered_map<std::uint32_t, GpuMesh> meshes;
    GLuint instanceTexture = 0, particleVbo = 0, quadVbo = 0, particleVao = 0;
    // Rows the instance texture has storage for. It grows with the largest frame and does not
    // shrink.
    int instanceRows = 0;
    std::vector<PackedInstance> instanceScratch;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0, emptyVao = 0;
    GLuint shadowFbo = 0, shadowMap = 0;
    // What the shadow map holds: the same casters seen from the same light give the same depths, so a frame
    // in which only the water or the UI changed keeps it.
    struct ShadowContent {
        glm::mat4 matrix{0.0f};
        // Flat pairs: batches of 3 instances of mesh 7 and 1 of mesh 9 give 7, 3, 9, 1. The counts
        // are needed because the instances of all casters lie in one list without borders.
        std::vector<std::uint32_t> casters;  // each caster batch's shadow mesh and instance count
        std::vector<InstanceData> instances;
        bool operator==(const ShadowContent&) const = default;
    };
    // What the map holds now, and what the current camera needs. ShadowPass swaps them when it
    // redraws, so both keep their vectors' memory.
    ShadowContent shadowHeld, shadowWanted;
    // False while the map's content must not be reused, as after it has been allocated anew.
    bool shadowValid = false;
    // A single white pixel, bound for UI commands without a usable texture.
    GLuint white = 0;
    Target main;
    // A drawing buffer smaller than the screen is resolved here before it is stretched onto it.
    Target scaled;
    int samples = 4;
    int maxSamples = 1;
    QualityTier tier = QualityTier::High;
    QualitySettings quality = SettingsOf(QualityTier::High);
    int shadowSize = 0;
    std::vector<TextureSlot> textures;
    std::vector<std::uint32_t> freeSlots;
    int frameNumber = 0;
    RenderStats stats;

    explicit Impl(const std::filesystem::path& folder, ShaderDialect d) : dialect(d) {
        mesh.Build(folder, "mesh.vert", "mesh.frag", dialect);
        water.Build(folder, "water.vert", "water.frag", dialect);
        shadow.Build(folder, "shadow.vert", "shadow.frag", dialect);
        sky.Build(folder, "sky.vert", "sky.frag", dialect);
        particle.Build(folder, "particle.vert", "particle.frag", dialect);
        ui.Build(folder, "ui.vert", "ui.frag", dialect);
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // The starting wish of 4 samples is cut to what the driver offers, and is at least 1.
        samples = std::min(samples, std::max(1, maxSamples));

        glGenTextures(1, &instanceTexture);
        glBindTexture(GL_TEXTURE_2D, instanceTexture);
        // The default minifying filter expects mipmaps, without which the texture would count as
        // incomplete. Nearest is also needed because OpenGL ES 3.0 cannot filter 32-bit float
        // textures.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // A vertex array without attributes, for the sky: core OpenGL wants one bound even when a
        // draw reads no vertex data.
        glGenVertexArrays(1, &emptyVao);

        // Particles: one quad, instanced.
        const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
        glGenVertexArrays(1, &particleVao);
        glBindVertexArray(particleVao);
        glGenBuffers(1, &quadVbo);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        glEnableVertexAttribArray(kPosition);
        glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
        glGenBuffers(1, &particleVbo);
        // An attribute pointer remembers the buffer bound when it is set. DrawParticles can
        // therefore refill this buffer each time without describing the attributes again.
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        const GLsizei pStride = sizeof(ParticleInstance);
        glEnableVertexAttribArray(kParticlePositionSize);
        glVertexAttribPointer(kParticlePositionSize, 4, GL_FLOAT, GL_FALSE, pStride,
                              reinterpret_cast<void*>(offsetof(ParticleInstance, positionSize)));
        // A divisor of 1 moves on to the next value once per particle, while the quad's corners
        // advance once per vertex.
        glVertexAttribDivisor(kParticlePositionSize, 1);
        glEnableVertexAttribArray(kParticleColor);
        glVertexAttribPointer(kParticleColor, 4, GL_FLOAT, GL_FALSE, pStride,
                              reinterpret_cast<void*>(offsetof(ParticleInstance, color)));
        glVertexAttribDivisor(kParticleColor, 1);

        // UI: one streamed vertex and index buffer.
        glGenVertexArrays(1, &uiVao);
        glBindVertexArray(uiVao);
        glGenBuffers(1, &uiVbo);
        glGenBuffers(1, &uiIbo);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        // The index buffer binding is part of the vertex array, so it must be made while uiVao is
        // bound. DrawCanvas relies on it and binds just the vertex array and the vertex buffer.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
        const GLsizei uStride = sizeof(UiVertex);
        glEnableVertexAttribArray(kPosition);
        glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, uStride,
                              reinterpret_cast<void*>(offsetof(UiVertex, position)));
        glEnableVertexAttribArray(kUiUv);
        glVertexAttribPointer(kUiUv, 2, GL_FLOAT, GL_FALSE, uStride,
                              reinterpret_cast<void*>(offsetof(UiVertex, uv)));
        glEnableVertexAttribArray(kUiColor);
        glVertexAttribPointer(kUiColor, 4, GL_FLOAT, GL_FALSE, uStride,
                              reinterpret_cast<void*>(offsetof(UiVertex, color)));
        glBindVertexArray(0);

        EnsureShadowMap(quality.shadowMapSize);

        const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
        glGenTextures(1, &white);
        glBindTexture(GL_TEXTURE_2D, white);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    // Needs the context the objects were made in. Names that are still 0 are ignored by the
    // glDelete calls.
    ~Impl() {
        for (auto& [id, m] : meshes) ReleaseMesh(m);
        for (TextureSlot& t : textures) {
            if (t.id) glDeleteTextures(1, &t.id);
        }
        main.Release();
        scaled.Release();
        glDeleteTextures(1, &white);
        glDeleteTextures(1, &shadowMap);
        glDeleteFramebuffers(1, &shadowFbo);
        glDeleteTextures(1, &instanceTexture);
        const GLuint buffers[] = {particleVbo, quadVbo, uiVbo, uiIbo};
        glDeleteBuffers(4, buffers);
        const GLuint arrays[] = {particleVao, uiVao, emptyVao};
        glDeleteVertexArrays(3, arrays);
        for (Program* p : {&mesh, &water, &shadow, &sky, &particle, &ui}) p->Release();
    }

    // Shadow map: depth compared in the lookup, filtered between texels.
    void EnsureShadowMap(int size) {
        // Does nothing when the size is unchanged, so a change of tier that keeps the shadow size
        // also keeps the map's content.
        if (shadowMap && size == shadowSize) return;
        if (shadowMap) glDeleteTextures(1, &shadowMap);
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        shadowSize = size;
        // The new texture holds no depths, so the record of what was drawn into the old one must
        // not match any more.
        shadowValid = false;
        glGenTextures(1, &shadowMap);
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
        // There is no colour attachment, so drawing and reading colour are switched off; desktop
        // OpenGL can otherwise treat the framebuffer as incomplete.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            throw FatalError("the shadow map framebuffer is incomplete");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Takes over a tier's settings. The shadow map is rebuilt at once, while a new sample count or
    // buffer scale takes effect in the next Draw, when EnsureTarget sees the difference.
    void SetQuality(QualityTier t) {
        tier = t;
        quality = SettingsOf(t);
        samples = std::clamp(quality.samples, 1, std::max(1, maxSamples));
        EnsureShadowMap(quality.shadowMapSize);
    }

    static void ReleaseMesh(GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        const GLuint buffers[] = {m.vbo, m.ibo};
        glDeleteBuffers(2, buffers);
    }

    // Resources ------------------------------------------------------------------------------------------

    void EnsureTarget(Target& target, int width, int height, int sampleCount) {
        // Keeps the target while size and sample count are the same. Otherwise it is released and
        // made again, and its old content is lost. On this early return the framebuffer binding is
        // untouched, so callers bind the one they want themselves.
        if (target.fbo && target.width == width && target.height == height && target.samples == sampleCount)
            return;
        target.Release();
        target.width = width;
        target.height = height;
        target.samples = sampleCount;
        glGenFramebuffers(1, &target.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
        glGenRenderbuffers(1, &target.color);
        glBindRenderbuffer(GL_RENDERBUFFER, target.color);
        // Colour is RGBA8 for multisampled and plain targets alike, which the resolving blit in
        // Draw needs, since OpenGL ES requires matching formats there. With 0 samples this call
        // makes ordinary storage.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, sampleCount, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.color);
        glGenRenderbuffers(1, &target.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, sampleCount, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // Release also resets the fields, so the next call tries again and does not mistake
            // the half-made target for a finished one.
            target.Release();
            throw FatalError("cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                             " render target");
        }
    }

    // Finds or uploads the GPU copy of a mesh. Geometry is read once per id, so changed vertices
    // under the same id are not seen while the entry lives. The reference stays valid during the
    // frame, because entries are erased just in Evict, which Draw calls before drawing.
    GpuMesh& MeshFor(const Mesh& m) {
        GpuMesh& gpu = meshes[m.id()];
        gpu.lastUsed = frameNumber;
        if (gpu.vao) return gpu;
        // Counts an empty mesh as one vertex, which avoids dividing by zero below.
        const std::size_t count = std::max<std::size_t>(1, m.vertices().size());
        // A mesh of 24 vertices gets 1024 / 24 = 42 copies; one of 1500 gets 0, raised to 1. The
        // upper limit of 256 holds for meshes of fewer than four vertices.
        gpu.copies = static_cast<int>(std::clamp<std::size_t>(kCopyVertexBudget / count, 1, 256));
        std::vector<CopyVertex> vertices;
        std::vector<std::uint32_t> indices;
        vertices.reserve(m.vertices().size() * static_cast<std::size_t>(gpu.copies));
        indices.reserve(m.indices().size() * static_cast<std::size_t>(gpu.copies));
        for (int c = 0; c < gpu.copies; ++c) {
            // Indices are shifted by the vertices already stored, so copy 2 of a 24-vertex mesh
            // starts at vertex 48.
            const auto base = static_cast<std::uint32_t>(vertices.size());
            for (const MeshVertex& v : m.vertices())
                vertices.push_back({v.position, v.normal, static_cast<float>(c)});
            for (std::uint32_t i : m.indices()) indices.push_back(base + i);
        }
        glGenVertexArrays(1, &gpu.vao);
        glBindVertexArray(gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(CopyVertex)),
                     vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(kPosition);
        glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(CopyVertex),
                              reinterpret_cast<void*>(offsetof(CopyVertex, position)));
        glEnableVertexAttribArray(kNormal);
        glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(CopyVertex),
                              reinterpret_cast<void*>(offsetof(CopyVertex, normal)));
        glEnableVertexAttribArray(kCopy);
        glVertexAttribPointer(kCopy, 1, GL_FLOAT, GL_FALSE, sizeof(CopyVertex),
                              reinterpret_cast<void*>(offsetof(CopyVertex, copy)));
        glGenBuffers(1, &gpu.ibo);
        // Recorded in the vertex array, so it must happen before the vertex array is unbound
        // below.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        gpu.indexCount = static_cast<GLsizei>(indices.size());
        glBindVertexArray(0);
        return gpu;
    }

    // The frame's instances into the instance texture, whole rows of kInstancesPerRow.
    void UploadInstances(const std::vector<InstanceData>& instances) {
        // Rounds up to whole rows: 300 instances need (300 + 255) / 256 = 2. At least one row is
        // uploaded, so the texture has storage in an empty frame too.
        const int rows =
            std::max(1, static_cast<int>((instances.size() + kInstancesPerRow - 1) / kInstancesPerRow));
        // The scratch is as long as the rows, so GL can read them in full. The tail behind the
        // last instance may hold values of earlier frames; it lies outside the frame's instances.
        instanceScratch.resize(static_cast<std::size_t>(rows) * kInstancesPerRow);
        for (std::size_t i = 0; i < instances.size(); ++i) {
            const glm::mat4& m = instances[i].model;
            PackedInstance& p = instanceScratch[i];
            // glm stores columns first, so m[c][r] is column c, row r. Picking the same r from the
            // four columns gives a row, with the translation in its fourth component.
            for (int r = 0; r < 3; ++r) p.rows[r] = glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]);
            p.tint = instances[i].color;
        }
        glActiveTexture(GL_TEXTURE0 + kInstanceUnit);
        glBindTexture(GL_TEXTURE_2D, instanceTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Storage is allocated again just when more rows are needed than before; otherwise the
        // first rows are overwritten in place.
        if (rows > instanceRows) {
            instanceRows = rows;
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kInstancesPerRow * kTexelsPerInstance, rows, 0,
                         GL_RGBA, GL_FLOAT, instanceScratch.data());
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kInstancesPerRow * kTexelsPerInstance, rows, GL_RGBA,
                            GL_FLOAT, instanceScratch.data());
        }
        // Back to unit 0, because later code binds textures on the active unit and would replace
        // the instance texture on unit 1.
        glActiveTexture(GL_TEXTURE0);
    }

    // Returns the GL texture for an image, uploading it when it is new or its version has changed,
    // and leaves an uploaded one bound on the active unit. A null texture, an empty one, or one
    // whose pixels are not width x height x 4 bytes gets the white pixel. Handle and version are
    // written back into the texture, even though it is passed as const.
    GLuint TextureFor(const Texture* texture) {
        if (!texture || texture->width <= 0 || texture->height <= 0 ||
            texture->pixels.size() != static_cast<std::size_t>(texture->width) * texture->height * 4)
            return white;
        TextureSlot* slot = nullptr;
        const std::uint32_t handle = texture->gpuHandle;
        const std::uint32_t index = (handle & kSlotMask);
        if (index > 0 && index <= textures.size()) {
            TextureSlot& s = textures[index - 1];
            // All three must hold: the slot is in use, it belongs to this very object, and the
            // handle is of the slot's current generation. A texture that carries another object's
            // handle fails the owner test and gets a slot of its own.
            if (s.id && s.owner == texture && s.generation == (handle >> kSlotBits)) slot = &s;
        }
        if (!slot) {
            std::uint32_t i;
            if (!freeSlots.empty()) {
                i = freeSlots.back();
                freeSlots.pop_back();
            } else {
                i = static_cast<std::uint32_t>(textures.size());
                textures.emplace_back();
            }
            slot = &textures[i];
            // Twelve bits remain above the slot number, so the generation wraps from 4095 to 0.
            slot->generation = (slot->generation + 1) & (0xFFFFFFFFu >> kSlotBits);
            slot->owner = texture;
            slot->version = texture->version - 1;  // forces the upload below
            // The GL texture made below has no storage yet. A size of 0 matches no valid texture,
            // so the upload takes the allocating path; updating in place would fail.
            slot->width = slot->height = 0;
            glGenTextures(1, &slot->id);
            texture->gpuHandle = (i + 1) | (slot->generation << kSlotBits);
        }
        slot->lastUsed = frameNumber;
        glBindTexture(GL_TEXTURE_2D, slot->id);
        // Either side can be out of date: the slot may be new, or the texture may have been
        // changed since its last upload.
        if (slot->version != texture->version || texture->gpuVersion != texture->version) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            if (slot->width != texture->width || slot->height != texture->height) {
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, texture->pixels.data());
            } else {
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture->width, texture->height, GL_RGBA,
                                GL_UNSIGNED_BYTE, texture->pixels.data());
            }
            // The filter is read along with the pixels, so a change of linearFilter shows after
            // the next change of version. There are no mipmaps, so the minifying filter must be
            // one that does not ask for them.
            const GLint filter = texture->linearFilter ? GL_LINEAR : GL_NEAREST;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            slot->width = texture->width;
            slot->height = texture->height;
            slot->version = texture->version;
            texture->gpuVersion = texture->version;
        }
        return slot->id;
    }

    // Deletes what has not been used for more than kEvictAfterFrames frames. Draw calls it every
    // 60th frame, so a mesh last drawn in frame 100 stays at frame 660 (560 frames) and goes at
    // frame 720 (620).
    void Evict() {
        for (std::uint32_t i = 0; i < textures.size(); ++i) {
            TextureSlot& t = textures[i];
            // Testing the id keeps a slot that is already free from entering freeSlots twice,
            // which would give it to two textures.
            if (t.id && frameNumber - t.lastUsed > kEvictAfterFrames) {
                glDeleteTextures(1, &t.id);
                t.id = 0;
                t.owner = nullptr;
                freeSlots.push_back(i);
            }
        }
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (frameNumber - it->second.lastUsed > kEvictAfterFrames) {
                ReleaseMesh(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Drawing --------------------------------------------------------------------------------------------

    void DrawInstanced(Program& p, const DrawBatch& batch, bool shadowPass = false, const Mesh* instead = nullptr) {
        // A replacement mesh wins over the batch's own; in the shadow pass the batch's shadow mesh
        // is used.
        GpuMesh& m = MeshFor(instead ? *instead : shadowPass ? *batch.shadowMesh : *batch.mesh);
        glBindVertexArray(m.vao);
        // The first instance travels as a uniform because OpenGL ES 3.0 has no instanced draw that
        // starts at a given instance.
        p.Set("u_first", static_cast<int>(batch.firstInstance));
        p.Set("u_count", static_cast<int>(batch.instanceCount));
        p.Set("u_copies", m.copies);
        // Rounds up: 100 instances of a mesh with 42 copies need (100 + 41) / 42 = 3 groups. Those
        // hold 126 copies, so u_count tells the shader where the batch ends.
        const auto groups =
            static_cast<GLsizei>((batch.instanceCount + static_cast<std::uint32_t>(m.copies) - 1) /
                                 static_cast<std::uint32_t>(m.copies));
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, groups);
        stats.drawCalls++;
        stats.batches++;
        stats.instances += static_cast<int>(batch.instanceCount);
    }

    // Puts a program in use and sets what stays the same for one camera. Material and instance
    // range are set per batch by SetMaterial and DrawInstanced.
    void SetLighting(Program& p, const RenderFrame& f, const CameraFrame& cam,
                     const glm::mat4& viewProjection) {
        p.Use();
        p.Set("u_viewProjection", viewProjection);
        p.Set("u_cameraPosition", cam.position);
        p.Set("u_lightDirection", f.light.direction);
        p.Set("u_lightColor", f.light.present ? f.light.color : glm::vec3(0.0f));
        p.Set("u_ambientSky", f.environment.ambientSky);
        p.Set("u_ambientGround", f.environment.ambientGround);
        p.Set("u_fogColor", f.environment.fogColor);
        p.Set("u_fog", glm::vec2(f.environment.fogStart, f.environment.fogEnd));
        // The same condition under which DrawCamera runs ShadowPass. Change both together, or the
        // shader would read a map that was not drawn for this camera.
        const bool shadows = cam.shadows && f.light.present && f.light.shadows;
        p.Set("u_shadows", shadows ? 1 : 0);
        p.Set("u_shadowStrength", f.light.shadowStrength);
        p.Set("u_shadowMatrix", cam.shadowMatrix);
        // The frame measures texels of the full-size map; a smaller one has larger texels, blurred less.
        const float texels = static_cast<float>(kShadowMapSize) / static_cast<float>(shadowSize);
        // With a map of half the full size, texels is 2: a blur of 2 texels becomes 1, covering
        // the same distance in the world, and the normal offset below doubles with the texel's
        // size. The clamp keeps the blur between 0.5 and 1.5 texels.
        p.Set("u_shadowBlur", std::clamp(cam.shadowBlurTexels / texels, 0.5f, 1.5f));
        p.Set("u_shadowTexel", 1.0f / static_cast<float>(shadowSize));
        p.Set("u_normalOffset", cam.shadowTexelWorld * texels * 2.5f);
        p.Set("u_time", f.time);
        p.Set("u_shadowMap", kShadowUnit);
        p.Set("u_instances", kInstanceUnit);
    }

    void SetMaterial(Program& p, const MaterialParams& m) {
        p.Set("u_lit", m.lit ? 1 : 0);
        p.Set("u_flat", m.flatShading ? 1 : 0);
        p.Set("u_gloss", m.gloss);
        // The water uniforms are set just for water batches, which are the ones drawn with the
        // water program.
        if (m.water) {
            p.Set("u_rippleColor", m.rippleColor);
            p.Set("u_rippleScale", m.rippleScale);
            p.Set("u_rippleSpeed", m.rippleSpeed);
            p.Set("u_waveHeight", m.waveHeight);
            p.Set("u_fineRipples", quality.waterFineRipples ? 1 : 0);
        }
    }

    // Draws the camera's opaque shadow casters into the shadow map, or keeps the map when it
    // already shows the same casters from the same light. There is one map for the whole renderer,
    // so this runs directly before the camera's own drawing, and two cameras with different shadow
    // matrices replace each other's content.
    void ShadowPass(const RenderFrame& f, const CameraFrame& cam) {
        shadowWanted.matrix = cam.shadowMatrix;
        shadowWanted.casters.clear();
        shadowWanted.instances.clear();
        for (const DrawBatch& batch : cam.batches) {
            if (batch.queue != RenderQueue::Opaque || !batch.castShadows) continue;
            if (batch.firstInstance + std::size_t{batch.instanceCount} > f.instances.size()) {
                shadowValid = false;  // not a frame to compare: draw it as it is
                continue;
            }
            shadowWanted.casters.push_back(batch.shadowMesh->id());
            shadowWanted.casters.push_back(batch.instanceCount);
            const auto first = f.instances.begin() + batch.firstInstance;
            shadowWanted.instances.insert(shadowWanted.instances.end(), first, first + batch.instanceCount);
        }
        // Mesh ids are compared and not GL names, so evicting a caster's buffers does not spoil a
        // held map; MeshFor uploads the mesh again when the map is next redrawn.
        if (shadowValid && shadowWanted == shadowHeld) return;
        std::swap(shadowWanted, shadowHeld);
        shadowValid = true;
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, shadowSize, shadowSize);
        // Clearing obeys the scissor rectangle and the depth mask, so both must be set before
        // glClear for the whole map to be emptied.
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        // Pushes the stored depths slightly away from the light, so that lit surfaces do not
        // shadow themselves through rounding. It is switched off again at the end, because the
        // later passes do not set it.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        shadow.Use();
        shadow.Set("u_lightMatrix", cam.shadowMatrix);
        shadow.Set("u_instances", kInstanceUnit);
        for (const DrawBatch& batch : cam.batches) {
            if (batch.queue == RenderQueue::Opaque && batch.castShadows) DrawInstanced(shadow, batch, true);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // Fills the viewport with one triangle and does not touch depth, so whatever follows covers
    // it. The inverse matrix takes points of the screen back into the world. DrawCamera sets depth
    // testing and culling again afterwards.
    void DrawSky(const RenderFrame& f, const glm::mat4& viewProjection) {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        sky.Use();
        sky.Set("u_inverseViewProjection", glm::inverse(viewProjection));
        sky.Set("u_skyTop", f.environment.skyTop);
        sky.Set("u_skyHorizon", f.environment.skyHorizon);
        sky.Set("u_skyGround", f.environment.skyGround);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        stats.drawCalls++;
    }

    // Indices are checked before drawing: a bad canvas is skipped, never read past its buffers.
    static bool CanvasIsSound(const UiCanvasDraw& canvas) {
        const std::size_t vertices = canvas.vertices.size();
        for (std::uint32_t index : canvas.indices) {
            if (index >= vertices) return false;
        }
        for (const UiDrawCommand& c : canvas.commands) {
            // Added in 64 bits, since in 32 bits a first index of 4294967295 plus a count of 2
            // would wrap to 1 and pass.
            if (static_cast<std::uint64_t>(c.firstIndex) + c.indexCount > canvas.indices.size()) return false;
        }
        return true;
    }

    // Draws one canvas with the blending and depth state the caller has set. `scale` is buffer
    // pixels per frame pixel and matters just for clipping; clip rectangles are applied to screen
    // canvases and ignored in the world.
    void DrawCanvas(const UiCanvasDraw& canvas, const glm::mat4& matrix, float scale, bool screen) {
        if (canvas.commands.empty() || canvas.indices.empty() || !CanvasIsSound(canvas)) return;
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        // Gives the shared buffer new storage each time, so canvases drawn earlier in the frame
        // keep the data their draws were issued with.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(canvas.vertices.size() * sizeof(UiVertex)),
                     canvas.vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(canvas.indices.size() * sizeof(std::uint32_t)),
                     canvas.indices.data(), GL_STREAM_DRAW);
        ui.Use();
        ui.Set("u_matrix", matrix);
        ui.Set("u_texture", 0);
        // TextureFor binds on the active unit, so unit 0 is chosen first to leave the instance
        // texture alone.
        glActiveTexture(GL_TEXTURE0);
        for (const UiDrawCommand& c : canvas.commands) {
            if (c.indexCount == 0) continue;
            glBindTexture(GL_TEXTURE_2D, TextureFor(c.texture));
            ui.Set("u_sdf", c.shading == UiShading::SdfText ? 1 : 0);
            ui.Set("u_smoothing", std::max(c.sdfSmoothing, 1e-4f));
            if (screen && c.clip) {
                glEnable(GL_SCISSOR_TEST);
                // glScissor counts in pixels of the drawing buffer, not of the frame. At scale
                // 0.75 a clip at x 10 of width 50 becomes 7.5 and 37.5, and is rounded to 7 and
                // 38. Negative sizes become 0, since GL rejects them.
                const glm::vec4 r = c.clipRect * scale;
                glScissor(static_cast<GLint>(std::floor(r.x)), static_cast<GLint>(std::floor(r.y)),
                          static_cast<GLsizei>(std::max(0.0f, std::ceil(r.z))),
                          static_cast<GLsizei>(std::max(0.0f, std::ceil(r.w))));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            // The last argument is an offset in bytes into the bound index buffer: first index 6
            // means byte 24.
            glDrawElements(
                GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                reinterpret_cast<void*>(static_cast<std::size_t>(c.firstIndex) * sizeof(std::uint32_t)));
            stats.drawCalls++;
        }
        // Left off for what follows, because glClear and the final blit obey the scissor too.
        glDisable(GL_SCISSOR_TEST);
    }

    // Draws the camera's particles in one instanced call, two triangles each, turned towards the
    // camera by its right and up vectors. It relies on the blending and the disabled depth writes
    // that DrawCamera has set.
    void DrawParticles(const CameraFrame& cam, const glm::mat4& viewProjection) {
        if (cam.particles.empty()) return;
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(cam.particles.size() * sizeof(ParticleInstance)),
                     cam.particles.data(), GL_STREAM_DRAW);
        particle.Use();
        particle.Set("u_viewProjection", viewProjection);
        // The camera's right and up in the world: the first two rows of the view's rotation.
        const glm::mat4& v = cam.view;
        particle.Set("u_cameraRight", glm::vec3(v[0][0], v[1][0], v[2][0]));
        particle.Set("u_cameraUp", glm::vec3(v[0][1], v[1][1], v[2][1]));
        glBindVertexArray(particleVao);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(cam.particles.size()));
        stats.drawCalls++;
        stats.particles += static_cast<int>(cam.particles.size());
    }

    // The water's plane with the tier's grid, when that is coarser than the shared plane's.
    const Mesh* CoarserWater(const DrawBatch& batch) const {
        if (!batch.material.water || quality.waterCells >= kFullWaterCells) return nullptr;
        const Mesh& m = *batch.mesh;
        // The bounds are compared exactly, so a flat mesh of one by one unit around the origin
        // counts as the shared plane. Water on a mesh with other bounds keeps its own geometry.
        const bool unitPlane = m.boundsMin() == glm::vec3(-0.5f, 0.0f, -0.5f) && m.boundsMax() == glm::vec3(0.5f, 0.0f, 0.5f);
        return unitPlane ? &Meshes::Plane(quality.waterCells) : nullptr;
    }

    void DrawCamera(const RenderFrame& f, const CameraFrame& cam, Target& target, int width, int height,
                    float scale) {
        // Comes before the target is bound, because the pass binds its own framebuffer and
        // viewport.
        if (cam.shadows && f.light.present && f.light.shadows) ShadowPass(f, cam);
        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
        const glm::ivec4 vp = PixelRect(cam.rect, width, height);
        if (vp.z <= 0 || vp.w <= 0) return;
        glViewport(vp.x, vp.y, vp.z, vp.w);
        // The viewport does not limit glClear, so the scissor keeps one camera's clear out of the
        // others' parts of the picture.
        glEnable(GL_SCISSOR_TEST);
        glScissor(vp.x, vp.y, vp.z, vp.w);
        glDepthMask(GL_TRUE);
        switch (cam.clear) {
            // Sky clears as well: it needs the depth cleared, and DrawSky then paints over the
            // colour.
            case CameraClearFlags::Sky:
            case CameraClearFlags::SolidColor:
                glClearColor(cam.background.r, cam.background.g, cam.background.b, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClearFlags::Depth:
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClearFlags::Nothing:
                break;
        }
        glDisable(GL_SCISSOR_TEST);
        const glm::mat4 viewProjection = cam.projection * cam.view;
        if (cam.clear == CameraClearFlags::Sky) DrawSky(f, viewProjection);

        // Opaque and water: depth tested and written, back faces culled.
        glEnable(GL_DEPTH_TEST);
        // Equal depths pass, so of two surfaces at the same depth the one drawn later shows.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Meshes wind so that (b - a) x (c - a) points out; in this left-handed world that is clockwise
        // on screen.
        glFrontFace(GL_CW);
        // Uniforms stay with their program: the camera's lighting is set once per program.
        bool meshLit = false, waterLit = false;
        // Picks the program by material. The two flags are local to this call, so each camera sets
        // its own lighting again.
        auto drawWith = [&](const DrawBatch& batch) {
            Program& p = batch.material.water ? water : mesh;
            bool& ready = batch.material.water ? waterLit : meshLit;
            if (!ready) {
                SetLighting(p, f, cam, viewProjection);
                ready = true;
            } else {
                p.Use();
            }
            // Canvases bind their textures on this same unit, so without binding the map again a
            // later camera would read a UI texture as shadows.
            glActiveTexture(GL_TEXTURE0 + kShadowUnit);
            glBindTexture(GL_TEXTURE_2D, shadowMap);
            SetMaterial(p, batch.material);
            DrawInstanced(p, batch, false, CoarserWater(batch));
        };
        for (const DrawBatch& batch : cam.batches) {
            if (batch.queue != RenderQueue::Transparent) drawWith(batch);
        }
        // Blended: back to front, depth tested but not written.
        StraightAlphaBlending();
        glDepthMask(GL_FALSE);
        for (const DrawBatch& batch : cam.batches) {
            if (batch.queue == RenderQueue::Transparent) drawWith(batch);
        }
        // Canvases and particles are flat and may be seen from behind, so culling is off for them.
        glDisable(GL_CULL_FACE);
        for (std::uint32_t index : cam.worldCanvases) {
            const UiCanvasDraw& canvas = f.ui[index];
            DrawCanvas(canvas, viewProjection * canvas.toWorld, scale, false);
        }
        DrawParticles(cam, viewProjection);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // Draws into `target` at width x height and puts the picture into `out` at outWidth x outHeight,
    // stretched when the two differ.
    void Draw(const RenderFrame& f, Target& target, int width, int height, float scale, GLuint out, int outWidth,
              int outHeight) {
        // The counters start again with each Draw, so they describe one picture.
        stats = {};
        ++frameNumber;
        // Comes before the first use of a mesh or texture in this frame, so nothing already bound
        // for drawing is deleted.
        if (frameNumber % 60 == 0) Evict();
        // One sample is no multisampling, so it is passed as 0, which also skips the separate
        // resolve below.
        EnsureTarget(target, width, height, samples > 1 ? samples : 0);

        // Every camera's instances in one texture; batches point into it.
        UploadInstances(f.instances);

        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
        glViewport(0, 0, width, height);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        // The whole target starts in the horizon colour, which stays visible where no camera
        // draws.
        const glm::vec3 clear = f.environment.skyHorizon;
        glClearColor(clear.r, clear.g, clear.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        for (const CameraFrame& cam : f.cameras) DrawCamera(f, cam, target, width, height, scale);

        // Screen-space canvases in pixels of the frame, bottom-left origin, on top of everything.
        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        StraightAlphaBlending();
        // Spans the frame's size and not the buffer's, so canvas coordinates are the same at each
        // quality tier; the viewport does the scaling.
        const glm::mat4 pixels =
            glm::ortho(0.0f, static_cast<float>(f.width), 0.0f, static_cast<float>(f.height));
        for (std::uint32_t index : f.screenCanvases) DrawCanvas(f.ui[index], pixels, scale, true);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);

        GLuint from = target.fbo;
        const bool stretched = width != outWidth || height != outHeight;
        // A multisampled target is only blitted at its own size: resolve it first, then stretch.
        if (stretched && target.samples > 0) {
            EnsureTarget(scaled, width, height, 0);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, target.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scaled.fbo);
            glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            from = scaled.fbo;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, out);
        // When the sizes are equal, this one blit also resolves a multisampled target. Filtering
        // is linear just for a stretch.
        glBlitFramebuffer(0, 0, width, height, 0, 0, outWidth, outHeight, GL_COLOR_BUFFER_BIT,
                          stretched ? GL_LINEAR : GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindVertexArray(0);
    }
};

GlRenderer::GlRenderer(const std::filesystem::path& shaderFolder, ShaderDialect dialect)
    : _impl(std::make_unique<Impl>(shaderFolder, dialect)) {}

// Defined here because destroying the unique_ptr needs the complete Impl.
GlRenderer::~GlRenderer() = default;

namespace {
// The drawing buffer's side for a screen's side at the tier's scale.
int Scaled(int side, float scale) {
    // Never below 1, since a target needs at least one pixel: a side of 1281 at scale 0.5 gives
    // 641, and a side of 1 at 0.25 gives 1 instead of 0.
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(side) * scale)));
}
}  // namespace

void GlRenderer::Render(const RenderFrame& frame) {
    const float s = _impl->quality.bufferScale;
    const int w = Scaled(frame.width, s), h = Scaled(frame.height, s);
    // The scale is taken from the rounded width, so clip rectangles fit the real buffer: 1001 at
    // 0.75 gives 751, and 751 / 1001 is passed. Framebuffer 0 is the screen.
    _impl->Draw(frame, _impl->main, w, h, static_cast<float>(w) / static_cast<float>(std::max(1, frame.width)), 0,
                frame.width, frame.height);
}

// Draws the frame once more, `scale` times as large, into its own targets and reads it back as
// RGBA rows from top to bottom. A scale below 1 counts as 1. On failure it returns false with a
// message in `error`.
bool GlRenderer::Capture(const RenderFrame& frame, int scale, PixelImage& image, std::string& error) {
    scale = std::max(1, scale);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    GLint maxViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
    // Multiplied in 64 bits, so a large scale reaches the size check below without overflowing.
    const long long width = static_cast<long long>(frame.width) * scale;
    const long long height = static_cast<long long>(frame.height) * scale;
    if (width > std::min(maxSize, maxViewport[0]) || height > std::min(maxSize, maxViewport[1])) {
        error = "a " + std::to_string(width) + "x" + std::to_string(height) + " capture is larger than the " +
                std::to_string(std::min(maxSize, std::min(maxViewport[0], maxViewport[1]))) +
                " pixels this driver draws";
        return false;
    }
    // Draw overwrites the counters; they are put back on each way out after it, so stats() goes on
    // describing the last rendered picture.
    const RenderStats kept = _impl->stats;
    Target drawn, resolved;
    try {
        // The picture the player sees: drawn at the tier's buffer scale, stretched to the capture's size.
        const int w = static_cast<int>(width), h = static_cast<int>(height);
        const int dw = Scaled(w, _impl->quality.bufferScale), dh = Scaled(h, _impl->quality.bufferScale);
        _impl->EnsureTarget(resolved, w, h, 0);
        // Buffer pixels per frame pixel: a frame 800 wide at capture scale 2 and buffer scale 0.75
        // gives w = 1600 and dw = 1200, so 2 x 1200 / 1600 = 1.5, the same as 1200 / 800.
        _impl->Draw(frame, drawn, dw, dh, static_cast<float>(scale) * static_cast<float>(dw) / static_cast<float>(w),
                    resolved.fbo, w, h);
        image.width = w;
        image.height = h;
        image.pixels.assign(static_cast<std::size_t>(w) * h * 4, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved.fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    } catch (const FatalError& e) {
        error = e.what();
        drawn.Release();
        resolved.Release();
        _impl->stats = kept;
        return false;
    }
    drawn.Release();
    resolved.Release();
    _impl->stats = kept;
    // GL reads rows from the bottom; images keep them from the top. The screen is opaque.
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    std::vector<std::uint8_t> swap(row);
    // Swaps rows from both ends towards the middle. With 5 rows, 0 and 4 and then 1 and 3 change
    // places, and row 2 stays.
    for (int y = 0; y < image.height / 2; ++y) {
        std::uint8_t* a = image.pixels.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = image.pixels.data() + static_cast<std::size_t>(image.height - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    // By now the image is filled, so callers must go by the return value and not by whether there
    // are pixels.
    if (glGetError() != GL_NO_ERROR) {
        error = "the driver reported an error while capturing";
        return false;
    }
    return true;
}

RenderStats GlRenderer::stats() const {
    return _impl->stats;
}

void GlRenderer::ClearScreen(int width, int height, float red, float green, float blue) {
    // Works on the screen directly, outside Draw. Scissor and colour mask are reset because both
    // limit glClear.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(red, green, blue, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlRenderer::Finish() {
    glFinish();
}

void GlRenderer::SetSamples(int samples) {
    // Holds until the next SetQuality, which sets the tier's own count. It makes no GL call; the
    // next Draw allocates the target to match.
    _impl->samples = std::clamp(samples, 1, std::max(1, _impl->maxSamples));
}

void GlRenderer::SetQuality(QualityTier tier) {
    _impl->SetQuality(tier);
}

std::optional<QualityTier> GlRenderer::quality() const {
    // Has a value at any time, High until SetQuality is called.
    return _impl->tier;
}

}  // namespace Platform
