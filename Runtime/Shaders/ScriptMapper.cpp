/*
 * Finds shaders by name, from a table that is loaded and saved through the transfer back ends.
 * Stored pairs are read into a list, then into a map keyed by shader, and from that map a multimap
 * keyed by name is derived. Lookups go to the multimap alone, so they see nothing until a read has
 * built it. When a name gives no live shader, a fixed alias table may supply a newer name for one
 * more try.
 */
#include "Runtime/Shaders/ScriptMapper.h"

#include <cstring>

#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
struct LegacyShaderAlias
{
    const char* oldName;
    const char* currentName;
};

// Joins adjacent string literals, so the argument has to be a literal: "Decal" becomes the row
// {"Decal", "Legacy Shaders/Decal"}. It serves the rows whose new name is the old one with the
// prefix; the other rows are spelled out in full.
#define KESTU_LEGACY_SHADER(name) {name, "Legacy Shaders/" name}
// Leading spaces belong to the key: " Diffuse" and "Diffuse" are separate rows that lead to the
// same shader. The table is searched from the top, so if an old name were entered twice the upper
// row would win.
constexpr LegacyShaderAlias kLegacyShaderAliases[] = {
    KESTU_LEGACY_SHADER("Diffuse"),
    KESTU_LEGACY_SHADER("Bumped Specular"),
    KESTU_LEGACY_SHADER("Bumped Diffuse"),
    KESTU_LEGACY_SHADER("VertexLit"),
    KESTU_LEGACY_SHADER("Parallax Specular"),
    KESTU_LEGACY_SHADER("Parallax Diffuse"),
    KESTU_LEGACY_SHADER("Specular"),
    KESTU_LEGACY_SHADER("Diffuse Detail"),
    KESTU_LEGACY_SHADER("Decal"),
    KESTU_LEGACY_SHADER("Reflective/Bumped Diffuse"),
    KESTU_LEGACY_SHADER("Reflective/VertexLit"),
    KESTU_LEGACY_SHADER("Reflective/Parallax Specular"),
    KESTU_LEGACY_SHADER("Reflective/Parallax Diffuse"),
    KESTU_LEGACY_SHADER("Reflective/Specular"),
    KESTU_LEGACY_SHADER("Reflective/Diffuse"),
    KESTU_LEGACY_SHADER("Reflective/Bumped VertexLit"),
    KESTU_LEGACY_SHADER("Reflective/Bumped Specular"),
    KESTU_LEGACY_SHADER("Reflective/Bumped Unlit"),
    KESTU_LEGACY_SHADER("Self-Illumin/Bumped Diffuse"),
    KESTU_LEGACY_SHADER("Self-Illumin/Parallax Specular"),
    KESTU_LEGACY_SHADER("Self-Illumin/Parallax Diffuse"),
    KESTU_LEGACY_SHADER("Self-Illumin/Specular"),
    KESTU_LEGACY_SHADER("Self-Illumin/Diffuse"),
    KESTU_LEGACY_SHADER("Self-Illumin/Bumped Specular"),
    KESTU_LEGACY_SHADER("Self-Illumin/VertexLit"),
    KESTU_LEGACY_SHADER("Transparent/Bumped Diffuse"),
    KESTU_LEGACY_SHADER("Transparent/VertexLit"),
    KESTU_LEGACY_SHADER("Transparent/Parallax Specular"),
    KESTU_LEGACY_SHADER("Transparent/Parallax Diffuse"),
    KESTU_LEGACY_SHADER("Transparent/Specular"),
    KESTU_LEGACY_SHADER("Transparent/Diffuse"),
    KESTU_LEGACY_SHADER("Transparent/Bumped Specular"),
    KESTU_LEGACY_SHADER("Transparent/Cutout/VertexLit"),
    KESTU_LEGACY_SHADER("Transparent/Cutout/Soft Edge Unlit"),
    KESTU_LEGACY_SHADER("Transparent/Cutout/Specular"),
    KESTU_LEGACY_SHADER("Transparent/Cutout/Diffuse"),
    KESTU_LEGACY_SHADER("Transparent/Cutout/Bumped Specular"),
    KESTU_LEGACY_SHADER("Transparent/Cutout/Bumped Diffuse"),
    KESTU_LEGACY_SHADER("Lightmapped/VertexLit"),
    KESTU_LEGACY_SHADER("Lightmapped/Diffuse"),
    KESTU_LEGACY_SHADER("Lightmapped/Specular"),
    KESTU_LEGACY_SHADER("Lightmapped/Bumped Diffuse"),
    KESTU_LEGACY_SHADER("Lightmapped/Bumped Specular"),
    KESTU_LEGACY_SHADER("Diffuse Fast"),
    {"RenderFX/Skybox Cubed", "Skybox/Cubemap"},
    {"RenderFX/Skybox", "Skybox/6 Sided"},
    {" VertexLit", "Legacy Shaders/VertexLit"},
    {" Diffuse", "Legacy Shaders/Diffuse"},
    {" Glossy", "Legacy Shaders/Specular"},
    {" Bumped", "Legacy Shaders/Bumped Diffuse"},
    {" BumpedSpecular", "Legacy Shaders/Bumped Specular"},
    {"ParallaxBump/Diffuse", "Legacy Shaders/Parallax Diffuse"},
    {"ParallaxBump/Specular", "Legacy Shaders/Parallax Specular"},
    {"Alpha/VertexLit", "Legacy Shaders/Transparent/VertexLit"},
    {"Alpha/Diffuse", "Legacy Shaders/Transparent/Diffuse"},
    {"Alpha/Glossy", "Legacy Shaders/Transparent/Specular"},
    {"Alpha/Bumped", "Legacy Shaders/Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Legacy Shaders/Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Legacy Shaders/Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Legacy Shaders/Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Legacy Shaders/Reflective/Specular"},
    {"Reflective/Bumped", "Legacy Shaders/Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Legacy Shaders/Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Legacy Shaders/Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Legacy Shaders/Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Self-Illumin/Glossy", "Legacy Shaders/Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Legacy Shaders/Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Legacy Shaders/Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Legacy Shaders/Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Legacy Shaders/Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Legacy Shaders/Diffuse Detail"},
    {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
    {" Decal", "Legacy Shaders/Decal"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass"},
};
#undef KESTU_LEGACY_SHADER
// 44 rows come from the macro and 34 are written out. Adding or removing a row stops the build
// until this number is changed too.
static_assert(sizeof(kLegacyShaderAliases) / sizeof(kLegacyShaderAliases[0]) == 78, "the alias table has 78 rows");

// One stored pair of the table.
struct ShaderNamePair
{
    DECLARE_SERIALIZE(pair)
    PPtr<Shader> first;
    core::string second;
};

template <class TransferFunction>
void ShaderNamePair::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(first, "first");
    transfer.Transfer(second, "second");
}

// The table as stored: a "map" of its pairs in order.
struct StoredShaderNames
{
    // A plain list rather than a map, so order and repeated shaders survive until
    // NameToObjectMap::Transfer decides what to keep.
    dynamic_array<ShaderNamePair> pairs{kMemManager};
};
} // namespace

