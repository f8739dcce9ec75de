/*
 * Keeps the callbacks and masks of registered shader-compiler extensions, and the configure object
 * that collects reserved keywords. A static registration ties their creation and release to the
 * runtime's initialise-and-clean-up list. Registration fills two parallel lists: events and
 * queries walk the callbacks, the bit tests walk the masks. Outside that lifetime the pointers are
 * null, so registrations and events are ignored and queries answer false.
 */
#include "Runtime/GfxDevice/ShaderCompilerExtensions.h"

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Containers/dynamic_array.h"

namespace
{
struct ExtensionCallbacks
{
    void (*renderEvent)(int32_t phase, int32_t index);
    bool (*query)(int32_t kind, int32_t argument);
};
struct ExtensionMasks
{
    uint32_t first;
    uint32_t second;
};

dynamic_array<ExtensionCallbacks>* s_Callbacks = nullptr;
dynamic_array<ExtensionMasks>* s_Masks = nullptr;
KestuShaderCompilerExtPluginConfigure* s_Configure = nullptr;
ShaderKeywordIndexLookup s_KeywordLookup = nullptr;

const RegisterRuntimeInitializeAndCleanup s_ExtensionsLifetime([](void*) { InitializeShaderCompilerExtensions(); },
                                                               [](void*) { CleanupShaderCompilerExtensions(); }, 0);

bool MaskHasBit(uint32_t ExtensionMasks::*mask, int32_t type)
{
    if (s_Masks == nullptr)
        return false;
    // The unsigned cast keeps the shift within 0 to 31 even for a negative type: 35 tests bit 3,
    // -1 tests bit 31.
    const uint32_t bit = 1u << (static_cast<uint32_t>(type) % 32u);
    for (const ExtensionMasks& masks : *s_Masks)
    {
        if ((masks.*mask & bit) != 0)
            return true;
    }
    return false;
}
}

void KestuShaderCompilerExtPluginConfigure::ReserveKeyword(const char* keyword)
{
    if (keyword == nullptr || s_KeywordLookup == nullptr)
        return;
    const int32_t index = s_KeywordLookup(keyword);
    // Indices outside the 256-keyword set are dropped. Index 70 sets bit 6 of word 1.
    if (index >= 0 && index < kShaderKeywordSetWords * 64)
        m_ReservedKeywords[index / 64] |= uint64_t(1) << (index % 64);
}

void InitializeShaderCompilerExtensions()
{
    // The configure object is made last and stands for all three, so a repeated call keeps the
    // existing lists.
    if (s_Configure != nullptr)
        return;
    s_Callbacks = KESTU_NEW(dynamic_array<ExtensionCallbacks>, kMemRenderer)(kMemRenderer);
    s_Masks = KESTU_NEW(dynamic_array<ExtensionMasks>, kMemShader)(kMemShader);
    s_Configure = KESTU_NEW(KestuShaderCompilerExtPluginConfigure, kMemShader)();
}

void CleanupShaderCompilerExtensions()
{
    KESTU_DELETE(s_Callbacks, kMemRenderer);
    KESTU_DELETE(s_Masks, kMemShader);
    KESTU_DELETE(s_Configure, kMemShader);
    // Null pointers turn later calls into no-ops and let initialization run again.
    s_Callbacks = nullptr;
    s_Masks = nullptr;
    s_Configure = nullptr;
}

KestuShaderCompilerExtPluginConfigure* GetShaderCompilerExtConfigure() { return s_Configure; }

void RegisterShaderCompilerExtension(const ShaderCompilerExtension& extension)
{
    if (s_Callbacks == nullptr)
        return;
    // Both lists are made and freed together, so the one null check above covers both.
    s_Callbacks->push_back({extension.renderEvent, extension.query});
    s_Masks->push_back({extension.firstMask, extension.secondMask});
}

void NotifyExtensionRenderEvent(int32_t phase, int32_t index)
{
    if (s_Callbacks == nullptr)
        return;
    for (const ExtensionCallbacks& callbacks : *s_Callbacks)
    {
        if (callbacks.renderEvent != nullptr)
            callbacks.renderEvent(phase, index);
    }
}

bool QueryExtensions(int32_t kind, int32_t argument)
{
    // With no extension even kind 0 answers false, although no query has answered true.
    if (s_Callbacks == nullptr || s_Callbacks->empty())
        return false;
    switch (kind)
    {
        case 0:
        case 1:
        {
            bool anyTrue = false;
            for (const ExtensionCallbacks& callbacks : *s_Callbacks)
                anyTrue = anyTrue || (callbacks.query != nullptr && callbacks.query(kind, argument));
            return kind == 0 ? !anyTrue : anyTrue;
        }
        case 2:
            // Every non-null query runs here and its answer is dropped, unlike the early stop of
            // kinds 0 and 1.
            for (const ExtensionCallbacks& callbacks : *s_Callbacks)
            {
                if (callbacks.query != nullptr)
                    callbacks.query(kind, argument);
            }
            return false;
        default:
            return false;
    }
}

bool ExtensionReservesKeywords(const uint64_t (&keywords)[kShaderKeywordSetWords])
{
    if (s_Configure == nullptr)
        return false;
    // Only whether any bit is common matters, not how many.
    const uint64_t* reserved = s_Configure->GetReservedKeywords();
    // Gathers the shared bits of all four words; one common keyword makes it nonzero.
    uint64_t common = 0;
    for (int i = 0; i < kShaderKeywordSetWords; ++i)
        common |= keywords[i] & reserved[i];
    return common != 0;
}

bool ExtensionHasProgramBit(int32_t type) { return MaskHasBit(&ExtensionMasks::first, type); }
bool ExtensionHasVariantBit(int32_t type) { return MaskHasBit(&ExtensionMasks::second, type); }

void SetShaderKeywordIndexLookup(ShaderKeywordIndexLookup lookup) { s_KeywordLookup = lookup; }
