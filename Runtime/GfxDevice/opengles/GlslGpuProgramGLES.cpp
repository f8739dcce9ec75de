/*
 * Turns one combined GLSL source into a linked GL program, finds out its parameters, and later
 * feeds it values from a recorded stream. Construction runs in a fixed order: split the text into
 * stages, compile, bind attribute locations, link, make the program current, reflect its uniforms
 * and lay out the value cache. ApplyGpuProgram then walks the stream in the order in which
 * reflection filed the parameters, so the two have to stay in step. The value cache belongs to the
 * program object and remembers what its default-block uniforms last received. GL work goes through
 * the current GlesLayer, which must exist during construction and when values are applied.
 */
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/GlslClipPosition.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "Runtime/Core/Logging/LoadedDataErrors.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/GfxDevice/Programs/ParameterValueStream.h"
#include "Runtime/GfxDevice/opengles/GlesBuffers.h"
#include "Runtime/GfxDevice/opengles/GlesContextLevel.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesLayer.h"
#include "Runtime/GfxDevice/opengles/GlslComputeReflection.h"

// Channels appear under two spellings, one per naming style of the shader text. The order of the
// table matters: BindAttributeLocations hands out locations by walking it, so a location is a
// name's rank among those present and not its channel.
const GlesVertexAttributeName kVertexAttributeNamesGLES[kGlesVertexAttributeNameCount] = {
    {"_glesVertex", 0},         {"in_POSITION0", 0},  {"_glesInternalTessPos", 0}, {"in_INTERNALTESSPOS0", 0},
    {"_glesNormal", 1},         {"in_NORMAL0", 1},    {"_glesColor", 2},           {"in_COLOR0", 2},
    {"_glesMultiTexCoord0", 3}, {"in_TEXCOORD0", 3},  {"_glesMultiTexCoord1", 4},  {"in_TEXCOORD1", 4},
    {"_glesMultiTexCoord2", 5}, {"in_TEXCOORD2", 5},  {"_glesMultiTexCoord3", 6},  {"in_TEXCOORD3", 6},
    {"_glesTANGENT", 7},        {"in_TANGENT0", 7},
};

namespace
{
// These bits are tested in the device's shaderCaps. A missing geometry or tessellation bit fails a
// program that has such a stage; a missing compute bit just leaves the compute resources out of
// the reflection.
constexpr uint32_t kGeometryShaderCaps = 0x1000;
constexpr uint32_t kTessellationCaps = 0x20000;
constexpr uint32_t kComputeCaps = 0x4000;
// Value lists up to this size, sixteen vec4 elements, are compared with the cache before sending.
// Longer ones are sent without a comparison.
constexpr uint32_t kGlslUniformCacheCompareWords = 64;
constexpr size_t kGlslMaxNameLength = 1024;
// Room for 128 packed vec4 elements; one more moves the scratch to the heap.
constexpr size_t kGlslStackScratchBytes = 2048;
// The texture dimension of buffer textures (after the engine's cube arrays).
constexpr int32_t kGlslBufferTextureDimension = 7;

// Positions in m_Shaders. An entry of 0 means that the stage is absent, which is also what the
// unused first slot keeps holding.
enum GlslStageSlot : int32_t
{
    kSlotUnused = 0,
    kSlotVertex,
    kSlotFragment,
    kSlotGeometry,
    kSlotHull,
    kSlotDomain,
};

bool IsShaderBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\t';
}

