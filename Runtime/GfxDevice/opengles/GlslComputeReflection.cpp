/*
 * Reads the compute-related resources of a linked program through the program interface queries
 * and files them in the program's parameters. The three steps depend on one another: the
 * counter-buffer bindings are collected first, the opaque uniforms are then visited one at a time
 * and look up their counter's binding there, and the storage blocks come last, when the list of
 * counters is complete. That list is the state handed between the last two steps, and it is left
 * empty at the end. Image records are stored as flat triples of integers, which the two accessors
 * at the end read back.
 */
#include "Runtime/GfxDevice/opengles/GlslComputeReflection.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Strings/String.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/GfxDevice/opengles/GlesEntryPoints.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"

namespace
{
constexpr size_t kMaxBlockNameLength = 1024;
constexpr char kCounterSuffix[] = "_counter";
constexpr size_t kCounterSuffixLength = sizeof(kCounterSuffix) - 1;

struct ImageType
{
    GLenum type;
    bool buffer;
};
// Image types absent from this table make ReflectComputeOpaqueUniform answer false, so the caller
// goes on to try them as samplers.
constexpr ImageType kImageTypes[] = {
    {GL_IMAGE_2D, false},
    {GL_IMAGE_3D, false},
    {GL_IMAGE_CUBE, false},
    {GL_IMAGE_BUFFER, true},
    {GL_IMAGE_2D_ARRAY, false},
    {GL_INT_IMAGE_2D, false},
    {GL_INT_IMAGE_3D, false},
    {GL_INT_IMAGE_CUBE, false},
    {GL_INT_IMAGE_BUFFER, true},
    {GL_INT_IMAGE_2D_ARRAY, false},
    {GL_UNSIGNED_INT_IMAGE_2D, false},
    {GL_UNSIGNED_INT_IMAGE_3D, false},
    {GL_UNSIGNED_INT_IMAGE_CUBE, false},
    {GL_UNSIGNED_INT_IMAGE_BUFFER, true},
    {GL_UNSIGNED_INT_IMAGE_2D_ARRAY, false},
};

int32_t NameId(const char* name)
{
    FastPropertyName id;
    id.Init(name);
    return id.index;
}

GLint QueryResource(const GlesEntryPoints& api, GLuint program, GLenum interface, GLuint index, GLenum property)
{
    // GL writes nothing on an error, so a failed query reads as -1, the value taken for no
    // binding.
    GLint value = -1;
    api.glGetProgramResourceiv(program, interface, index, 1, &property, 1, nullptr, &value);
    return value;
}

GLint ActiveResources(const GlesEntryPoints& api, GLuint program, GLenum interface)
{
    GLint count = 0;
    api.glGetProgramInterfaceiv(program, interface, GL_ACTIVE_RESOURCES, &count);
    return std::max(count, 0);
}
} // namespace

void ReflectAtomicCounterBuffers(const GlesEntryPoints& api, GLuint program, GpuProgramParameters& parameters)
{
    dynamic_array<int32_t>& bindings = parameters.GetBackEndIndices();
    bindings.clear();
    const GLint count = ActiveResources(api, program, GL_ATOMIC_COUNTER_BUFFER);
    // Pushed in index order, so an entry's position is the buffer index that
    // GL_ATOMIC_COUNTER_BUFFER_INDEX gives for a counter.
    for (GLint i = 0; i < count; ++i)
        bindings.push_back(QueryResource(api, program, GL_ATOMIC_COUNTER_BUFFER, static_cast<GLuint>(i), GL_BUFFER_BINDING));
}

GLint QueryAtomicCounterBufferIndex(const GlesEntryPoints& api, GLuint program, GLuint uniformIndex)
{
    return QueryResource(api, program, GL_UNIFORM, uniformIndex, GL_ATOMIC_COUNTER_BUFFER_INDEX);
}

