#pragma once
#include <cstdint>

#include "Runtime/Core/Strings/String.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GlesEntryPoints.h"
#include "Runtime/GfxDevice/opengles/GlesLimits.h"
#include "Runtime/GfxDevice/opengles/GlesTranslation.h"

struct GfxTextureSamplingParams;

// A GL object that contexts do not share (a framebuffer or a vertex array):
// its name and the handle of the context that made it.
struct GlesObjectName
{
    GLuint name;
    uint64_t context;

    constexpr bool operator==(const GlesObjectName& other) const { return name == other.name && context == other.context; }
};
// No object, and the unknown binding that never equals a request.
constexpr GlesObjectName kGlesNoObject = {0, ~0ull};
constexpr GlesObjectName kGlesUnknownObject = {kGlesInvalidName, kGlesNoContext};

// Where the layer looks entry points up: core names in the running process,
// extension names through the platform's loader (only after the context
// lists the extension, since the loader answers any name). Tests put their
// own in.
struct GlesProcResolver
{
    void* (*core)(const char* name);
    void* (*extension)(const char* name);
};
GlesProcResolver GetDefaultGlesProcResolver();
// The address of a GL entry point exported by the running process, or null.
// The process image is opened once, safely against concurrent first calls.
void* GetGlesProcAddress(const char* name);

// The depth function ResetState leaves GL with, which no default depth
// state object names: the device's cache must know it to send the next one.
constexpr GLenum kGlesResetDepthFunction = 0x0203;  // GL_LEQUAL, without the GL headers here

// What the device's record of its contexts supplies to ResetState: the
// current context's default framebuffer and its default vertex array (made
// on demand).
class GlesContextDefaults
{
public:
    virtual GlesObjectName GetDefaultFramebuffer() = 0;
    virtual GlesObjectName GetDefaultVertexArray() = 0;

protected:
    ~GlesContextDefaults() = default;
};

// Bit depths of the bound framebuffer; values not asked are 0.
struct GlesFramebufferBits
{
    GLint red, green, blue, alpha, depth, stencil;
    GLint samples, sampleBuffers;
    GLint coverageSamples, coverageBuffers;
};

class DeviceStateGLES;

// Every GL call of the OpenGL ES back end goes through the layer: the
// entry-point table resolved by name at start-up, the translation tables and
// a cache of the GL state the engine set, so that a request for the state in
// place makes no GL call. An unknown cached value never equals a request.
//
// Not thread-safe: every call comes from the thread that owns the GL context
// (the render thread when rendering is threaded, else the main thread).
class GlesLayer
{
public:
    GlesLayer();
    ~GlesLayer();
    GlesLayer(const GlesLayer&) = delete;
    GlesLayer& operator=(const GlesLayer&) = delete;

    // ---- initialisation and queries ----------------------------------------------
    // With a context current: records it, becomes the current layer, loads
    // the entry points, fills the capabilities (which may lower the level:
    // the caps' contextLevel says what is used), the translation tables and the
    // capability record's format-support tables.
    void Init(int32_t level, const GlesProcResolver& resolver = GetDefaultGlesProcResolver());
    void LoadEntryPoints(int32_t level, const GlesProcResolver& resolver = GetDefaultGlesProcResolver());
    GlesEntryPoints& GetEntryPoints() { return m_Api; }
    const GlesEntryPoints& GetEntryPoints() const { return m_Api; }
    const GlesTranslation& GetTranslation() const { return *m_TranslationRead; }
    // The level the table was loaded for.
    int32_t GetLevel() const { return m_Level; }

    // False for every name under "-no-extensions"; at level 1 a whole name of
    // the GL_EXTENSIONS text, else one of the indexed extension names.
    bool QueryExtension(const char* name) const;
    // The same without "-no-extensions": whether the driver lists the name.
    bool DriverListsExtension(const char* name) const;
    // Level 1: the GL_EXTENSIONS text; else each name after a blank.
    core::string GetExtensionString() const;
    // 0 vendor, 1 renderer, 2 version, 3 extensions; null when GL gives none.
    const char* GetString(int32_t index) const;
    GLint GetInteger(GLenum name) const;
    // True when GL had no error pending. Errors are logged as assertions
    // ("text: name"), at most 11, then a line says the count ran over.
    bool CheckError(const char* text, const char* file, int32_t line);

    // Refuses (false) the no-context value.
    bool SetCurrentContext(uint64_t context);
    uint64_t GetCurrentContext() const { return m_CurrentContext; }