// Text made up of blanks alone becomes empty, and empty is how CompileAndLink recognises a stage
// that is not there.
core::string TrimShaderText(const core::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsShaderBlank(text[begin]))
        ++begin;
    while (end > begin && IsShaderBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

const char* ShaderNameOf(const CreateGpuProgramOutput& output)
{
    return output.shaderName != nullptr ? output.shaderName : "<unknown>";
}

int32_t PropertyId(const char* name)
{
    FastPropertyName id;
    id.Init(name);
    return id.index;
}

// Scratch space of a conversion: on the stack when small.
class UniformScratch
{
public:
    // The memory is not cleared: users fill what they send, or zero it first as WriteConstant
    // does.
    explicit UniformScratch(size_t bytes)
        : m_Heap(bytes > kGlslStackScratchBytes ? KESTU_MALLOC(kMemTempAlloc, bytes) : nullptr), m_Data(m_Heap != nullptr ? m_Heap : m_Stack)
    {
    }
    ~UniformScratch() { KESTU_FREE(kMemTempAlloc, m_Heap); }
    // A copy would point m_Data into the other object's m_Stack or free the same heap block twice.
    UniformScratch(const UniformScratch&) = delete;
    UniformScratch& operator=(const UniformScratch&) = delete;
    template <typename T>
    T* As() const
    {
        return static_cast<T*>(m_Data);
    }

private:
    alignas(16) unsigned char m_Stack[kGlslStackScratchBytes];
    // Must stay declared before m_Data, whose initializer reads it; members are initialized in
    // declaration order.
    void* m_Heap;
    void* m_Data;
};

// Reads one value list of the stream and sends it to the default block's
// uniforms or into the current constant buffer.
class UniformApplierGLES
{
public:
    // Holds references only, so the entry points, the constant buffers and the cache have to
    // outlive the applier.
    UniformApplierGLES(const GlesEntryPoints& api, GlesConstantBufferSet& constants, UniformValueCache& cache)
        : m_Api(api), m_Constants(constants), m_Cache(cache)
    {
    }

    // Answers the position after the list's end word; cacheBase is the list's
    // first entry in the cache's offsets; constantBuffer -1 for the default block.
    const uint8_t* Apply(const uint8_t* position, const GpuProgramParameters::ValueParameterList& list, size_t cacheBase,
                         int32_t constantBuffer)
    {
        // An entry is a four-byte header, holding a parameter index and an element count, followed
        // by that many elements. Elements are stored at full width whatever the shader declares:
        // the packing code below steps 64 bytes per matrix, 16 per vector and 4 per scalar, which
        // has to agree with the ParameterValueStream sizes used here.
        for (;;)
        {
            uint32_t header;
            std::memcpy(&header, position, 4);
            position += 4;
            const uint32_t index = ParameterValueStream::HeaderParameterIndex(header);
            if (index == ParameterValueStream::kEndOfValues)
                return position;
            const uint32_t count = ParameterValueStream::HeaderElementCount(header);
            if (index >= list.params.size())
                return position; // a stream for other parameters: stop reading it
            const GpuProgramParameters::ValueParameter& parameter = list.params[index];
            const bool matrix = (parameter.flags & GpuProgramParameters::kValueIsMatrix) != 0;
            const bool scalar = !matrix && parameter.columns == 1;
            const uint32_t elementBytes = matrix ? ParameterValueStream::kMatrixBytes
                                          : scalar ? ParameterValueStream::kScalarBytes
                                                   : ParameterValueStream::kVectorBytes;
            if (constantBuffer < 0)
                ApplyUniform(parameter, position, count, cacheBase + index, matrix, scalar);
            else
                WriteConstant(parameter, position, count, constantBuffer, matrix, scalar);
            // The position moves on by the stored size even if nothing was sent, as on a cache
            // hit; otherwise the next header would be read from the middle of the data.
            position += static_cast<size_t>(elementBytes) * count;
        }
    }

private:
    void ApplyUniform(const GpuProgramParameters::ValueParameter& parameter, const uint8_t* data, uint32_t count, size_t cacheIndex,
                      bool matrix, bool scalar)
    {
        // For the default block the index is a uniform location; in WriteConstant the same field
        // is a byte offset.
        const GLint location = parameter.index;
        if (matrix)
        {
            // A matrix with this flag is declared in the shader as an array of vectors, which GL
            // does not accept through glUniformMatrix calls. It is sent as its columns: two 4x4
            // matrices go out as eight vec4 elements. Matrices return before the cache is looked
            // at, so they are sent on each call.
            const bool asVectors = (parameter.flags & GpuProgramParameters::kValueBackEndMatrix) != 0;
            const GLsizei elements = static_cast<GLsizei>(count);
            if (parameter.rows == 4 && parameter.columns == 4)
            {
                const GLfloat* values = reinterpret_cast<const GLfloat*>(data);
                if (asVectors)
                    m_Api.glUniform4fv(location, elements * 4, values);
                else
                    m_Api.glUniformMatrix4fv(location, elements, GL_FALSE, values);
            }
            else if (parameter.rows == 3 && parameter.columns == 3)
            {
                // The stream keeps a 3x3 matrix in the 64 bytes of a 4x4, while GL wants nine
                // tight floats. Column 2 of the second matrix, for example, is read at byte 64 +
                // 32 = 96 and lands at float 9 + 6 = 15.
                UniformScratch scratch(static_cast<size_t>(count) * 9 * 4);
                GLfloat* packed = scratch.As<GLfloat>();
                for (uint32_t e = 0; e < count; ++e)
                    for (int column = 0; column < 3; ++column)
                        std::memcpy(packed + e * 9 + column * 3, data + e * 64 + column * 16, 12);
                if (asVectors)
                    m_Api.glUniform3fv(location, elements * 3, packed);
                else
                    m_Api.glUniformMatrix3fv(location, elements, GL_FALSE, packed);
            }
            return;
        }
        // Drops the padding of vectors: two vec3 elements occupy bytes 0 to 11 and 16 to 27 of the
        // stream and become six consecutive words.
        const uint32_t dimension = scalar ? 1 : parameter.columns;
        const uint32_t words = count * dimension;
        UniformScratch scratch(static_cast<size_t>(words) * 4);
        uint32_t* packed = scratch.As<uint32_t>();
        const uint32_t stride = scalar ? 4 : 16;
        for (uint32_t e = 0; e < count; ++e)
            std::memcpy(packed + e * dimension, data + e * stride, dimension * 4);

        // Uniform values are kept by GL in the program object, so a value equal to the last one
        // sent needs no second call. This holds as long as these uniforms are set through this
        // path alone. A parameter without a cache entry is simply sent.
        if (cacheIndex < m_Cache.offsets.size())
        {
            const size_t offset = m_Cache.offsets[cacheIndex];
            // The words left between this entry's offset and the end of the cache; both the
            // comparison and the copy are bounded by it.
            const size_t room = offset <= m_Cache.values.size() ? m_Cache.values.size() - offset : 0;
            uint32_t* cached = m_Cache.values.data() + offset;
            if (words <= kGlslUniformCacheCompareWords && words <= room && std::memcmp(cached, packed, words * 4) == 0)
                return;
            // The cache keeps the floats as they came from the stream, before the integer
            // conversion below, so that the next comparison is between like and like. When the
            // entry has less room than the value, the part that fits is stored.
            std::memcpy(cached, packed, std::min<size_t>(words, room) * 4);
        }
        const GLsizei elements = static_cast<GLsizei>(count);
        if (parameter.type == kGpuValueFloat)
        {
            const GLfloat* values = reinterpret_cast<const GLfloat*>(packed);
            switch (dimension)
            {
            case 1: m_Api.glUniform1fv(location, elements, values); break;
            case 2: m_Api.glUniform2fv(location, elements, values); break;
            case 3: m_Api.glUniform3fv(location, elements, values); break;
            default: m_Api.glUniform4fv(location, elements, values); break;
            }
            return;
        }
        // Integer values travel as floats: truncated toward zero.
        GLint* integers = reinterpret_cast<GLint*>(packed);
        // The conversion is done in place, which is possible because float and GLint are both four
        // bytes wide: 2.7 becomes 2 and -2.7 becomes -2.
        for (uint32_t i = 0; i < words; ++i)
        {
            float value;
            std::memcpy(&value, packed + i, 4);
            integers[i] = static_cast<GLint>(value);
        }
        // Unsigned values share the signed conversion above, so -1.0 reaches the shader as
        // 4294967295.
        if (parameter.type == kGpuValueUInt)
        {
            const GLuint* values = reinterpret_cast<const GLuint*>(integers);
            switch (dimension)
            {
            case 1: m_Api.glUniform1uiv(location, elements, values); break;
            case 2: m_Api.glUniform2uiv(location, elements, values); break;
            case 3: m_Api.glUniform3uiv(location, elements, values); break;
            default: m_Api.glUniform4uiv(location, elements, values); break;
            }
            return;
        }
        // Signed integers and booleans both end here; GL accepts the integer calls for bool
        // uniforms and takes nonzero as true.
        switch (dimension)
        {
        case 1: m_Api.glUniform1iv(location, elements, integers); break;
        case 2: m_Api.glUniform2iv(location, elements, integers); break;
        case 3: m_Api.glUniform3iv(location, elements, integers); break;
        default: m_Api.glUniform4iv(location, elements, integers); break;
        }
    }

    void WriteConstant(const GpuProgramParameters::ValueParameter& parameter, const uint8_t* data, uint32_t count, int32_t constantBuffer,
                       bool matrix, bool scalar)
    {
        // The byte offset inside the uniform block, as reflection read it from GL_UNIFORM_OFFSET.
        const uint32_t offset = static_cast<uint32_t>(parameter.index);
        if (matrix)
        {
            // The stream's layout of a 4x4 matrix, four 16-byte columns, is already that of a
            // uniform block, so the data goes on without packing.
            if (parameter.rows == 4 && parameter.columns == 4)
                m_Constants.SetData(constantBuffer, offset, data, count * 64);
            else if (parameter.rows == 3 && parameter.columns == 3)
            {
                // A 3x3 matrix in a uniform block is three 16-byte columns.
                UniformScratch scratch(static_cast<size_t>(count) * 48);
                uint8_t* columns = scratch.As<uint8_t>();
                // Takes the first 48 of the 64 bytes per matrix, which leaves out the fourth
                // column and keeps the padding of the other three.
                for (uint32_t e = 0; e < count; ++e)
                    std::memcpy(columns + e * 48, data + e * 64, 48);
                m_Constants.SetData(constantBuffer, offset, columns, count * 48);
            }
            return;
        }
        const bool integer = parameter.type != kGpuValueFloat;
        const uint32_t stride = scalar ? 4 : 16;
        const bool single = count == 1;
        // Array elements in the block are 16 bytes apart whatever their type, but a lone value
        // takes just its own size. A lone vec3 writes 12 bytes, because the following 4 may
        // already hold the next member; a float array of three writes 48 bytes with its values at
        // 0, 16 and 32.
        const uint32_t slot = single ? (scalar ? 4 : parameter.columns * 4u) : 16;
        const uint32_t bytes = single ? slot : count * 16;
        UniformScratch scratch(bytes);
        uint8_t* out = scratch.As<uint8_t>();
        // The gaps between array elements are written out too, so they are given a defined value.
        std::memset(out, 0, bytes);
        const uint32_t copied = scalar ? 4 : parameter.columns * 4u;
        for (uint32_t e = 0; e < count; ++e)
        {
            uint8_t* element = out + e * (single ? 0 : 16);
            std::memcpy(element, data + e * stride, copied);
            // Integers, unsigned integers and booleans travel as floats here as well. The padding
            // is left out of the conversion, which covers just the words copied.
            if (integer)
                for (uint32_t w = 0; w < copied / 4; ++w)
                {
                    float value;
                    std::memcpy(&value, element + w * 4, 4);
                    const int32_t converted = static_cast<int32_t>(value);
                    std::memcpy(element + w * 4, &converted, 4);
                }
        }
        m_Constants.SetData(constantBuffer, offset, out, bytes);
    }

    const GlesEntryPoints& m_Api;
    GlesConstantBufferSet& m_Constants;
    UniformValueCache& m_Cache;
};

// The blob is the GLSL text itself. Its size travels along because the text is not assumed to end
// in a zero.
GpuProgram* ConstructGlslProgram(int32_t programType, const void* blob, size_t blobSize, CreateGpuProgramOutput& output)
{
    return KESTU_NEW(GlslGpuProgramGLES, kMemGfxDevice)(programType, static_cast<const char*>(blob), blobSize, output);
}
} // namespace

