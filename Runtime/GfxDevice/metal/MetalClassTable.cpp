/*
 * Resolves the Metal classes by name into one static table that GetMetalClasses hands out by
 * reference. Until LoadMetalClasses has succeeded once, all its entries are null.
 */
#include "Runtime/GfxDevice/metal/MetalClassTable.h"

namespace
{
MetalClassTable s_Classes = {};

// In the order of the table's fields.
constexpr const char* kClassNames[] = {
    "MTLDepthStencilDescriptor", "MTLStencilDescriptor", "MTLRenderPipelineDescriptor", "MTLComputePipelineDescriptor",
    "MTLRenderPipelineColorAttachmentDescriptor", "MTLRenderPassDescriptor", "MTLRenderPassAttachmentDescriptor",
    "MTLRenderPassColorAttachmentDescriptor", "MTLRenderPassDepthAttachmentDescriptor", "MTLRenderPassStencilAttachmentDescriptor",
    "MTLSamplerDescriptor", "MTLVertexDescriptor", "MTLVertexAttributeDescriptor", "MTLVertexBufferLayoutDescriptor", "MTLTextureDescriptor",
    "MTLCompileOptions",
};
// Compares sizes only: a name added without its field stops the build, but two names in swapped
// order would pass.
static_assert(sizeof(kClassNames) / sizeof(kClassNames[0]) * sizeof(const MTLClass*) == sizeof(MetalClassTable), "one name per class of the table");
}

bool LoadMetalClasses(const MTLFrameworkBundle* bundle)
{
    if (bundle == nullptr)
        return false;
    // Lookups land in a local array first, so a missing class returns before the table is touched.
    const MTLClass* found[sizeof(kClassNames) / sizeof(kClassNames[0])];
    for (size_t i = 0; i < sizeof(kClassNames) / sizeof(kClassNames[0]); ++i)
    {
        found[i] = bundle->classNamed(kClassNames[i]);
        if (found[i] == nullptr)
            return false;
    }
    // Walks the struct as an array of pointers from its first field, which is why field and name
    // order must agree.
    const MTLClass** fields = &s_Classes.depthStencilDescriptor;
    for (size_t i = 0; i < sizeof(kClassNames) / sizeof(kClassNames[0]); ++i)
        fields[i] = found[i];
    return true;
}

const MetalClassTable& GetMetalClasses()
{
    return s_Classes;
}