    // Only with debug labels; kind is a GlesObjectLabelKind.
    void ObjectLabel(int32_t kind, GLuint name, GLsizei length, const char* label);
    void GetObjectLabel(int32_t kind, GLuint name, GLsizei bufferSize, GLsizei* length, char* label);
    // The debug stream is not used: does nothing.
    void InsertDebugMarker(const char* text);
    // 0 glFlush, 1 glFinish, others nothing.
    void Submit(int32_t mode);

    // ---- the state cache -------------------------------------------------------
    // While off, every wrapped call reaches GL (the cache is still written).
    // ResetState turns it on.
    void SetCaching(bool caching) { m_Caching = caching; }
    bool IsCaching() const { return m_Caching; }
    // Brings GL and the cache to known values for the current context.
    void ResetState(GlesContextDefaults& contexts);

    void Enable(GlesEnableCapability capability);
    void Disable(GlesEnableCapability capability);
    bool IsEnabledCached(GlesEnableCapability capability) const { return (m_EnableBits & (1u << capability)) != 0; }

    // ---- framebuffers, renderbuffers and vertex arrays -----------------------------
    // Index 0 draw, 1 read.
    void BindFramebuffer(int32_t index, GlesObjectName framebuffer);
    GlesObjectName GenFramebuffer();
    // Rebinds the fallback where the framebuffer was bound; the caller's pair
    // becomes the unknown object.
    void DeleteFramebuffer(GlesObjectName& framebuffer, GlesObjectName fallback);
    GlesObjectName GetFramebufferBinding(int32_t index) const { return m_Framebuffers[index & 1]; }
    void BlitFramebuffer(GlesObjectName source, int32_t readBuffer, GlesObjectName destination, GlesObjectName intermediate,
                         const RectInt& sourceRect, const RectInt& destinationRect, int32_t bufferBits);
    void BlitFramebufferSameSize(GlesObjectName source, int32_t readBuffer, GlesObjectName destination, int32_t width, int32_t height,
                                 int32_t bufferBits);
    void SetDrawBuffers(GLsizei count, const GLenum* buffers);
    GlesFramebufferBits QueryFramebufferBits();
    GLuint CreateRenderbuffer(int32_t samples, GLenum internalFormat, int32_t width, int32_t height);
    void DeleteRenderbuffer(GLuint& renderbuffer);

    void BindVertexArray(GlesObjectName vertexArray);
    GlesObjectName GenVertexArray();
    bool IsVertexArray(GlesObjectName vertexArray);
    GlesObjectName GetVertexArrayBinding() const { return m_VertexArray; }

    // ---- vertex attributes and fixed-function state ---------------------------------
    void SetVertexAttribute(uint32_t index, GLuint buffer, uint32_t format, uint32_t components, uint32_t stride, uint64_t offset);
    void DisableVertexAttribute(uint32_t index);
    uint32_t GetEnabledVertexAttributes() const { return m_EnabledAttributes; }
    void SetPatchVertices(int32_t count);
    void SetStencilState(const DeviceStencilStateGLES* record, int32_t reference);
    void SetPolygonMode(bool wireframe);
    // 0 off, 1 front, 2 back; other values are only recorded.
    void SetCullMode(int32_t mode);
    int32_t GetCullMode() const { return m_CullMode; }
    void SetClipDistances(uint32_t mask);

    // ---- buffers and textures ---------------------------------------------------
    // target is a GlesBufferTarget with a single binding (0 to 5).
    void BindBuffer(int32_t target, GLuint buffer);
    void BindElementArrayBuffer(GLuint buffer) { BindBuffer(kGlesBufferElementArray, buffer); }
    GLuint CreateBuffer(int32_t target, GLsizeiptr size, const void* data, GLenum usage);
    void DeleteBuffer(GLuint& buffer);
    // Creation and updates bind through the capabilities' upload target
    // unless buffers are bound to their own targets; returns the GL target used.
    GLenum BindBufferForUpdate(GLuint buffer, int32_t target);
    void UnbindBuffer(int32_t target);
    void BindUniformBuffer(int32_t point, GLuint buffer);
    void BindTransformFeedbackBuffer(int32_t point, GLuint buffer);
    void BindShaderStorageBuffer(int32_t point, GLuint buffer);
    void BindAtomicCounterBuffer(int32_t point, GLuint buffer);
    GLuint GenBuffer();
    void BufferData(GLuint buffer, int32_t target, GLsizeiptr size, const void* data, GLenum usage);
    void BufferSubData(GLuint buffer, int32_t target, GLintptr offset, GLsizeiptr size, const void* data);
    void* MapBufferRange(GLuint buffer, int32_t target, GLintptr offset, GLsizeiptr size, GLbitfield access);
    void UnmapBuffer(GLuint buffer, int32_t target);
    void FlushMappedBufferRange(GLuint buffer, int32_t target, GLintptr offset, GLsizeiptr size);
    void CopyBufferSubData(GLuint source, GLuint destination, GLintptr sourceOffset, GLintptr destinationOffset, GLsizeiptr size);
    // Zero bytes over the range, through a mapping.
    void ClearBuffer(GLuint buffer, int32_t target, GLintptr offset, GLsizeiptr size);
    void ActivateTextureUnit(int32_t unit);
    // Binds on the unit (making it active when the binding changes).
    void BindTexture(int32_t unit, GLuint texture, GLenum target);
    void BindSampler(int32_t unit, GLuint sampler);