// The preamble is the leading run of blanks, comments and directives, and rest starts at the first
// character of anything else. Joined again, the two give back the text. Callers insert lines
// between them because #version has to come before other code and #extension before the first
// declaration: "#version 300 es\nvoid main()" is split in front of void.
void SplitShaderPreamble(const core::string& text, core::string& preamble, core::string& rest)
{
    const size_t size = text.size();
    size_t at = 0;
    // Stops at the line end without consuming it; the blank case of the main loop does that.
    const auto skipLine = [&] {
        while (at < size && text[at] != '\n' && text[at] != '\r')
            ++at;
    };
    while (at < size)
    {
        const char c = text[at];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
        {
            ++at;
            continue;
        }
        if (c == '#')
        {
            // A block comment inside a directive may span lines; the
            // directive goes on after it, to the end of its last line.
            while (at < size && text[at] != '\n' && text[at] != '\r')
            {
                if (text[at] == '/' && at + 1 < size && text[at + 1] == '*')
                {
                    const size_t close = text.find("*/", at + 2);
                    // A comment that is not closed takes the rest of the text with it, which
                    // leaves rest empty.
                    at = close == core::string::npos ? size : close + 2;
                }
                else
                    ++at;
            }
            continue;
        }
        if (c == '/' && at + 1 < size && text[at + 1] == '/')
        {
            skipLine();
            continue;
        }
        if (c == '/' && at + 1 < size && text[at + 1] == '*')
        {
            const size_t close = text.find("*/", at + 2);
            at = close == core::string::npos ? size : close + 2;
            continue;
        }
        break;
    }
    preamble = text.substr(0, at);
    rest = text.substr(at);
}