bool ReflectComputeOpaqueUniform(const GlesEntryPoints& api, GLuint program, GLenum type, const char* name, GLint location,
                                 GLint counterBufferIndex, GpuProgramParameters& parameters, GlslReflectedCounters& counters)
{
    if (type == GL_UNSIGNED_INT_ATOMIC_COUNTER)
    {
        const size_t length = std::strlen(name);
        // The suffix has 8 characters, so a name needs at least 9 to leave a block name. Other
        // counters are reported as handled without being kept, which stops the caller from trying
        // them as samplers.
        if (length < kCounterSuffixLength + 1 || std::strcmp(name + length - kCounterSuffixLength, kCounterSuffix) != 0)
            return true;
        const dynamic_array<int32_t>& bindings = parameters.GetBackEndIndices();
        const int32_t binding =
            counterBufferIndex >= 0 && static_cast<size_t>(counterBufferIndex) < bindings.size() ? bindings[counterBufferIndex] : -1;
        // particles_counter has 17 characters; without the last 8 the block name particles
        // remains.
        const core::string block(name, length - kCounterSuffixLength);
        // For a counter without a location, the location argument carries its byte offset in the
        // counter buffer, put there by the program reflection.
        counters.push_back(GlslReflectedCounter{NameId(block.c_str()), binding, location});
        return true;
    }
    for (const ImageType& image : kImageTypes)
    {
        if (image.type != type)
            continue;
        // The unit is read back from the uniform's current value and not assigned here, unlike the
        // units of samplers.
        GLint unit = 0;
        api.glGetUniformiv(program, location, &unit);
        dynamic_array<int32_t>& records = parameters.GetBackEndRecords();
        records.push_back(NameId(name));
        records.push_back(unit);
        records.push_back(image.buffer ? kGlslImageBufferFlag : 0);
        return true;
    }
    return false;
}

void ReflectStorageBlocks(const GlesEntryPoints& api, GLuint program, GpuProgramParameters& parameters, GlslReflectedCounters& counters,
                          PropertyNameSet* names)
{
    // The array is indexed by binding point, which can have gaps: blocks at bindings 0 and 3 give
    // four entries, of which 1 and 2 keep present at false.
    struct Block
    {
        bool present = false;
        int32_t name = -1;
        int32_t counterBinding = -1;
        int32_t counterOffset = 0;
    };
    dynamic_array<Block> blocks(kMemTempAlloc);
    const GLint count = ActiveResources(api, program, GL_SHADER_STORAGE_BLOCK);
    char name[kMaxBlockNameLength];
    for (GLint i = 0; i < count; ++i)
    {
        GLsizei length = 0;
        api.glGetProgramResourceName(program, GL_SHADER_STORAGE_BLOCK, static_cast<GLuint>(i), sizeof(name), &length, name);
        // Keeps the terminator inside the array whatever length comes back.
        name[std::clamp<GLsizei>(length, 0, sizeof(name) - 1)] = '\0';
        const GLint binding = QueryResource(api, program, GL_SHADER_STORAGE_BLOCK, static_cast<GLuint>(i), GL_BUFFER_BINDING);
        if (binding < 0)
            continue;
        Block block;
        block.present = true;
        block.name = NameId(name);
        const auto counter = std::find_if(counters.begin(), counters.end(),
                                          [&block](const GlslReflectedCounter& c) { return c.name == block.name; });
        // The values are copied before the erase, which invalidates the iterator. What is still in
        // the list after the loop belongs to no block.
        if (counter != counters.end())
        {
            block.counterBinding = counter->binding;
            block.counterOffset = counter->offset;
            counters.erase(counter);
        }
        if (static_cast<size_t>(binding) >= blocks.size())
            blocks.resize_initialized(static_cast<size_t>(binding) + 1, Block());
        blocks[binding] = block;
    }
    for (size_t binding = 0; binding < blocks.size(); ++binding)
        if (blocks[binding].present)
            parameters.AddBufferParam(blocks[binding].name, static_cast<int32_t>(binding), names, blocks[binding].counterBinding,
                                      blocks[binding].counterOffset);
    // Leftover counters get -1 as their buffer binding and carry just the counter's own binding
    // and offset.
    for (const GlslReflectedCounter& counter : counters)
        parameters.AddBufferParam(counter.name, -1, names, counter.binding, counter.offset);
    counters.clear();
}

size_t GetImageRecordCount(const GpuProgramParameters& parameters)
{
    return parameters.GetBackEndRecords().size() / 3;
}

GlslImageRecord GetImageRecord(const GpuProgramParameters& parameters, size_t index)
{
    const dynamic_array<int32_t>& records = parameters.GetBackEndRecords();
    // The index is not checked here: it must be below GetImageRecordCount.
    return GlslImageRecord{records[index * 3], records[index * 3 + 1], records[index * 3 + 2]};
}