    // ---- texture objects (GlesTextures.cpp) -----------------------------------------
    // Each operation that binds a texture to do its work binds the active
    // unit's texture back afterwards, so the unit cache stays true.
    // Binds on the active unit; the target is not compared with the cache.
    void BindTextureOnActiveUnit(GLuint texture, GLenum target);
    GLuint GenTexture();
    GLuint CreateTexture(GLenum target, GraphicsFormat format, int32_t mipCount, int32_t width, int32_t height, int32_t depth);
    // The mip levels the texture really has: levels smaller than one block
    // of a compressed format are not made. A texture that already has
    // immutable storage is left as it is.
    int32_t AllocateTextureStorage(GLuint texture, GLenum target, GraphicsFormat format, int32_t mipCount, int32_t width, int32_t height,
                                   int32_t depth);
    // On the texture bound on the active unit; false, with the tile-size
    // error, when the size is not a whole number of tiles.
    bool CreateSparseTexture(GLenum target, GraphicsFormat format, int32_t levels, int32_t width, int32_t height, int32_t& tileWidth,
                             int32_t& tileHeight, int32_t& sparseLevels);
    // Units holding the texture are bound to 0 first; the name becomes kGlesInvalidName.
    void DeleteTexture(GLuint& texture);
    GLenum GetTextureTarget(int32_t dimension, GLuint texture) const;
    void SetTextureBuffer(GLuint texture, GraphicsFormat format, GLuint buffer);
    void CommitTexturePages(GLenum target, int32_t level, int32_t x, int32_t y, int32_t z, int32_t width, int32_t height, int32_t depth,
                            bool commit);
    // On the texture bound on the active unit; sRGBDecode 0 skips, 1 decodes.
    void SetTextureSampling(GLenum target, const GfxTextureSamplingParams& sampling, int32_t sRGBDecode);
    // Channels as GetGLSwizzle numbers them.
    void SetTextureSwizzle(GLenum target, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha);
    void UploadTextureImage(GLuint texture, GLenum target, int32_t faceOrLayer, GraphicsFormat format, int32_t level, int32_t width,
                            int32_t height, int32_t depth, uint32_t imageSize, const void* data);
    void UploadTextureSubImage(GLuint texture, GLenum target, GraphicsFormat format, int32_t level, int32_t x, int32_t y, int32_t z,
                               int32_t width, int32_t height, int32_t depth, uint32_t imageSize, const void* data);
    // One glCopyImageSubData per layer and level, halving the size per level;
    // nothing without the copy-image capability.
    void CopyTextureImage(GLuint source, GLenum sourceTarget, int32_t sourceLayer, int32_t sourceLevel, int32_t sourceX, int32_t sourceY,
                          int32_t sourceZ, GLuint destination, GLenum destinationTarget, int32_t destinationLayer, int32_t destinationLevel,
                          int32_t destinationX, int32_t destinationY, int32_t destinationZ, int32_t layerCount, int32_t levelCount, int32_t width,
                          int32_t height, int32_t depth);
    void GenerateMipmaps(GLuint texture, GLenum target);
    GLuint CreateSampler(int32_t filter, int32_t wrapU, int32_t wrapV, int32_t wrapW, int32_t anisotropy);
    void DeleteSampler(GLuint& sampler);
    int32_t GetActiveTextureUnit() const { return m_ActiveTextureUnit; }
    GLuint GetBoundTexture(int32_t unit) const { return unit >= 0 && unit < kGlesMaxTextureUnits ? m_Textures[unit].name : 0; }
    const GlesTextureFormat& GetTextureFormat(GraphicsFormat format) const { return GetTranslation().GetTextureFormat(format); }