// The define goes behind the preamble, so a #version line stays in front of it.
core::string InsertAdrenoES3Define(const core::string& text)
{
    core::string preamble, rest;
    SplitShaderPreamble(text, preamble, rest);
    preamble += "#define KESTU_ADRENO_ES3 1\n";
    preamble += rest;
    return preamble;
}

// GLSL ES gives fragment shaders no default precision for float, so a text without such a
// statement would not compile there. The statement is added when neither the highp nor the mediump
// form is found, and highp is chosen where the device offers it in fragment shaders.
GLuint PatchAndCompileFragmentShader(GlesLayer& layer, const core::string& text)
{
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    core::string patched = text;
    if (IsGfxLevelES(gles.contextLevel) && text.find("precision highp float") == core::string::npos &&
        text.find("precision mediump float") == core::string::npos)
    {
        core::string preamble, rest;
        SplitShaderPreamble(text, preamble, rest);
        patched = preamble;
        patched += gles.hasFragmentHighPrecision ? "precision highp float" : "precision mediump float";
        patched += ";\n";
        patched += rest;
    }
    // The preamble of the patched text still ends before the precision statement, so the define
    // lands between the #extension lines and that statement.
    if (gles.isAdreno)
        patched = InsertAdrenoES3Define(patched);
    return layer.CompileShader(kGlesStageFragment, patched.c_str());
}

// Returns the mask of vertex channels that the shader reads, or -1 when it needs more attributes
// than the device has. Channels end at 7, so a valid mask is not negative. A text with
// _glesVertex, _glesNormal and _glesMultiTexCoord0 gets locations 0, 1 and 2 and the mask 1 + 2 +
// 8 = 11.
int32_t BindAttributeLocations(GlesLayer& layer, const core::string& vertexText, GLuint program)
{
    const int32_t maxAttributes = GetGraphicsCaps().gles.maxVertexAttributes;
    int32_t location = 0;
    int32_t mask = 0;
    for (const GlesVertexAttributeName& attribute : kVertexAttributeNamesGLES)
    {
        if (vertexText.find(attribute.name) == core::string::npos)
            continue;
        // Tested after the name was found, so using exactly the maximum is still accepted.
        if (location >= maxAttributes)
        {
            LogMessageWithLocation(FormatString("Shader uses too many vertex attributes for this platform (max is %i)", maxAttributes), 0, "",
                                   0, kLogModeError);
            return -1;
        }
        layer.GetEntryPoints().glBindAttribLocation(program, static_cast<GLuint>(location), attribute.name);
        mask |= 1 << attribute.channel;
        ++location;
    }
    return mask;
}

