/*
 * Hands out shared materials with stencil settings and counts their holders.
 * StencilMaterialCache_Acquire returns the base material where no variant is needed or possible;
 * otherwise it searches s_Entries for the same base and settings, and on a miss builds a variant
 * with MakeVariant and stores it with a count of 1. Each Acquire that returned a variant has to be
 * matched by one StencilMaterialCache_Release, which destroys the variant at zero. Searches are
 * linear over the one static list.
 */
#include "Scripts/UI/Core/StencilMaterialCache.h"

#include <array>
#include <iterator>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Materials.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Core/ManagedCalls.h"
#include "Scripts/UI/Core/ObjectDestroyTools.h"
#include "Scripts/UI/Core/UIMaterialProperties.h"

namespace KestuEngine::UI
{
namespace
{
constexpr int32_t kVariantHideFlags = 61;  // hidden, not saved, not editable, not unloaded
// Follows the array's size, so the loops and the identifier table grow with kStencilProperties;
// MakeVariant's list of values must then grow too.
constexpr int32_t kPropertyCount = static_cast<int32_t>(std::size(kStencilProperties));

VurdelClass* CacheClass() { return vurdel::ClassOf<StencilMaterialCache_t>(); }

VurdelList* Entries() { return StaticsOf<StencilMaterialCache_t>().s_Entries; }
StencilCacheEntry_t* EntryAt(int32_t index) { return *static_cast<StencilCacheEntry_t**>(vurdel::ListElementAddress(Entries(), index)); }

// The property identifiers, in kStencilProperties' order, then the alpha-clip switch.
const int32_t* PropertyIds()
{
    // Resolved once, at the first call. The slot at index kPropertyCount, past the stencil
    // properties, holds the alpha-clip switch.
    static const auto ids = [] {
        std::array<int32_t, kPropertyCount + 1> result{};
        for (int32_t i = 0; i < kPropertyCount; ++i)
            result[static_cast<size_t>(i)] = Shader_PropertyToID(vurdel_string_new_wrapper(kStencilProperties[i]));
        result[kPropertyCount] = Shader_PropertyToID(vurdel_string_new_wrapper(kAlphaClipProperty));
        return result;
    }();
    return ids.data();
}

VurdelString* Text(const char* text) { return vurdel_string_new_wrapper(text); }

// Stops at the first property missing and warns about that one alone, again on each call. The
// alpha-clip switch is not required here; MakeVariant sets it only where it exists.
bool HasEveryProperty(Material_t* baseMaterial)
{
    for (int32_t i = 0; i < kPropertyCount; ++i)
    {
        if (Material_HasPropertyID(baseMaterial, PropertyIds()[i]))
            continue;
        VurdelString* message = vurdel::ConcatStrings(ClassLiteral(CacheClass(), "MissingProperty"), Object_get_name(baseMaterial));
        message = vurdel::ConcatStrings(message, vurdel::ConcatStrings(Text(": no property "), Text(kStencilProperties[i])));
        Debug_LogWarningContext(message, baseMaterial);
        return false;
    }
    return true;
}

// The format call takes an object array, so plain integers have to be boxed.
VurdelObject* BoxInt(int32_t value) { return vurdel::Box(vurdel::Corlib().int32, &value); }

VurdelString* VariantName(const StencilCacheEntry_t& entry)
{
    VurdelArray* inserts = vurdel::NewArray(vurdel::Corlib().object, 8);
    // The order follows the placeholders of the VariantName text, with the write mask before the
    // read mask. MakeVariant's list has them the other way round, so the two lists are not
    // interchangeable.
    const int32_t values[] = {entry.stencilRef, entry.operation, entry.comparison, entry.writeMask, entry.readMask, entry.colorMask};
    for (int32_t i = 0; i < 6; ++i)
        vurdel::ArraySetReference(inserts, i, BoxInt(values[i]));
    vurdel::ArraySetReference(inserts, 6, vurdel::Box(vurdel::Corlib().boolean, &entry.alphaClip));
    vurdel::ArraySetReference(inserts, 7, Object_get_name(entry.baseMaterial));
    return vurdel::FormatString(ClassLiteral(CacheClass(), "VariantName"), inserts);
}

Material_t* MakeVariant(StencilCacheEntry_t& entry)
{
    auto* variant = static_cast<Material_t*>(vurdel::NewObject(vurdel::ClassOf<Material_t>()));
    // The variant starts as a copy of the base, so what is not overwritten below keeps the base's
    // value.
    Material_ctorMaterial(variant, entry.baseMaterial);
    Object_set_hideFlags(variant, kVariantHideFlags);
    Object_set_name(variant, VariantName(entry));
    // Must stay in the order of kStencilProperties, since values[i] is written to the property at
    // index i. The assertion below catches a difference in number, not in order.
    const int32_t values[] = {entry.stencilRef, entry.operation, entry.comparison, entry.readMask, entry.writeMask, entry.colorMask};
    static_assert(std::size(values) == std::size(kStencilProperties));
    for (int32_t i = 0; i < kPropertyCount; ++i)
        Material_SetIntImpl(variant, PropertyIds()[i], values[i]);
    if (Material_HasPropertyID(variant, PropertyIds()[kPropertyCount]))
        Material_SetIntImpl(variant, PropertyIds()[kPropertyCount], entry.alphaClip ? 1 : 0);
    // The keyword is set either way, so a state copied from the base does not decide it.
    if (entry.alphaClip)
        Material_EnableKeyword(variant, Text(kAlphaClipKeyword));
    else
        Material_DisableKeyword(variant, Text(kAlphaClipKeyword));
    return variant;
}

void RemoveEntryAt(int32_t index)
{
    static const auto removeAt = LibraryBody<void (*)(VurdelList*, int32_t)>(Entries(), "RemoveAt", 1);
    removeAt(Entries(), index);
}

void StencilMaterialCache_cctor()
{
    VURDEL_METHOD_FRAME(StencilMaterialCache_cctor);
    // The only place that assigns the list; all other code reads it through Entries.
    StaticStorageOf<StencilMaterialCache_t>().s_Entries = vurdel::NewList(vurdel::ClassOf<StencilCacheEntry_t>());
}

// The obsolete two-argument overload makes nothing and counts nothing.
Material_t* AcquireObsolete(Material_t*, int32_t) { return nullptr; }
}

Material_t* StencilMaterialCache_Acquire(Material_t* baseMaterial, int32_t stencilRef, int32_t operation, int32_t comparison, int32_t colorMask,
                                         int32_t readMask, int32_t writeMask)
{
    VURDEL_METHOD_FRAME(StencilMaterialCache_Acquire);
    // Reference 0 with colour mask 15 returns the base, while reference 0 with colour mask 0 goes
    // on, since hiding the colour needs a variant. Nothing is counted when the base is returned.
    if ((stencilRef <= 0 && colorMask == kColorWriteAll) || Object_op_Equality(baseMaterial, nullptr))
        return baseMaterial;
    if (!HasEveryProperty(baseMaterial))
        return baseMaterial;
    for (int32_t i = 0; i < Entries()->size; ++i)
    {
        StencilCacheEntry_t* entry = EntryAt(i);
        // alphaClip is not compared, because it follows from the operation and the write mask,
        // which are.
        if (Object_op_Equality(entry->baseMaterial, baseMaterial) && entry->stencilRef == stencilRef && entry->operation == operation &&
            entry->comparison == comparison && entry->readMask == readMask && entry->writeMask == writeMask && entry->colorMask == colorMask)
        {
            ++entry->count;
            return entry->variant;
        }
    }
    // No entry matched, so one is made with its first holder already counted.
    auto* entry = static_cast<StencilCacheEntry_t*>(vurdel::NewObject(vurdel::ClassOf<StencilCacheEntry_t>()));
    entry->count = 1;
    entry->baseMaterial = baseMaterial;
    entry->stencilRef = stencilRef;
    entry->operation = operation;
    entry->comparison = comparison;
    entry->readMask = readMask;
    entry->writeMask = writeMask;
    entry->colorMask = colorMask;
    // Only a variant that writes the stencil drops its see-through pixels,
    // so a mask's graphic marks exactly where it shows.
    entry->alphaClip = operation != kStencilKeep && writeMask > 0;
    // Needs all the settings above, alphaClip included: MakeVariant reads them for both the
    // properties and the name. For example, replace (2) with write mask 1 clips, while keep (0),
    // or replace with write mask 0, does not.
    entry->variant = MakeVariant(*entry);
    vurdel::ListAdd(Entries(), &entry);
    return entry->variant;
}

Material_t* StencilMaterialCache_AcquireAllBits(Material_t* baseMaterial, int32_t stencilRef, int32_t operation, int32_t comparison, int32_t colorMask)
{
    return StencilMaterialCache_Acquire(baseMaterial, stencilRef, operation, comparison, colorMask, 255, 255);
}

StencilCacheEntry_t* StencilMaterialCache_EntryOf(Material_t* variant)
{
    // A null argument is answered before the search, so it cannot match an entry.
    if (variant == nullptr)
        return nullptr;
    for (int32_t i = 0; i < Entries()->size; ++i)
        if (EntryAt(i)->variant == variant)
            return EntryAt(i);
    return nullptr;
}

// Matches by reference to the variant, not to the base material. Passing a base that Acquire
// returned unchanged, and that is no variant itself, therefore does nothing.
void StencilMaterialCache_Release(Material_t* variant)
{
    VURDEL_METHOD_FRAME(StencilMaterialCache_Release);
    if (variant == nullptr)
        return;
    for (int32_t i = 0; i < Entries()->size; ++i)
    {
        StencilCacheEntry_t* entry = EntryAt(i);
        if (entry->variant != variant)
            continue;
        // With two holders the first release lowers the count to 1 and keeps the variant; the
        // second brings it to 0 and destroys it.
        if (--entry->count == 0)
        {
            ObjectDestroyTools_DestroyNow(entry->variant);
            entry->baseMaterial = nullptr;
            RemoveEntryAt(i);
        }
        // A variant belongs to one entry, so the search ends here; this also means the index is
        // not used after the removal has shifted the list.
        return;
    }
}

// Destroys every variant whatever its count, so holders must not go on using theirs. A later
// Release of one finds no entry and is ignored.
void StencilMaterialCache_ReleaseAll()
{
    VURDEL_METHOD_FRAME(StencilMaterialCache_ReleaseAll);
    for (int32_t i = 0; i < Entries()->size; ++i)
    {
        StencilCacheEntry_t* entry = EntryAt(i);
        ObjectDestroyTools_DestroyNow(entry->variant);
        entry->baseMaterial = nullptr;
    }
    // Cleared after the loop, so the indices stay valid while the variants are destroyed.
    static const auto clear = LibraryBody<void (*)(VurdelList*)>(Entries(), "Clear", 0);
    clear(Entries());
}

VURDEL_CLASS(StencilCacheEntry_t, "KestuEngine.UI.dll", "internal class KestuEngine.UI.StencilCacheEntry")
{
    VURDEL_FIELD("public Material baseMaterial", baseMaterial);
    VURDEL_FIELD("public Material variant", variant);
    VURDEL_FIELD("public int count", count);
    VURDEL_FIELD("public int stencilRef", stencilRef);
    VURDEL_FIELD("public int operation", operation);
    VURDEL_FIELD("public int comparison", comparison);
    VURDEL_FIELD("public int readMask", readMask);
    VURDEL_FIELD("public int writeMask", writeMask);
    VURDEL_FIELD("public bool alphaClip", alphaClip);
    VURDEL_FIELD("public int colorMask", colorMask);
}

VURDEL_CLASS(StencilMaterialCache_t, "KestuEngine.UI.dll", "public static class KestuEngine.UI.StencilMaterialCache")
{
    VURDEL_CONSTANT("private const string MissingProperty = \"A stencil variant cannot be made of material \"");
    VURDEL_CONSTANT(
        "private const string VariantName = \"Stencil variant (reference {0}, operation {1}, comparison {2}, write mask {3}, read mask {4}, colour "
        "mask {5}, alpha clip {6}) of {7}\"");
    VURDEL_STATIC_FIELD("private static List<StencilCacheEntry> s_Entries", s_Entries);
    VURDEL_METHOD("private static .cctor()", StencilMaterialCache_cctor);
    // The three managed overloads of Acquire differ in their parameters and each has its own body.
    VURDEL_METHOD("[Obsolete] public static Material Acquire(Material baseMaterial, int stencilRef)", AcquireObsolete);
    VURDEL_METHOD("public static Material Acquire(Material baseMaterial, int stencilRef, int operation, int comparison, int colorWriteMask)",
                  StencilMaterialCache_AcquireAllBits);
    VURDEL_METHOD("public static Material Acquire(Material baseMaterial, int stencilRef, int operation, int comparison, int colorWriteMask, "
                  "int readMask, int writeMask)",
                  StencilMaterialCache_Acquire);
    VURDEL_METHOD("public static void Release(Material variant)", StencilMaterialCache_Release);
    VURDEL_METHOD("public static void ReleaseAll()", StencilMaterialCache_ReleaseAll);
}
}
