// Compute programs: creation from GLSL ES source, and the merge of their
// reflection into a kernel's resource lists.
#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Programs/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/GlesCompute.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesLayer.h"
#include "Runtime/GfxDevice/opengles/GlslComputeReflection.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

namespace
{
// Given to LogMessageWithLocation as the line number, with an empty file name, when a program
// fails to link.
constexpr int32_t kLinkFailureLine = 2454;

// Linear search for the first entry with this name, null if there is none. The result points into
// the array, so it must not be kept across anything that adds or removes entries.
template <typename Entry>
Entry* FindByName(dynamic_array<Entry>& entries, int32_t name)
{
    const auto found = std::find_if(entries.begin(), entries.end(), [name](const Entry& entry) { return entry.name == name; });
    return found != entries.end() ? found : nullptr;
}

// The descriptions are shared between calls and found by name, while the kernel's own list
// receives an entry for every reflected buffer.
void MergeConstantBuffers(const GpuProgramParameters& parameters, ComputeKernelResources& kernel, ComputeConstantBufferDescs* descriptions)
{
    for (const GpuProgramParameters::ConstantBuffer& buffer : parameters.GetConstantBuffers())
    {
        if (descriptions != nullptr)
        {
            ComputeConstantBufferDesc* description = FindByName(*descriptions, buffer.name);
            if (description == nullptr)
            {
                // The first program to bring a name sets its size; later programs with the same
                // buffer name find this description and leave the size as it is.
                description = &descriptions->emplace_back();
                description->name = buffer.name;
                description->size = buffer.size;
            }
            // Members are filled in while the list is empty. A second kernel that uses the same
            // buffer would otherwise append the same members again.
            if (description->members.empty())
                for (const GpuProgramParameters::ValueParameter& value : buffer.values.params)
                    description->members.push_back(
                        ComputeKernelUniform{value.name, value.index, value.type, value.rows, value.columns, value.arraySize});
        }
        kernel.constantBuffers.push_back(ComputeKernelBinding{buffer.name, buffer.bindIndex});
    }
}

// Without merge the list is built from reflection. With merge the kernel's entries are already
// there, and reflection supplies their binding and counter.
void MergeBuffers(const GpuProgramParameters& parameters, ComputeKernelResources& kernel, bool merge)
{
    for (const GpuProgramParameters::BufferParameter& buffer : parameters.GetBufferParams())
    {
        if (!merge)
        {
            kernel.buffers.push_back(ComputeKernelBuffer{buffer.name, buffer.index, buffer.counterBinding, buffer.counterOffset});
            continue;
        }
        // Plain buffers are searched first, then the random write targets, as a writable buffer
        // may be listed there.
        ComputeKernelBuffer* entry = FindByName(kernel.buffers, buffer.name);
        if (entry == nullptr)
            entry = FindByName(kernel.randomWriteTargets, buffer.name);
        // In a merge the kernel's lists decide what exists: a reflected buffer they do not name is
        // left out, not added.
        if (entry == nullptr)
            continue;
        entry->binding = buffer.index;
        // A negative counter binding means no counter, and then the offset becomes -1 too. Binding
        // -1 with offset 0 is stored as -1 and -1.
        const bool counter = buffer.counterBinding >= 0;
        entry->counterBinding = counter ? buffer.counterBinding : -1;
        entry->counterOffset = counter ? buffer.counterOffset : -1;
    }
}

void MergeImages(const GpuProgramParameters& parameters, ComputeKernelResources& kernel, bool merge)
{
    for (size_t i = 0; i < GetImageRecordCount(parameters); ++i)
    {
        const GlslImageRecord image = GetImageRecord(parameters, i);
        // A buffer image keeps its flag in the binding word, so that its
        // buffer's texel view is bound as the image.
        const int32_t binding = image.binding | image.flags;
        // A new image entry has no counter, hence the two -1 values. In a merge the counter fields
        // keep what they held and the binding alone changes.
        if (!merge)
            kernel.randomWriteTargets.push_back(ComputeKernelBuffer{image.name, binding, -1, -1});
        else if (ComputeKernelBuffer* entry = FindByName(kernel.randomWriteTargets, image.name))
            entry->binding = binding;
    }
}

// Textures and samplers are parallel lists: the sampler at an index belongs to the texture at that
// index. Whatever adds to or erases from one has to treat the other alike.
void MergeTextures(const GpuProgramParameters& parameters, ComputeKernelResources& kernel, bool merge)
{
    const dynamic_array<GpuProgramParameters::TextureParameter>& reflected = parameters.GetTextureParams();
    if (!merge)
    {
        for (const GpuProgramParameters::TextureParameter& texture : reflected)
        {
            kernel.textures.push_back(ComputeKernelBinding{texture.name, texture.index});
            kernel.samplers.push_back(ComputeKernelSampler{-1, 0});
        }
        return;
    }
    // Walks from the back, so that an erase moves entries already visited and skips none. The test
    // comes before the decrement, which lets the unsigned index end properly: 3 entries give 2, 1,
    // 0, and an empty list gives no pass.
    for (size_t i = kernel.textures.size(); i-- > 0;)
    {
        ComputeKernelBinding& entry = kernel.textures[i];
        const auto found = std::find_if(reflected.begin(), reflected.end(),
                                        [&entry](const GpuProgramParameters::TextureParameter& texture) { return texture.name == entry.name; });
        if (found != reflected.end())
        {
            // Replaces the low 16 bits with the reflected unit and keeps the high 16 bits. A
            // binding of 0x00020005 with a reflected index of 3 becomes 0x00020003.
            entry.binding = static_cast<int32_t>((static_cast<uint32_t>(entry.binding) & 0xFFFF0000u) | (static_cast<uint32_t>(found->index) & 0xFFFFu));
            if (i < kernel.samplers.size())
                kernel.samplers[i].bindPoint = found->index;
            continue;
        }
        // The program does not use this texture, so it leaves the list together with its sampler.
        // The size test covers a sampler list shorter than the texture list.
        kernel.textures.erase(kernel.textures.begin() + i);
        if (i < kernel.samplers.size())
            kernel.samplers.erase(kernel.samplers.begin() + i);
    }
}
} // namespace

