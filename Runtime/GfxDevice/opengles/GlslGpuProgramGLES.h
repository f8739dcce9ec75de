#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Strings/String.h"
#include "Runtime/GfxDevice/GLSLUtilities.h"
#include "Runtime/GfxDevice/Programs/GpuProgram.h"
#include "Runtime/GfxDevice/opengles/GlesTypes.h"

class GfxDevice;
class GlesConstantBufferSet;
class GlesLayer;

// One attribute name a vertex text may declare, and the channel it carries.
struct GlesVertexAttributeName
{
    const char* name;
    int32_t channel;
};
constexpr int kGlesVertexAttributeNameCount = 18;
extern const GlesVertexAttributeName kVertexAttributeNamesGLES[kGlesVertexAttributeNameCount];

// A compiled variant of a shader pass on OpenGL ES: one text holding every
// stage, split by "#ifdef VERTEX"-style blocks around a common part, patched
// for the driver, linked into one program with its attribute names bound in
// channel order, and reflected into the program's parameters. At draw time
// ApplyGpuProgram makes it current and uploads the values the shader runtime
// wrote; default-block values equal to the last upload make no GL call.
// Made and used on the thread that owns the GL context.
class GlslGpuProgramGLES : public GpuProgram
{
public:
    GlslGpuProgramGLES(int32_t programType, const char* source, size_t sourceSize, CreateGpuProgramOutput& output);
    ~GlslGpuProgramGLES() override;

    // Splits the text into its stages and builds them; the mask of bound
    // channels goes to channelMask.
    bool Create(const char* source, size_t sourceSize, int32_t& channelMask);
    bool CompileAndLink(const core::string& vertex, const core::string& fragment, const core::string& geometry, const core::string& hull,
                        const core::string& domain, int32_t& channelMask);

    // Uploads the parameter value stream written for the parameters; the
    // device binds the textures and samplers of its blocks.
    void ApplyGpuProgram(const GpuProgramParameters& parameters, const uint8_t* stream, GlesConstantBufferSet& constantBuffers,
                         GfxDevice& device);

    GLuint GetProgramName() const { return m_Program; }
    GLuint GetShaderName(int32_t slot) const { return m_Shaders[slot]; }
    bool HasGeometryStage() const { return m_HasGeometry != 0; }
    bool HasTessellation() const { return m_HasHull != 0 || m_HasDomain != 0; }
    int32_t GetGeometryInputPrimitive() const { return m_GeometryInput; }
    int32_t GetPatchVertexCount() const { return m_PatchVertices; }
    uint32_t GetClipDistanceMask() const { return m_ClipDistanceMask; }
    // The vertex stage places vertices by the view-projection and world
    // matrices alone, and no later stage moves them (HasPlainClipPosition).
    bool HasPlainClipPosition() const { return m_PlainClipPosition != 0; }
    // The channels whose attribute names were bound, at consecutive
    // locations in channel order: what draws bind their streams by.
    uint32_t GetChannelMask() const { return m_ChannelMask; }
    const UniformValueCache& GetValueCache() const { return m_ValueCache; }

private:
    void LayOutValueCache(const GpuProgramParameters& parameters);

    UniformValueCache m_ValueCache;
    GLuint m_Shaders[6]; // unused slot 0, vertex, fragment, geometry, hull, domain
    uint8_t m_HasGeometry;
    uint8_t m_HasHull;
    uint8_t m_HasDomain;
    uint8_t m_PlainClipPosition;
    GLuint m_Program;
    int32_t m_GeometryInput;
    int32_t m_PatchVertices;
    uint32_t m_ClipDistanceMask;
    uint32_t m_ChannelMask;
};

// The five stage texts of one program text: each stage's blocks after the
// text outside every block, trimmed of blanks; empty means no stage.
struct GlslStageTexts
{
    core::string vertex, fragment, geometry, hull, domain;
};
GlslStageTexts SplitGlslStages(const char* source, size_t sourceSize);

// The text's preamble: the lines before the first that is neither blank,
// a directive ("#...") nor a comment.
void SplitShaderPreamble(const core::string& text, core::string& preamble, core::string& rest);
core::string InsertAdrenoES3Define(const core::string& text);
// Adds a default float precision to an ES fragment text that has none, and
// the Adreno define where the driver needs it; compiles; the shader name.
GLuint PatchAndCompileFragmentShader(GlesLayer& layer, const core::string& text);
// Binds every attribute name the vertex text names, in table order, to the
// next location; the channel mask, or -1 after logging when more names
// than the caps' vertex attributes occur.
int32_t BindAttributeLocations(GlesLayer& layer, const core::string& vertexText, GLuint program);
// The program's uniforms, samplers and uniform blocks into the parameters
// (then made ready); the program must be current (samplers get their units).
void ReflectProgramParameters(GlesLayer& layer, GLuint program, GpuProgramParameters& parameters, PropertyNameSet* names);

// Registers the GLSL program constructor with the program creation.
void RegisterGlslGpuProgramsGLES();