    // ---- draws, dispatches and clears --------------------------------------------
    void DrawArrays(uint32_t topology, int32_t first, int32_t count, int32_t instances);
    // 16-bit indices from the bound element array at the byte offset.
    void DrawElements(uint32_t topology, uint64_t indexByteOffset, int32_t indexCount, int32_t baseVertex, int32_t instances);
    void DrawCapture(uint32_t topology, int32_t vertexCount);
    void DrawArraysIndirect(uint32_t topology, GLuint buffer, uint64_t byteOffset);
    void DrawElementsIndirect(uint32_t topology, GLuint buffer, uint64_t byteOffset);
    void Dispatch(uint32_t x, uint32_t y, uint32_t z);
    void DispatchIndirect(GLuint buffer, uint64_t byteOffset);
    // mask in GL buffer bits; alphaOnly writes alpha alone and restores the colour mask.
    void Clear(GLbitfield mask, const float color[4], bool alphaOnly, int32_t stencil, float depth);

    // ---- shaders and programs ----------------------------------------------------
    GLuint CompileShader(int32_t stage, const char* source);
    // On failure reports, deletes the shader and sets it to kGlesInvalidName.
    bool CheckShader(GLuint& shader);
    void DeleteShader(GLuint& shader);
    GLuint CreateProgram(GLuint vertex, GLuint hull, GLuint domain, GLuint geometry, GLuint fragment);
    GLuint CreateProgramObject();
    GLuint CreateComputeProgram(GLuint shader);
    void LinkProgram(GLuint program);
    bool CheckProgram(GLuint& program);
    void DeleteProgram(GLuint& program);
    void UseProgram(GLuint program, bool hasTessellation);
    GLuint GetCurrentProgram() const { return m_CurrentProgram; }
    bool CurrentProgramHasTessellation() const { return m_ProgramHasTessellation != 0; }

private:
    struct VertexAttribute
    {
        GLuint buffer;
        uint16_t format;
        uint8_t components;
        uint32_t stride;
        uint64_t offset;

        bool operator==(const VertexAttribute& other) const
        {
            return buffer == other.buffer && format == other.format && components == other.components && stride == other.stride &&
                   offset == other.offset;
        }
    };
    struct TextureBinding
    {
        GLuint name;
        GLenum target;
    };

    void SetEnabled(GlesEnableCapability capability, bool enabled);
    GLuint NameForCurrentContext(GlesObjectName object) const;
    GLenum DrawPrimitive(uint32_t topology) const;
    void ReportShaderFailure(GLuint shader);
    // The active unit's binding before an operation binds its own texture.
    TextureBinding BindForOperation(GLuint texture, GLenum target);
    void RestoreBinding(const TextureBinding& previous);

    GlesEntryPoints m_Api;
    GlesTranslation* m_Translation;
    const GlesTranslation* m_TranslationRead;

    GLuint m_CurrentProgram;
    uint32_t m_ProgramHasTessellation;
    GlesObjectName m_Framebuffers[2];
    GLuint m_Buffers[kGlesSingleBufferTargetCount];
    GLuint m_UniformBuffers[kGlesMaxUniformBufferBindings];
    GLuint m_TransformFeedbackBuffers[kGlesMaxTransformFeedbackBindings];
    GLuint m_StorageBuffers[kGlesMaxStorageBufferBindings];
    GLuint m_AtomicCounterBuffers[kGlesMaxAtomicCounterBindings];
    GlesObjectName m_VertexArray;
    GlesObjectName m_DefaultVertexArray;
    VertexAttribute m_VertexAttributes[kGlesMaxVertexAttributes];
    uint32_t m_EnabledAttributes;
    int32_t m_CullMode;
    int32_t m_PatchVertices;
    const DeviceStencilStateGLES* m_StencilRecord;
    int32_t m_StencilReference;
    uint32_t m_EnableBits;
    uint8_t m_PolygonMode;
    uint32_t m_ClipDistances;
    int32_t m_ActiveTextureUnit;
    TextureBinding m_Textures[kGlesMaxTextureUnits];
    GLuint m_Samplers[kGlesMaxTextureUnits];

    uint64_t m_CurrentContext;
    bool m_Caching;
    int32_t m_Level;
    bool m_NoExtensions;
};

// The layer of the device that initialised last; null before.
GlesLayer* GetCurrentGlesLayer();
void SetCurrentGlesLayer(GlesLayer* layer);

// Before each draw: the program through the current layer when it differs,
// the patch size for a tessellated program, the clip distances; marks the
// device state changed.
void ApplyProgram(DeviceStateGLES& state, GLuint program, bool hasTessellation, int32_t patchVertices, uint32_t clipDistanceMask);
