#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

class Shader;

// One overridden tag of a material: Plexform tag ids of the key and the value.
struct MaterialOverrideTag
{
    int32_t tag;
    int32_t value;
};

// The built form of a material: its sheet laid out for the shader, the
// enabled keywords, the two hashes and the flags, the disabled passes and the
// override tags. Renderers and render jobs hold a reference for a frame; the
// material copies a form that others hold before changing it, so a held form
// never changes. Retain and Release run on any thread; everything else on
// the main thread, on a form the material holds alone.
class alignas(16) SharedMaterialData : public ThreadSharedObject<SharedMaterialData>
{
public:
    enum Flags : uint32_t
    {
        kBuilt = 1u << 0,
        kInstancingVariants = 1u << 1,
        kHashesStale = 1u << 2,
    };

    explicit SharedMaterialData(MemoryLabel label);
    // Everything but the count, which starts at 1.
    SharedMaterialData(const SharedMaterialData& other);
    SharedMaterialData& operator=(const SharedMaterialData&) = delete;
    virtual ~SharedMaterialData();

    bool HasFlag(uint32_t flag) const { return (flags & flag) != 0; }
    void SetFlag(uint32_t flag, bool on) { flags = on ? (flags | flag) : (flags & ~flag); }

    // ---- override tags, sorted by tag id, each at most once
    MaterialOverrideTag* FindOverrideTag(int32_t tag);
    void EraseOverrideTag(MaterialOverrideTag* position);
    // The value slot of the tag, inserting (tag, 0) in order when absent.
    int32_t& GetOrAddOverrideTag(int32_t tag);
    MaterialOverrideTag* OverrideTagsEnd() { return overrideTags.end(); }

    Shader* shader;
    ShaderPropertySheet properties;
    ShaderKeywordSet keywords;
    uint32_t programParameterHash;
    uint32_t stateHash;
    uint32_t flags;
    int32_t owner;
    dynamic_array<int32_t> disabledPasses;
    dynamic_array<MaterialOverrideTag> overrideTags;
};