// The program has to be linked and current: sampler units are set below with glUniform1i, which
// acts on the current program. Default-block uniforms are filed with their location, block members
// with their byte offset and block index.
void ReflectProgramParameters(GlesLayer& layer, GLuint program, GpuProgramParameters& parameters, PropertyNameSet* names)
{
    const GlesEntryPoints& api = layer.GetEntryPoints();
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    char name[kGlslMaxNameLength];

    if (gles.hasUniformBuffers)
    {
        GLint blocks = 0;
        api.glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
        // One entry per active block, at the same index GL uses, so that the block index of a
        // uniform can be used to find its buffer.
        parameters.ResizeConstantBuffers(static_cast<size_t>(std::max(blocks, 0)));
        for (GLint i = 0; i < blocks; ++i)
        {
            GLsizei length = 0;
            api.glGetActiveUniformBlockName(program, static_cast<GLuint>(i), sizeof(name), &length, name);
            GLint size = 0;
            api.glGetActiveUniformBlockiv(program, static_cast<GLuint>(i), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
            GpuProgramParameters::ConstantBuffer& buffer = parameters.GetConstantBuffer(static_cast<size_t>(i));
            buffer.name = PropertyId(name);
            buffer.size = size;
            buffer.bindIndex = i;
            buffer.kind = StartsWith(name, "KestuInstancing") ? kConstantBufferInstancing : kConstantBufferOrdinary;
            // The binding point equals the block index, which is what bindIndex records for
            // ApplyGpuProgram.
            api.glUniformBlockBinding(program, static_cast<GLuint>(i), static_cast<GLuint>(i));
        }
    }

    const bool compute = (GetGraphicsCaps().shaderCaps & kComputeCaps) != 0;
    GlslReflectedCounters counters(kMemTempAlloc);
    if (compute)
        ReflectAtomicCounterBuffers(api, program, parameters);

    GLint uniforms = 0;
    api.glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
    int32_t textureUnit = 0;
    for (GLint i = 0; i < uniforms; ++i)
    {
        GLsizei length = 0;
        GLint arraySize = 0;
        GLenum type = 0;
        api.glGetActiveUniform(program, static_cast<GLuint>(i), sizeof(name), &length, &arraySize, &type, name);
        core::string uniform(name, static_cast<size_t>(std::max(length, 0)));
        if (StartsWith(uniform, "gl_"))
            continue;
        GLint location = api.glGetUniformLocation(program, uniform.c_str());
        GLint blockIndex = -1;
        // Members of uniform blocks have no location. For them location is reused for the byte
        // offset and blockIndex names the block. An atomic counter has an offset but no uniform
        // block, so blockIndex takes its counter buffer index instead, and
        // ReflectComputeOpaqueUniform reads both in that sense.
        if (location == -1 && gles.hasUniformBuffers)
        {
            const GLuint index = static_cast<GLuint>(i);
            api.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &location);
            api.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &blockIndex);
            if (blockIndex < 0 && compute)
                blockIndex = QueryAtomicCounterBufferIndex(api, program, index);
        }

        uint8_t matrixFlags = GpuProgramParameters::kValueIsMatrix;
        // The prefix is ten characters, followed by rows, an x, columns and the real name from
        // index 13. For hlslcc_mtx4x4kestu_ObjectToWorld[0] both digits are 4.
        if (StartsWith(uniform, "hlslcc_mtx") && uniform.size() > 13)
        {
            const int rows = uniform[10] - '0';
            const int columns = uniform[12] - '0';
            if (rows >= 2 && rows <= 4 && columns >= 2 && columns <= 4)
            {
                static constexpr GLenum kMatrixTypes[3][3] = {{GL_FLOAT_MAT2, GL_FLOAT_MAT2x3, GL_FLOAT_MAT2x4},
                                                              {GL_FLOAT_MAT3x2, GL_FLOAT_MAT3, GL_FLOAT_MAT3x4},
                                                              {GL_FLOAT_MAT4x2, GL_FLOAT_MAT4x3, GL_FLOAT_MAT4}};
                // GL names matrix types columns first, hence the order of the indices: 3 rows and
                // 4 columns select entry [2][1], GL_FLOAT_MAT4x3.
                type = kMatrixTypes[columns - 2][rows - 2];
                // GL reports the number of vectors, so 4 vectors of a 4x4 matrix are one matrix
                // and 12 are an array of three. A single matrix then loses its [0] here, so that
                // it is not taken for an array below; a real array keeps it.
                arraySize /= columns;
                uniform.erase(0, 13);
                if (uniform.size() > 3 && arraySize == 1 && uniform[uniform.size() - 3] == '[')
                    uniform.resize(uniform.size() - 3);
                matrixFlags = GpuProgramParameters::kValueIsMatrix | GpuProgramParameters::kValueBackEndMatrix;
            }
        }

        // GL lists an array once, under the name of its first element. The suffix is cut so that
        // the property id is that of the plain name.
        const bool indexed = EndsWith(uniform, "[0]");
        if (indexed || arraySize > 1)
        {
            if (!indexed)
            {
                LogMessageWithLocation(FormatString("GLSL: unsupported array parameter '%s'", uniform.c_str()), 0, "", 0, kLogModeError);
                continue;
            }
            if (uniform.size() > 3)
                uniform.resize(uniform.size() - 3);
        }
        else
        {
            // Zero marks a plain value; an array of a single element keeps 1.
            arraySize = 0;
            // The eleven-character prefix is removed, so hlslcc_zcmpShadowMap is filed under the
            // name ShadowMap.
            if (StartsWith(uniform, "hlslcc_zcmp"))
                uniform.erase(0, 11);
        }

        struct VectorType
        {
            GLenum type;
            int32_t base;
            int32_t dimension;
        };
        static constexpr VectorType kVectorTypes[] = {
            {GL_FLOAT, kGpuValueFloat, 1},       {GL_FLOAT_VEC2, kGpuValueFloat, 2},       {GL_FLOAT_VEC3, kGpuValueFloat, 3},
            {GL_FLOAT_VEC4, kGpuValueFloat, 4},  {GL_INT, kGpuValueInt, 1},                {GL_INT_VEC2, kGpuValueInt, 2},
            {GL_INT_VEC3, kGpuValueInt, 3},      {GL_INT_VEC4, kGpuValueInt, 4},           {GL_UNSIGNED_INT, kGpuValueUInt, 1},
            {GL_UNSIGNED_INT_VEC2, kGpuValueUInt, 2}, {GL_UNSIGNED_INT_VEC3, kGpuValueUInt, 3}, {GL_UNSIGNED_INT_VEC4, kGpuValueUInt, 4},
            {GL_BOOL, kGpuValueBool, 1},         {GL_BOOL_VEC2, kGpuValueBool, 2},         {GL_BOOL_VEC3, kGpuValueBool, 3},
            {GL_BOOL_VEC4, kGpuValueBool, 4},
        };
        struct MatrixType
        {
            GLenum type;
            int32_t rows;
            int32_t columns;
        };
        // Rows and columns are listed in the opposite order to the GL names: GL_FLOAT_MAT2x3 has 2
        // columns and 3 rows.
        static constexpr MatrixType kMatrixShapes[] = {
            {GL_FLOAT_MAT2, 2, 2},   {GL_FLOAT_MAT3, 3, 3},   {GL_FLOAT_MAT4, 4, 4},   {GL_FLOAT_MAT2x3, 3, 2}, {GL_FLOAT_MAT2x4, 4, 2},
            {GL_FLOAT_MAT3x2, 2, 3}, {GL_FLOAT_MAT3x4, 4, 3}, {GL_FLOAT_MAT4x2, 2, 4}, {GL_FLOAT_MAT4x3, 3, 4},
        };

        const int32_t id = PropertyId(uniform.c_str());
        bool added = false;
        for (const VectorType& vector : kVectorTypes)
            if (vector.type == type)
            {
                parameters.AddVectorParam(id, location, arraySize, vector.base, vector.dimension, blockIndex, names);
                added = true;
            }
        for (const MatrixType& matrix : kMatrixShapes)
            if (matrix.type == type)
            {
                parameters.AddMatrixParam(id, location, arraySize, kGpuValueFloat, matrix.rows, matrix.columns, blockIndex, matrixFlags, names);
                added = true;
            }
        if (added)
            continue;
        // Has to come after the vector and matrix tables and before the sampler case: a true
        // answer means that the uniform is dealt with and must not use up a texture unit.
        if (compute && ReflectComputeOpaqueUniform(api, program, type, uniform.c_str(), location, blockIndex, parameters, counters))
            continue;
        // A negative dimension means that the type is not a sampler, and the uniform is passed
        // over.
        const int32_t dimension = layer.GetTranslation().GetSamplerTypeDimension(type);
        if (dimension < 0)
            continue;
        // Units are handed out in the order in which GL lists the samplers, across the stages of
        // the program, and stay fixed from here on.
        api.glUniform1i(location, textureUnit);
        // Buffer textures share the buffer list with storage blocks. The top bit tells a texture
        // unit from a block's binding: unit 3 is filed as 0x80000003.
        if (dimension == kGlslBufferTextureDimension)
            parameters.AddBufferParam(id, textureUnit | static_cast<int32_t>(0x80000000u), names, -1, -1);
        else
            parameters.AddTextureParam(id, textureUnit, -1, dimension, names);
        ++textureUnit;
    }
    // Storage blocks wait until the loop is done, because a block is matched with a counter that
    // may be listed anywhere among the uniforms.
    if (compute)
        ReflectStorageBlocks(api, program, parameters, counters, names);
    parameters.MakeReady();
}