// Stands outside the unnamed namespace because a specialisation must be declared in a namespace
// that encloses the primary template. It also has to come before the first transfer of a
// StoredShaderNames, further down.
template <>
struct SerializeTraits<StoredShaderNames>
{
    static const char* GetTypeString() { return "map"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    // True because each pair holds a PPtr<Shader>; with false, a back end that looks for
    // references could pass over the table.
    static constexpr bool MayHoldObjectReferences() { return true; }
    static constexpr size_t kMinimumStreamSize = 4;

    template <class TransferFunction>
    static void Transfer(StoredShaderNames& data, TransferFunction& transfer) { transfer.TransferSTLStyleArray(data.pairs); }
};

// Compares byte for byte, so "diffuse" finds nothing while "Diffuse" does. The name must not be
// null, since strcmp reads it. The result points to a string literal: it stays valid for the whole
// run and the caller must not free it.
const char* LookupLegacyShaderAlias(const char* name)
{
    for (const LegacyShaderAlias& alias : kLegacyShaderAliases)
    {
        if (std::strcmp(alias.oldName, name) == 0)
            return alias.currentName;
    }
    return nullptr;
}

// Clearing comes first because a multimap accepts repeats, and a second call would otherwise
// double the entries. The source map runs by ascending instance ID and emplace puts an equal key
// behind those already there. Shaders 10 and 20, both named "A", therefore stand as 10, 20, and
// FindShaderByName relies on this order to choose between them.
void NameToObjectMap::RebuildNameIndex()
{
    m_NameIndex.clear();
    for (const auto& [shader, name] : m_ObjectToName)
        m_NameIndex.emplace(name, shader);
}

// The map itself is not handed to the back end; a list of pairs stands in for it. Back ends that
// do not read get the list filled from the map, and reading ones fill it for the map to be built
// from.
template <class TransferFunction>
void NameToObjectMap::Transfer(TransferFunction& transfer)
{
    StoredShaderNames stored;
    if constexpr (!TransferFunction::IsReading())
    {
        for (const auto& [shader, name] : m_ObjectToName)
            stored.pairs.push_back({shader, name});
    }
    transfer.Transfer(stored, "m_ObjectToName");
    if constexpr (TransferFunction::IsReading())
    {
        // If the data lacks the field, the table in memory is kept, and the index is still rebuilt
        // from it below.
        if (transfer.DidReadLastField())
        {
            m_ObjectToName.clear();
            // A shader stored twice keeps its first name.
            for (ShaderNamePair& pair : stored.pairs)
                m_ObjectToName.emplace(pair.first, pair.second);
        }
        RebuildNameIndex();
    }
    else if constexpr (TransferFunction::IsRemapReferenceTransfer())
    {
        // The references are map keys and cannot be changed in place, so the back end works on the
        // copies in the list and the map is built anew from them. This also sorts the entries by
        // their new instance IDs; should two references end up with the same ID, the earlier pair
        // stays.
        if (transfer.IsWritingBack())
        {
            m_ObjectToName.clear();
            for (ShaderNamePair& pair : stored.pairs)
                m_ObjectToName.emplace(pair.first, pair.second);
        }
    }
}

ScriptMapper::ScriptMapper(MemoryLabel label) : GlobalGameManager(label)
{
}

ScriptMapper::~ScriptMapper() = default;

template <class TransferFunction>
void ScriptMapper::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The unused-asset collector does not follow the table unless the
    // shaders are to stay loaded.
    if ((transfer.GetFlags() & kTransferCollectingUnusedAssets) == 0 || m_PreloadShaders)
        transfer.Transfer(m_Shaders, "m_Shaders");
    // Transferred whether or not the table was. As it follows the table, the condition above tests
    // the value held before this call, not one just read.
    transfer.Transfer(m_PreloadShaders, "m_PreloadShaders");
}

