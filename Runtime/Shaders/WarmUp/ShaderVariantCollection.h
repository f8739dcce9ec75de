#pragma once
#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

class DynamicVBO;
class Shader;
struct DynamicVBOChunkHandle;
struct ShaderPassContext;
namespace Plexform
{
class Pass;
}

// The variants an application will need, per shader: warming the collection
// up applies each listed variant's pass once and draws a triangle whose
// vertices are all zero (it covers no pixel), so that every listed program
// is made and used before the frames that need it. Once in the collection's
// life. The graphics settings warm up the collections they preload at
// graphics start-up. Only its name is stored: the variants are listed in
// code. Main thread.
class ShaderVariantCollection : public NamedObject
{
    KESTU_DECLARE_NATIVE_CLASS(ShaderVariantCollection, NamedObject)
    KESTU_DECLARE_TRANSFER()

public:
    explicit ShaderVariantCollection(MemoryLabel label) : NamedObject(label) {}
    ~ShaderVariantCollection() override;

    struct Variant
    {
        ShaderKeywordSet keywords;
        int32_t passType = 0; // the light-mode index, 0 to 13
    };
    struct ShaderOrder
    {
        bool operator()(const PPtr<Shader>& a, const PPtr<Shader>& b) const { return a.GetInstanceID() < b.GetInstanceID(); }
    };
    using ShaderMap = std::map<PPtr<Shader>, dynamic_array<Variant>, ShaderOrder>;

    // Called per listed variant with a matching normal pass.
    using VariantPassFunction = void (*)(Shader& shader, int32_t subShaderIndex, int32_t passIndex, Plexform::Pass& pass, const Variant& variant,
                                         DynamicVBO& buffer, const DynamicVBOChunkHandle& chunk, ShaderPassContext& passContext);

    ShaderMap& GetShaders() { return m_Shaders; }
    const ShaderMap& GetShaders() const { return m_Shaders; }
    bool IsWarmedUp() const { return m_WarmedUp; }

    // Inside the device's frame (beginning one when it is outside, and
    // giving up when the device cannot render), under a unit orthographic
    // projection; the device's matrices are put back.
    void WarmUp();
    // Per shader in key order (gone shaders and ones without a run-time
    // shader skipped), per variant of pass type 0 to 13: the first pass of
    // that light mode in the first sub-shader within the global LOD that has
    // one; the variant is done there, drawn only when that pass is a normal
    // pass. The walk's pass context is a copy of the global one.
    void ForEachVariantPass(VariantPassFunction function, DynamicVBO& buffer, const DynamicVBOChunkHandle& chunk) const;

private:
    ShaderMap m_Shaders;
    bool m_WarmedUp = false;
};

// Three zero vertices of the warm-up format in the device's streaming
// buffer; null on the null renderer or when the buffer refuses.
DynamicVBO* PrepareWarmupTriangle(DynamicVBOChunkHandle& chunk);
// Applies the pass with the variant's keywords and the shader's default
// properties and draws the triangle with the program's channels.
void WarmupDrawPass(Shader& shader, int32_t subShaderIndex, int32_t passIndex, Plexform::Pass& pass, const ShaderVariantCollection::Variant& variant,
                    DynamicVBO& buffer, const DynamicVBOChunkHandle& chunk, ShaderPassContext& passContext);

template <class TransferFunction>
void ShaderVariantCollection::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