GlslGpuProgramGLES::GlslGpuProgramGLES(int32_t, const char* source, size_t sourceSize, CreateGpuProgramOutput& output)
    : m_ValueCache(), m_Shaders(), m_HasGeometry(0), m_HasHull(0), m_HasDomain(0), m_PlainClipPosition(0), m_Program(0), m_GeometryInput(0), m_PatchVertices(0),
      m_ClipDistanceMask(0), m_ChannelMask(0)
{
    SetImplementationKind(kGpuProgramKindCombinedGLSL);
    // Without a source the object stays an empty program: no GL object is made and ApplyGpuProgram
    // returns at once.
    if (source == nullptr || sourceSize == 0)
        return;
    // Set in advance and taken back on the last line, so that the early returns below leave the
    // program marked as unsupported.
    SetNotSupported(true);
    output.outChannelMask = -1;
    int32_t channelMask = -1;
    if (!Create(source, sourceSize, channelMask))
    {
        PrintConsoleMessage("Note: Creation of internal variant of shader '%s' failed.\n", ShaderNameOf(output));
        // The source came with a shader from a data file, and the pass is
        // left without it: the run reports damaged data.
        CountLoadedDataError();
        return;
    }
    output.outChannelMask = channelMask;
    m_ChannelMask = static_cast<uint32_t>(channelMask);
    GlesLayer& layer = *GetCurrentGlesLayer();
    // Parameters brought by the caller are filled in place; otherwise new ones are made and left
    // in output for the caller.
    if (output.outParameters == nullptr)
        output.outParameters = KESTU_NEW(GpuProgramParameters, kMemGfxDevice)();
    GpuProgramParameters& parameters = *output.outParameters;
    // Reflection assigns sampler units, so the program must be current before it starts.
    layer.UseProgram(m_Program, HasTessellation());
    ReflectProgramParameters(layer, m_Program, parameters, output.names);
    // Passes size without data, so that the buffers can be there before the first ApplyGpuProgram
    // asks for them by name.
    if (GfxDevice* device = GetRealGfxDevicePtr())
        for (const GpuProgramParameters::ConstantBuffer& buffer : parameters.GetConstantBuffers())
            device->UpdateConstantBuffer(buffer.name, static_cast<size_t>(buffer.size), nullptr);
    LayOutValueCache(parameters);

    // The program is linked at this point and its channel mask and parameters stay filled in; it
    // is just left marked as unsupported.
    if (static_cast<int32_t>(parameters.GetTextureParams().size()) > GetGraphicsCaps().maxTexUnits)
    {
        PrintConsoleMessage("Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n", ShaderNameOf(output));
        return;
    }
    SetNotSupported(false);
}

GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    // Without a current layer there is nothing to make the GL calls with, so the names are
    // dropped.
    GlesLayer* layer = GetCurrentGlesLayer();
    if (layer == nullptr)
        return;
    for (GLuint& shader : m_Shaders)
        layer->DeleteShader(shader);
    layer->DeleteProgram(m_Program);
}

void GlslGpuProgramGLES::LayOutValueCache(const GpuProgramParameters& parameters)
{
    dynamic_array<UniformShape> shapes(kMemTempAlloc);
    const auto addList = [&shapes](const GpuProgramParameters::ValueParameterList& list) {
        for (const GpuProgramParameters::ValueParameter& value : list.params)
            shapes.push_back(UniformShape{value.rows, value.columns, value.arraySize});
    };
    // The default block comes first and the constant buffers follow in their own order.
    // ApplyGpuProgram counts cacheBase in the same way: after 5 default values and a first buffer
    // of 3, the second buffer starts at entry 8.
    addList(parameters.GetValueParams());
    for (const GpuProgramParameters::ConstantBuffer& buffer : parameters.GetConstantBuffers())
        addList(buffer.values);
    LayoutUniformValueCache(m_ValueCache, shapes.data(), shapes.size());
}