Shader* ScriptMapper::FindShaderByName(const core::string& name) const
{
    Shader* found = nullptr;
    auto [first, last] = m_Shaders.m_NameIndex.equal_range(name);
    for (auto it = first; it != last; ++it)
    {
        Shader* shader = it->second.Get();
        // A reference whose object is not there is passed over, so it neither hides a live shader
        // of the same name nor ends the search.
        if (shader == nullptr)
            continue;
        // The mask 61 is 32 + 16 + 8 + 4 + 1 and all five bits must be set: flags of 63 qualify,
        // flags of 60 do not.
        const bool keepsEarlier = (shader->GetHideFlags() & kScriptMapperKeepEarlierHideFlags) == kScriptMapperKeepEarlierHideFlags;
        // A flagged shader is still taken when nothing was found before it. With A plain and B
        // flagged, in that order, the result is A; with a plain C after them it is C; with B alone
        // it is B.
        if (found == nullptr || !keepsEarlier)
            found = shader;
    }
    return found;
}

// The name as given goes first, so a live shader really called "Diffuse" wins over the alias. The
// alias is followed for one step: "Alpha/Glossy" is looked up again as "Legacy
// Shaders/Transparent/Specular", and if that fails too the result is null.
Shader* ScriptMapper::FindShader(const core::string& name) const
{
    if (Shader* shader = FindShaderByName(name))
        return shader;
    const char* alias = LookupLegacyShaderAlias(name.c_str());
    return alias != nullptr ? FindShaderByName(core::string(alias)) : nullptr;
}

ScriptMapper* GetScriptMapper()
{
    // The cast does not check the type, so this slot must hold nothing but a ScriptMapper. An
    // empty slot's null passes through the cast unchanged.
    return static_cast<ScriptMapper*>(GetGameManager(kManagerSlotScriptMapper));
}

KESTU_IMPLEMENT_TRANSFER(ScriptMapper)
KESTU_REGISTER_NATIVE_CLASS(ScriptMapper);