// Returns null on missing compute support, missing code, a failed compile or a failed link. A
// non-null handle is given back through DestroyComputeProgram.
ComputeProgramHandle* GlesCompute::CreateComputeProgram(const uint8_t* code, size_t codeSize)
{
    if ((GetGraphicsCaps().shaderCaps & kGlesComputeShaderCaps) == 0 || code == nullptr)
        return nullptr;
    // The code comes as a byte range with a length, and the copy supplies the terminating zero
    // that c_str promises.
    const core::string source(reinterpret_cast<const char*>(code), codeSize);
    GLuint shader = m_Layer.CompileShader(kGlesStageCompute, source.c_str());
    if (!m_Layer.CheckShader(shader))
        return nullptr;
    GLuint program = m_Layer.CreateComputeProgram(shader);
    // The program keeps what it needs of the shader once linked.
    m_Layer.DeleteShader(shader);
    // Starts as false, so a query that writes nothing counts as a failed link.
    GLint linked = GL_FALSE;
    m_Layer.GetEntryPoints().glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        LogMessageWithLocation("ERROR: Unable to link compute shader!", 0, "", kLinkFailureLine, kLogModeError);
        m_Layer.DeleteProgram(program);
        return nullptr;
    }
    // Allocated after the link is known to be good, which leaves the failure path above with just
    // the GL program to delete. DestroyComputeProgram frees it under the same memory label.
    ComputeProgramGLES* record = KESTU_NEW(ComputeProgramGLES, kMemGfxDevice)();
    record->program = program;
    return record->AsHandle();
}

// Takes the handle by reference and clears it, so that a repeated call with the same variable does
// nothing.
void GlesCompute::DestroyComputeProgram(ComputeProgramHandle*& program)
{
    if (program == nullptr)
        return;
    ComputeProgramGLES* record = ComputeProgramGLES::From(program);
    m_Layer.DeleteProgram(record->program);
    KESTU_DELETE(record, kMemGfxDevice);
    program = nullptr;
}

// With merge set, the kernel's texture, buffer and image lists must already be filled: reflection
// then corrects their bindings and drops unused textures. Without it, those lists are rebuilt from
// the program.
void GlesCompute::ResolveComputeProgramResources(ComputeProgramHandle* program, ComputeKernelResources* kernel,
                                                 ComputeConstantBufferDescs* constantBuffers, ComputeKernelUniforms* uniforms, bool merge)
{
    if (program == nullptr || kernel == nullptr)
        return;
    const GLuint name = ComputeProgramGLES::From(program)->program;
    m_Layer.UseProgram(name, false);
    GpuProgramParameters parameters;
    ReflectProgramParameters(m_Layer, name, parameters, nullptr);
    // GL writes three values for this query. Zeros stand in if it writes none, and a negative
    // value is raised to 0 before it turns unsigned.
    GLint groupSize[3] = {0, 0, 0};
    m_Layer.GetEntryPoints().glGetProgramiv(name, GL_COMPUTE_WORK_GROUP_SIZE, groupSize);
    for (int axis = 0; axis < 3; ++axis)
        kernel->threadGroupSize[axis] = static_cast<uint32_t>(std::max(groupSize[axis], 0));

    // Cleared in a merge too, because MergeConstantBuffers appends in both modes and would
    // otherwise leave duplicates.
    kernel->constantBuffers.clear();
    if (!merge)
    {
        kernel->textures.clear();
        kernel->samplers.clear();
        kernel->buffers.clear();
        kernel->randomWriteTargets.clear();
    }
    // Appended without clearing, so whatever the caller's list already holds stays in front.
    if (uniforms != nullptr)
        for (const GpuProgramParameters::ValueParameter& value : parameters.GetValueParams().params)
            uniforms->push_back(ComputeKernelUniform{value.name, value.index, value.type, value.rows, value.columns, value.arraySize});
    // In a merge, MergeBuffers and MergeImages can both write the binding of a random write
    // target. Images come later, so their binding word is the one that stays.
    MergeConstantBuffers(parameters, *kernel, constantBuffers);
    MergeBuffers(parameters, *kernel, merge);
    MergeImages(parameters, *kernel, merge);
    MergeTextures(parameters, *kernel, merge);
}