GlslStageTexts SplitGlslStages(const char* source, size_t sourceSize)
{
    const core::string text(source, sourceSize);
    // The two strings take turns as input and remainder, so a step does not write into the text it
    // is reading. After the fifth step a holds what belongs to no stage.
    core::string a(kMemTempAlloc), b(kMemTempAlloc);
    GlslStageTexts stages;
    stages.vertex = ExtractIfdefBlocks("VERTEX", text, &a);
    stages.fragment = ExtractIfdefBlocks("FRAGMENT", a, &b);
    stages.geometry = ExtractIfdefBlocks("GEOMETRY", b, &a);
    stages.domain = ExtractIfdefBlocks("DOMAIN", a, &b);
    stages.hull = ExtractIfdefBlocks("HULL", b, &a);
    const core::string& common = a;

    // The common text goes in front, so that its directives and declarations apply to the stage's
    // own code. Vertex and fragment get it without a test, even if their own block was empty.
    const auto withCommon = [&common](const core::string& stage) {
        core::string joined = common;
        joined += stage;
        return joined;
    };
    stages.vertex = withCommon(stages.vertex);
    stages.fragment = withCommon(stages.fragment);
    // A stage of one or two characters is no stage: it gets no common text.
    for (core::string* optional : {&stages.hull, &stages.domain, &stages.geometry})
        if (optional->size() > 2)
            *optional = withCommon(*optional);
    // Trimmed after joining, so that a stage with nothing but blanks counts as absent later on.
    for (core::string* stage : {&stages.vertex, &stages.fragment, &stages.geometry, &stages.hull, &stages.domain})
        *stage = TrimShaderText(*stage);
    return stages;
}

bool GlslGpuProgramGLES::Create(const char* source, size_t sourceSize, int32_t& channelMask)
{
    SetImplementationKind(kGpuProgramKindCombinedGLSL);
    const GlslStageTexts stages = SplitGlslStages(source, sourceSize);
    const core::string& vertex = stages.vertex;

    m_ClipDistanceMask = 0;
    if (GetGraphicsCaps().gles.hasClipDistance)
    {
        static constexpr std::string_view kClipPrefix = "HLSLcc_ClipDistances_";
        // Each mention of the prefix contributes the bit given by the number behind it:
        // HLSLcc_ClipDistances_3 sets the value 8. Repeated mentions set the same bit again.
        for (size_t at = vertex.find(kClipPrefix); at != core::string::npos; at = vertex.find(kClipPrefix, at + 1))
        {
            const char* digits = vertex.c_str() + at + kClipPrefix.size();
            const long bit = std::strtol(digits, nullptr, 10);
            // Keeps the shift within the 32 bits of the mask.
            if (bit >= 0 && bit < 32)
                m_ClipDistanceMask |= 1u << bit;
        }
    }
    // A geometry or tessellation stage would decide the final position itself, so the vertex text
    // is only asked when none of them is present.
    m_PlainClipPosition = stages.geometry.empty() && stages.hull.empty() && stages.domain.empty() && ::HasPlainClipPosition(std::string_view(vertex.c_str(), vertex.size())) ? 1 : 0;
    return CompileAndLink(vertex, stages.fragment, stages.geometry, stages.hull, stages.domain, channelMask);
}

bool GlslGpuProgramGLES::CompileAndLink(const core::string& vertex, const core::string& fragment, const core::string& geometry,
                                        const core::string& hull, const core::string& domain, int32_t& channelMask)
{
    GlesLayer& layer = *GetCurrentGlesLayer();
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gles = caps.gles;
    // A stage the device cannot run fails the whole program before anything is compiled, so there
    // is nothing to clean up.
    if (!geometry.empty() && (caps.shaderCaps & kGeometryShaderCaps) == 0)
        return false;
    if ((!hull.empty() || !domain.empty()) && (caps.shaderCaps & kTessellationCaps) == 0)
        return false;

    // The refusal is only remembered, so the other stages are still compiled and checked before
    // the function returns false.
    bool vertexRefused = false;
    if (!vertex.empty())
    {
        if (gles.hasVertexTextures == 0 && (vertex.find("texture2D") != core::string::npos || vertex.find("tex2D") != core::string::npos))
        {
            LogMessageWithLocation("GLES20: vprog textures are used, but not supported.\n", 0, "", 0, kLogModeError);
            vertexRefused = true;
        }
        else
        {
            core::string text = vertex;
            if (gles.isAdreno)
                text = InsertAdrenoES3Define(text);
            if (gles.hasVertexTextures == 0 && gles.isNVIDIA)
            {
                const size_t external = text.find("GL_OES_EGL_image_external");
                if (external != core::string::npos)
                {
                    // Searches backwards from the extension's name to the start of its directive.
                    // The erase stops short of the line end, so the lines below keep their numbers
                    // in compiler messages.
                    const size_t directive = std::string_view(text).rfind("#extension", external);
                    if (directive != std::string_view::npos)
                    {
                        const size_t lineEnd = text.find('\n', directive);
                        text.erase(directive, lineEnd == core::string::npos ? core::string::npos : lineEnd - directive);
                    }
                }
            }
            m_Shaders[kSlotVertex] = layer.CompileShader(kGlesStageVertex, text.c_str());
        }
    }
    if (!fragment.empty())
        m_Shaders[kSlotFragment] = PatchAndCompileFragmentShader(layer, fragment);
    if (!geometry.empty())
        m_Shaders[kSlotGeometry] = layer.CompileShader(kGlesStageGeometry, geometry.c_str());
    if (!hull.empty())
        m_Shaders[kSlotHull] = layer.CompileShader(kGlesStageHull, hull.c_str());
    if (!domain.empty())
        m_Shaders[kSlotDomain] = layer.CompileShader(kGlesStageDomain, domain.c_str());

    bool compiled = true;
    // Goes on after a failure, so that the remaining shaders are checked too. A refused one is
    // zeroed and the destructor then no longer passes its name on; the good ones stay in m_Shaders
    // and are deleted there.
    for (GLuint& shader : m_Shaders)
        if (shader != 0 && !layer.CheckShader(shader))
        {
            compiled = false;
            shader = 0;
        }
    if (!compiled || vertexRefused)
        return false;

    // The arguments follow the order of the pipeline, with hull and domain before geometry, which
    // is not the order of the slots.
    m_Program = layer.CreateProgram(m_Shaders[kSlotVertex], m_Shaders[kSlotHull], m_Shaders[kSlotDomain], m_Shaders[kSlotGeometry],
                                    m_Shaders[kSlotFragment]);
    // GL applies attribute bindings at the next link, so this must come before LinkProgram.
    channelMask = BindAttributeLocations(layer, vertex, m_Program);
    if (channelMask < 0)
    {
        // The program is zeroed on failure, since ApplyGpuProgram takes a nonzero m_Program as
        // ready for use.
        layer.DeleteProgram(m_Program);
        m_Program = 0;
        return false;
    }
    layer.LinkProgram(m_Program);
    if (!layer.CheckProgram(m_Program))
    {
        m_Program = 0;
        return false;
    }

    m_HasGeometry = m_Shaders[kSlotGeometry] != 0 ? 1 : 0;
    m_HasHull = m_Shaders[kSlotHull] != 0 ? 1 : 0;
    m_HasDomain = m_Shaders[kSlotDomain] != 0 ? 1 : 0;
    const GlesEntryPoints& api = layer.GetEntryPoints();
    // The patch size is declared in the hull stage and can be asked for only after linking. It
    // stays 0 in a program without one.
    if (m_HasHull != 0)
        api.glGetProgramiv(m_Program, GL_TESS_CONTROL_OUTPUT_VERTICES, &m_PatchVertices);
    if (m_HasGeometry != 0)
    {
        GLint input = 0;
        api.glGetProgramiv(m_Program, GL_GEOMETRY_INPUT_TYPE, &input);
        // Input types without a case here, such as the ones with adjacency, fail the program even
        // though it linked.
        switch (input)
        {
        case GL_POINTS: m_GeometryInput = kPrimitivePoints; break;
        case GL_LINES: m_GeometryInput = kPrimitiveLines; break;
        case GL_LINE_STRIP: m_GeometryInput = kPrimitiveLineStrip; break;
        case GL_TRIANGLES: m_GeometryInput = kPrimitiveTriangles; break;
        case GL_TRIANGLE_STRIP: m_GeometryInput = kPrimitiveTriangleStrip; break;
        default:
            LogMessageWithLocation("GLSL shader program has a geometry shader with unsupported primitive input type", 0, "", 0,
                                   kLogModeError | kLogModeDontExtractStacktrace);
            layer.DeleteProgram(m_Program);
            m_Program = 0;
            return false;
        }
    }
    return true;
}

// The stream holds the default block's values, then one list per constant buffer, then textures,
// buffers and samplers. A part can be found only from the end of the one before it, so position
// has to be carried through each step.
void GlslGpuProgramGLES::ApplyGpuProgram(const GpuProgramParameters& parameters, const uint8_t* stream, GlesConstantBufferSet& constantBuffers,
                                         GfxDevice& device)
{
    if (m_Program == 0 || stream == nullptr)
        return;
    GlesLayer& layer = *GetCurrentGlesLayer();
    // Must precede the first value, because the glUniform calls act on the current program.
    layer.UseProgram(m_Program, HasTessellation());
    constantBuffers.ResetBindings();
    UniformApplierGLES applier(layer.GetEntryPoints(), constantBuffers, m_ValueCache);
    const uint8_t* position = applier.Apply(stream, parameters.GetValueParams(), 0, -1);
    // Cache entries are numbered through over the lists, in the order set by LayOutValueCache.
    size_t cacheBase = parameters.GetValueParams().params.size();
    for (const GpuProgramParameters::ConstantBuffer& buffer : parameters.GetConstantBuffers())
    {
        const uint32_t size = static_cast<uint32_t>(buffer.size);
        int32_t index = constantBuffers.SetBinding(buffer.name, buffer.bindIndex, size);
        if (index < 0)
        {
            // Sized at creation through the device; a device that did not keep it gets it now.
            constantBuffers.AddOrUpdate(buffer.name, size, nullptr);
            index = constantBuffers.SetBinding(buffer.name, buffer.bindIndex, size);
        }
        position = applier.Apply(position, buffer.values, cacheBase, index);
        cacheBase += buffer.values.params.size();
    }
    position = ParameterValueStream::ApplyTextureBlock(position, device, kShaderVertex);
    // Buffers are not bound here; the block is stepped over to reach the samplers behind it.
    position = ParameterValueStream::SkipBufferBlock(position, false);
    ParameterValueStream::ApplySamplerBlock(position, device, kShaderVertex);
}

void RegisterGlslGpuProgramsGLES()
{
    // The constructor is handed over as a function pointer, so ConstructGlslProgram has to keep
    // the signature expected there.
    RegisterGlslGpuProgramConstructor(ConstructGlslProgram);
}
