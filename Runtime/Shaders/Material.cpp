/*
 * Keeps a material's authored values and the property sheet it renders with in step. The saved set
 * and the serialized fields are the lasting form, while the shared data holds the built sheet, the
 * keyword bits, the tags and two hashes. A build copies the shader's defaults, lays the saved
 * values over them and hashes the result; setters then change the sheet and mark the hashes stale
 * when the shader reads the name. The shared data is reference counted and copied on write, so
 * changes go through WritableData while others may still hold the earlier block.
 */
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Hash/XXHash.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Misc/GenericSlowGarbageCollector.h"
#include "Runtime/Shaders/KestuPropertySheetTransfer.h"
#include "Runtime/Shaders/MaterialShaderRuntime.h"
#include "Runtime/Shaders/Serialized/SerializedShaderTransfer.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywordMap.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/SharedMaterialData.h"

namespace
{
// Seed of the parameter and state hashes.
constexpr uint32_t kMaterialHashSeed = 0x8F37154Bu;
// Keyword strings shorter than this are split on the stack.
constexpr size_t kKeywordScratchStackBytes = 2000;
// The pass-apply result of a pass that was not applied.
constexpr uint32_t kPassNotApplied = 0xFFFFFFFFu;

// The first is filled by the graphics-init callback, the other two on first request; CleanupClass
// sets them back to null.
Material* s_DefaultMaterial = nullptr;
Material* s_BuiltinStandardMaterial = nullptr;
Material* s_StencilWriteMaterial = nullptr;

// Index 70 gives word 70 >> 6 = 1 and bit 70 & 63 = 6. The 1 has to be 64 bits wide, because a
// shift of a plain int cannot reach the upper half of a word.
void DisableKeywordBit(ShaderKeywordSet& set, int32_t index)
{
    set.words[index >> 6] &= ~(uint64_t(1) << (index & 63));
}

// A null list counts as empty, so callers can pass on what the runtime returns without a test of
// their own.
bool ListHolds(const dynamic_array<int32_t>* ids, FastPropertyName name)
{
    return ids != nullptr && std::find(ids->begin(), ids->end(), name.index) != ids->end();
}

// The first 32 bits of the property's value in the sheet, whatever its kind.
bool FindFirstValueBits(const ShaderPropertySheet* sheet, FastPropertyName name, uint32_t& bits)
{
    if (sheet == nullptr)
        return false;
    // Kinds are tried in enum order and the first match wins, so a name present under two kinds
    // yields the lower one.
    for (int32_t kind = 0; kind < kPropertyKindCount; ++kind)
    {
        const int32_t index = sheet->FindPropertyIndex(name, static_cast<PropertyKind>(kind));
        if (index >= 0)
        {
            // Only four bytes are taken: a float of 1.0 gives 0x3F800000 and a vector gives just
            // its x. When nothing is found bits is left untouched, which lets the caller try one
            // source after another.
            std::memcpy(&bits, sheet->GetValueData(index), sizeof(bits));
            return true;
        }
    }
    return false;
}

// The names of the set bits, ascending, joined by single spaces.
core::string KeywordSetToString(const ShaderKeywordSet& set)
{
    core::string text;
    for (int32_t index = 0; index < kMaxShaderKeywords; ++index)
    {
        if (!set.IsEnabled(index))
            continue;
        // The space goes in only before the second and later names, so the text has none at either
        // end. Going by index makes equal sets give equal text, whatever order the keywords were
        // enabled in.
        if (!text.empty())
            text += ' ';
        text += ShaderKeywordMap::GetName(index);
    }
    return text;
}

void MakeDefaultMaterial()
{
    s_DefaultMaterial = Material::CreateEmpty();
    s_DefaultMaterial->SetHideFlags(kBuiltinMaterialHideFlags);
}

Material* MakeMaterialForShaderNamed(const char* name)
{
    // A name that is not found falls back to the error shader; if that is null too, CreateMaterial
    // still accepts it and gives the material an empty name.
    Shader* shader = GetMaterialShaderRuntime().FindShader(name);
    if (shader == nullptr)
        shader = GetMaterialErrorShader();
    return Material::CreateMaterial(shader, kBuiltinMaterialHideFlags);
}
}

// ---- lifetime --------------------------------------------------------------

Material::Material(MemoryLabel label) : NamedObject(label), m_SavedProperties(kMemMaterial)
{
}

// Gives up this material's reference only; the block lives on while another holder has retained
// it.
Material::~Material()
{
    ReleaseSharedMaterialData(m_SharedMaterialData);
    m_SharedMaterialData = nullptr;
}

void Material::MainThreadCleanup()
{
    if (m_SharedMaterialData != nullptr)
    {
        // Other holders see the form unbuilt from now on.
        m_SharedMaterialData->SetFlag(SharedMaterialData::kBuilt, false);
        // The flag is cleared before this call because the block may be gone after it. Nulling the
        // member next turns the release in the destructor into a no-op.
        ReleaseSharedMaterialData(m_SharedMaterialData);
        m_SharedMaterialData = nullptr;
    }
    Super::MainThreadCleanup();
}

void ReleaseSharedMaterialData(SharedMaterialData* data)
{
    if (data != nullptr)
        data->Release();
}

// Overwrites the member without releasing what it pointed to, so it may only be called while there
// is no shared data.
SharedMaterialData& Material::CreateSharedData()
{
    m_SharedMaterialData = KESTU_NEW(SharedMaterialData, kMemMaterial)(kMemMaterial);
    return *m_SharedMaterialData;
}

void Material::UnshareMaterialData()
{
    SharedMaterialData* shared = m_SharedMaterialData;
    // With no data, or with this material as the only holder, writing in place disturbs nobody and
    // no copy is made.
    if (shared == nullptr || shared->IsSoleReference())
        return;
    // The copy is made while this material still holds its reference, so the source cannot go away
    // during the copy.
    m_SharedMaterialData = KESTU_NEW(SharedMaterialData, kMemMaterial)(*shared);
    ReleaseSharedMaterialData(shared);
}

// The gate for changes: it makes the block if there is none, then splits it off from other
// holders. Fetch the reference again after anything that may have retained the block, since the
// next call can then move the material to a new one.
SharedMaterialData& Material::WritableData()
{
    GetOrCreateSharedData();
    UnshareMaterialData();
    return *m_SharedMaterialData;
}

// Drops the derived sheet but leaves keywords, tags and the saved set, so a later BuildIfNeeded
// can make the sheet again.
void Material::ClearBuiltSheet()
{
    SharedMaterialData& data = WritableData();
    data.properties.Clear(false);
    data.SetFlag(SharedMaterialData::kBuilt, false);
}

void Material::Reset()
{
    Super::Reset();
    ClearBuiltSheet();
    // The saved set is emptied before OnShaderChanged builds, and that build fills it again from
    // the defaults of the shader in use.
    m_SavedProperties.Clear();
    Shader* shader = m_Shader.Get();
    WritableData().shader = shader;
    if (shader == nullptr && GetMaterialErrorShader() == nullptr)
        return;
    m_EnableInstancingVariants = false;
    m_DoubleSidedGI = false;
    OnShaderChanged();
}

void Material::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    WritableData();
    // Keywords have to be parsed before the build, because the build hashes their bits for the
    // shadow caster.
    ParseKeywordString();
    // If the build below cannot run, the material is left unbuilt instead of showing a sheet made
    // from the values before the load.
    ClearBuiltSheet();
    WritableData().SetFlag(SharedMaterialData::kInstancingVariants, m_EnableInstancingVariants);
    BuildProperties();
}

size_t Material::GetRuntimeMemorySize() const
{
    size_t size = sizeof(Material);
    if (m_SharedMaterialData != nullptr && m_SharedMaterialData->HasFlag(SharedMaterialData::kBuilt))
    {
        const ShaderPropertySheet& sheet = m_SharedMaterialData->properties;
        // Each property adds 4 + 4 bytes of tables to its value bytes: 10 properties with 200
        // value bytes count as 200 + 80, plus the sheet object itself.
        size += sheet.GetValueByteSize() + static_cast<size_t>(sheet.GetPropertyCount()) * (sizeof(int32_t) + sizeof(uint32_t)) +
                sizeof(ShaderPropertySheet);
    }
    return size;
}

// ---- creation --------------------------------------------------------------

Material* Material::CreateEmpty()
{
    Material* material = static_cast<Material*>(Object::CreateFromType(GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    material->Reset();
    material->AwakeAfterLoad(4);
    return material;
}

Material* Material::CreateMaterial(Shader* shader, int hideFlags)
{
    Material* material = CreateEmpty();
    material->SetHideFlags(hideFlags);
    material->SetName(shader != nullptr ? shader->GetName() : "");
    material->m_Shader = PPtr<Shader>(shader);
    material->WritableData().shader = shader;
    // Built directly and not through BuildIfNeeded: CreateEmpty may already have built a sheet for
    // the error shader, and the set flag would make BuildIfNeeded skip the new shader.
    material->BuildProperties();
    return material;
}

Material* Material::CreateMaterialCopy(const Material& source, int hideFlags)
{
    Material* material = CreateEmpty();
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    material->WritableData().shader = source.m_Shader.Get();
    // Only saved floats, colours and textures are carried over. Values that live just in the
    // source's sheet, such as matrices and arrays, are not.
    material->m_SavedProperties.AddMissingFrom(source.m_SavedProperties);
    material->BuildProperties();
    material->CopyStateFrom(source);
    return material;
}

void Material::CopyStateFrom(const Material& source)
{
    // The target gets its sheet first; what follows overwrites keywords, flags and tags but no
    // property values.
    if (m_SharedMaterialData == nullptr || !m_SharedMaterialData->HasFlag(SharedMaterialData::kBuilt))
        BuildProperties();
    m_ShaderKeywords = source.m_ShaderKeywords;
    m_EnableInstancingVariants = source.m_EnableInstancingVariants;
    m_DoubleSidedGI = source.m_DoubleSidedGI;
    m_CustomRenderQueue = source.m_CustomRenderQueue;
    m_LightmapFlags = source.m_LightmapFlags;
    SharedMaterialData& data = WritableData();
    // The keyword string was copied above without being parsed, so the bits are copied here to
    // match it. A source without shared data leaves the target's bits, tags and disabled passes as
    // they are.
    if (const SharedMaterialData* from = source.m_SharedMaterialData)
    {
        data.keywords = from->keywords;
        data.overrideTags = from->overrideTags;
        data.disabledPasses = from->disabledPasses;
        data.SetFlag(SharedMaterialData::kInstancingVariants, from->HasFlag(SharedMaterialData::kInstancingVariants));
    }
}

// ---- shader ----------------------------------------------------------------

Shader* Material::GetShader() const
{
    Shader* shader = m_Shader.Get();
    return shader != nullptr ? shader : GetMaterialErrorShader();
}

// Unlike GetShader this does not fall back to the error shader: null means the material's own
// shader is missing or has no runtime form.
Shader* Material::GetShaderWithRuntime() const
{
    Shader* shader = m_Shader.Get();
    return shader != nullptr && GetMaterialShaderRuntime().GetRuntimeShader(*shader) != nullptr ? shader : nullptr;
}

void Material::SetShader(Shader* shader)
{
    m_Shader = PPtr<Shader>(shader);
    OnShaderChanged();
}

void Material::OnShaderChanged()
{
    m_CustomRenderQueue = kMaterialShaderRenderQueue;
    SetOverrideTag(Plexform::gShaderTagRenderType, Plexform::GetShaderTagID(""));
    WritableData();
    ParseKeywordString();
    // The sheet may still be marked built for the previous shader, so the build is forced. It
    // comes after the keyword parse because it hashes the keyword bits.
    BuildProperties();
}

void Material::SetOverrideTag(int32_t tag, int32_t value)
{
    SharedMaterialData& data = WritableData();
    // A value above 0 sets the tag; 0 or less removes it, and removing a tag that is not there
    // does nothing.
    if (value > 0)
    {
        data.GetOrAddOverrideTag(tag) = value;
        return;
    }
    MaterialOverrideTag* found = data.FindOverrideTag(tag);
    if (found != data.OverrideTagsEnd())
        data.EraseOverrideTag(found);
}

int Material::GetPassCount()
{
    Shader* shader = GetShader();
    return shader != nullptr ? GetMaterialShaderRuntime().GetPassCount(*shader) : 0;
}

// ---- building and hashing --------------------------------------------------

bool Material::NeedsBuild() const
{
    // A null shader in the data also counts as unbuilt. DetachShaderFromAllMaterials can leave it
    // so, and the next build then picks a shader again.
    return m_SharedMaterialData == nullptr || !m_SharedMaterialData->HasFlag(SharedMaterialData::kBuilt) ||
           m_SharedMaterialData->shader == nullptr;
}

void Material::BuildIfNeeded()
{
    if (NeedsBuild())
        BuildProperties();
}

void Material::BuildProperties()
{
    MaterialShaderRuntime& runtime = GetMaterialShaderRuntime();
    Shader* shader = m_Shader.Get();
    if (shader == nullptr)
        shader = GetMaterialErrorShader();
    // Leaves before anything is touched, so unbuilt data stays unbuilt and the next BuildIfNeeded
    // tries again. Shared data may not even exist afterwards.
    if (shader == nullptr || runtime.GetRuntimeShader(*shader) == nullptr)
        return;
    const ShaderPropertySheet* defaults = runtime.GetDefaultProperties(*shader);
    SharedMaterialData& data = WritableData();
    if (defaults != nullptr)
        data.properties.CopyFrom(*defaults);
    else
        data.properties.Clear(true);
    // Defaults enter the saved set only for names it lacks; then the whole set is written over the
    // sheet. With a default of 0.5, a saved 0.8 stays and the sheet ends at 0.8, while an unsaved
    // name gets 0.5 in both.
    m_SavedProperties.AddMissingFromSheet(data.properties);
    m_SavedProperties.ApplyToSheet(data.properties);
    data.shader = shader;
    // Has to be set before UpdateStateHashes, which leaves both hashes at 0 for data that is not
    // built.
    data.SetFlag(SharedMaterialData::kBuilt, true);
    data.owner = GetInstanceID();
    UpdateStateHashes();
}

void Material::UpdateStateHashes()
{
    SharedMaterialData& data = WritableData();
    // The stale mark and both hashes are reset ahead of the early return, so a material without
    // its own shader ends with hashes of 0 and is not hashed again on every use.
    data.SetFlag(SharedMaterialData::kHashesStale, false);
    data.programParameterHash = 0;
    data.stateHash = 0;
    Shader* shader = m_Shader.Get();
    if (shader == nullptr || !data.HasFlag(SharedMaterialData::kBuilt))
        return;

    MaterialShaderRuntime& runtime = GetMaterialShaderRuntime();
    if (const Plexform::Pass* caster = runtime.GetShadowCasterPass(*shader))
    {
        dynamic_array<uint8_t> buffer(kMemTempAlloc);
        // The pass takes part by its address, so the hash tells passes apart only within the
        // running process.
        const uint64_t identity = reinterpret_cast<uintptr_t>(caster);
        buffer.assign(reinterpret_cast<const uint8_t*>(&identity), reinterpret_cast<const uint8_t*>(&identity) + sizeof(identity));
        const uint8_t* keywordBytes = reinterpret_cast<const uint8_t*>(data.keywords.words);
        // The buffer is laid out as 8 bytes of pass address, then all keyword words, then the
        // caster values. Changing the order or leaving out a part changes the resulting hash.
        for (size_t i = 0; i < sizeof(data.keywords.words); ++i)
            buffer.push_back(keywordBytes[i]);
        runtime.AppendShadowCasterValues(*shader, data.keywords, data.properties, buffer);
        data.programParameterHash = XXHash32(buffer.data(), buffer.size(), kMaterialHashSeed);
    }

    const dynamic_array<int32_t>* stateNames = runtime.GetStatePropertyIDs(*shader);
    if (stateNames != nullptr && !stateNames->empty())
    {
        const ShaderPropertySheet* global = runtime.GetGlobalProperties();
        dynamic_array<uint32_t> values(kMemTempAlloc);
        values.reserve(stateNames->size());
        for (int32_t id : *stateNames)
        {
            const FastPropertyName name(id);
            uint32_t bits = 0;
            // The material's own sheet comes first, then the global one, then the built-in value.
            // The global sheet may be null, which the helper treats as not found.
            if (!FindFirstValueBits(&data.properties, name, bits) && !FindFirstValueBits(global, name, bits))
                bits = runtime.GetBuiltinStateValueBits(name);
            // One word per name in list order, found or not, so position alone ties a value to its
            // name: three state names hash 12 bytes.
            values.push_back(bits);
        }
        data.stateHash = XXHash32(values.data(), values.size() * sizeof(uint32_t), kMaterialHashSeed);
    }
    // Also reached with no state names, in which case the state hash passed on is 0.
    runtime.PrepareStates(*shader, data.stateHash, data.properties);
}

void Material::MarkHashesStaleIfUsed(FastPropertyName name)
{
    Shader* shader = m_Shader.Get();
    // Unbuilt data needs no mark, since the build that must come first computes the hashes anyway.
    if (shader == nullptr || m_SharedMaterialData == nullptr || !m_SharedMaterialData->HasFlag(SharedMaterialData::kBuilt))
        return;
    SharedMaterialData& data = WritableData();
    data.shader = shader;
    MaterialShaderRuntime& runtime = GetMaterialShaderRuntime();
    // The stale mark is set only for names the shadow caster or the render states read. Changing
    // another value keeps the hashes, so ApplyPass can stay on its short path.
    const bool casterReads = runtime.GetShadowCasterPass(*shader) != nullptr && runtime.ShadowCasterReads(*shader, name);
    if (casterReads || ListHolds(runtime.GetStatePropertyIDs(*shader), name))
        data.SetFlag(SharedMaterialData::kHashesStale, true);
}

// The saved set survives, so the next use rebuilds from it. Values written only to the sheet, such
// as those of SetMatrix, do not come back.
void Material::UnloadProperties()
{
    if (m_SharedMaterialData != nullptr)
        ClearBuiltSheet();
}

SharedMaterialData* Material::AcquireSharedMaterialData()
{
    BuildIfNeeded();
    // Hashes are brought up to date before the block is handed out, because the holder has no way
    // to refresh them.
    if (GetOrCreateSharedData().HasFlag(SharedMaterialData::kHashesStale))
        UpdateStateHashes();
    // The member is read afresh, since UpdateStateHashes can replace the block through
    // WritableData. The caller owns the added reference and gives it back with
    // ReleaseSharedMaterialData.
    m_SharedMaterialData->Retain();
    return m_SharedMaterialData;
}

// The variant that does no work: null means a build or a hash update is due, and
// AcquireSharedMaterialData does both. A returned block carries a reference for the caller.
SharedMaterialData* Material::TryAcquireSharedMaterialData()
{
    SharedMaterialData* data = m_SharedMaterialData;
    if (data == nullptr || !data->HasFlag(SharedMaterialData::kBuilt) || data->HasFlag(SharedMaterialData::kHashesStale))
        return nullptr;
    data->Retain();
    return data;
}

// ---- setters and getters ---------------------------------------------------

void Material::SetFloat(FastPropertyName name, float value)
{
    // Updates a saved entry that exists and adds none. Doing it before BuildIfNeeded means that a
    // build started here already lays the new value into the sheet.
    auto saved = m_SavedProperties.m_Floats.find(name);
    if (saved != m_SavedProperties.m_Floats.end())
        saved->second = value;
    BuildIfNeeded();
    WritableData().properties.SetFloat(name, 0, value);
    MarkHashesStaleIfUsed(name);
}

void Material::SetColor(FastPropertyName name, const ColorRGBAf& color)
{
    auto saved = m_SavedProperties.m_Colors.find(name);
    if (saved != m_SavedProperties.m_Colors.end())
        saved->second = color;
    BuildIfNeeded();
    // The saved entry keeps the colour type, while the sheet stores the same four components as a
    // vector.
    WritableData().properties.SetVector(name, Vector4f(color.r, color.g, color.b, color.a), 0);
    MarkHashesStaleIfUsed(name);
}

// Goes to the sheet alone. If a colour of this name is saved, it keeps its old value, and a
// rebuild puts that value back.
void Material::SetVector(FastPropertyName name, const Vector4f& value)
{
    BuildIfNeeded();
    WritableData().properties.SetVector(name, value, 0);
    MarkHashesStaleIfUsed(name);
}

void Material::SetMatrix(FastPropertyName name, const Matrix4x4f& value)
{
    BuildIfNeeded();
    WritableData().properties.SetMatrix(name, value);
    MarkHashesStaleIfUsed(name);
}

void Material::SetFloatArray(FastPropertyName name, const float* values, int count)
{
    BuildIfNeeded();
    WritableData().properties.SetArrayValues(name, PropertyKind::Float, values, count);
    MarkHashesStaleIfUsed(name);
}

void Material::SetVectorArray(FastPropertyName name, const Vector4f* values, int count)
{
    BuildIfNeeded();
    WritableData().properties.SetArrayValues(name, PropertyKind::Vector, values, count);
    MarkHashesStaleIfUsed(name);
}

void Material::SetTexture(FastPropertyName name, Texture* texture)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Texture = PPtr<Texture>(texture);
    // With only the error shader to show, the sheet is left alone; an existing saved entry has
    // already taken the texture and is applied when the real shader is built.
    if (GetShaderWithRuntime() != nullptr)
    {
        BuildIfNeeded();
        WritableData().properties.SetTexture(TexturePropertyKey(name), texture);
    }
    MarkHashesStaleIfUsed(name);
}

void Material::SetTextureScaleAndOffset(FastPropertyName name, const Vector2f& scale, const Vector2f& offset)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        saved->second.m_Scale = scale;
        saved->second.m_Offset = offset;
    }
    BuildIfNeeded();
    WritableData().properties.SetTextureScaleOffset(TexturePropertyKey(name), scale, offset);
    MarkHashesStaleIfUsed(name);
}

// Not const, because reading may build the sheet first. A name the sheet lacks as a float reads as
// 0.
float Material::GetFloat(FastPropertyName name)
{
    BuildIfNeeded();
    // Needed after BuildIfNeeded too: without a usable shader the build returns before it creates
    // any shared data.
    if (m_SharedMaterialData == nullptr)
        return 0.0f;
    const ShaderPropertySheet& sheet = m_SharedMaterialData->properties;
    const int32_t index = sheet.FindPropertyIndex(name, PropertyKind::Float);
    return index >= 0 ? sheet.GetFloat(index) : 0.0f;
}

Vector4f Material::GetVector(FastPropertyName name)
{
    BuildIfNeeded();
    if (m_SharedMaterialData == nullptr)
        return Vector4f(0, 0, 0, 0);
    const ShaderPropertySheet& sheet = m_SharedMaterialData->properties;
    const int32_t index = sheet.FindPropertyIndex(name, PropertyKind::Vector);
    return index >= 0 ? sheet.GetVector(index) : Vector4f(0, 0, 0, 0);
}

Texture* Material::GetTexture(FastPropertyName name)
{
    BuildIfNeeded();
    // Answered from the saved set, not the sheet. The build has to run first because it adds an
    // entry for every texture property still missing there.
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    return saved != m_SavedProperties.m_TexEnvs.end() ? saved->second.m_Texture.Get() : nullptr;
}

bool Material::HasProperty(FastPropertyName name)
{
    BuildIfNeeded();
    return m_SharedMaterialData != nullptr && m_SharedMaterialData->properties.HasProperty(name);
}

// ---- keywords --------------------------------------------------------------

void Material::ParseKeywordString()
{
    SharedMaterialData& data = WritableData();
    data.keywords.Reset();
    const size_t length = m_ShaderKeywords.size();
    char stackScratch[kKeywordScratchStackBytes];
    dynamic_array<char> heapScratch(kMemTempAlloc);
    char* scratch = stackScratch;
    // One token can fill the whole string and needs a terminator: 1999 characters plus the zero
    // just fit the stack buffer, while 2000 need 2001 bytes and go to the heap.
    if (length >= kKeywordScratchStackBytes)
    {
        heapScratch.resize_uninitialized(length + 1);
        scratch = heapScratch.data();
    }
    const char* text = m_ShaderKeywords.c_str();
    size_t begin = 0;
    while (begin < length)
    {
        size_t end = begin;
        while (end < length && text[end] != ' ')
            ++end;
        // Repeated spaces give empty tokens, which are skipped. In "A  BC" the token starts are 0,
        // 2 and 3: "A", nothing, then "BC".
        if (end > begin)
        {
            std::memcpy(scratch, text + begin, end - begin);
            // Create is given a zero-terminated string, and the keyword text is separated by
            // spaces, hence the copy into scratch.
            scratch[end - begin] = '\0';
            data.keywords.Enable(ShaderKeywordMap::Create(scratch));
        }
        begin = end + 1;
    }
}

void Material::UpdateKeywordString()
{
    // The string is what gets serialized and parsed again on load, so it has to follow each change
    // of the bits.
    m_ShaderKeywords = KeywordSetToString(GetOrCreateSharedData().keywords);
    // Keyword bits are part of the shadow caster hash, so it has to be computed again.
    WritableData().SetFlag(SharedMaterialData::kHashesStale, true);
}

void Material::EnableKeyword(const char* keyword)
{
    SharedMaterialData& data = WritableData();
    const int32_t index = ShaderKeywordMap::Create(keyword);
    // A keyword that is already on leaves the string and the hashes as they are, so repeated calls
    // cause no new hashing.
    if (data.keywords.IsEnabled(index))
        return;
    data.keywords.Enable(index);
    UpdateKeywordString();
}

void Material::DisableKeyword(const char* keyword)
{
    SharedMaterialData& data = WritableData();
    const int32_t index = ShaderKeywordMap::Create(keyword);
    if (!data.keywords.IsEnabled(index))
        return;
    // The bit has to be cleared before UpdateKeywordString, which makes the text from the bits.
    DisableKeywordBit(data.keywords, index);
    UpdateKeywordString();
}

// ---- passes ----------------------------------------------------------------

uint32_t Material::SetPass(int passIndex, ShaderPassContext& context, int subShaderIndex)
{
    Shader* shader = GetShader();
    if (shader == nullptr)
        return kPassNotApplied;
    // The shader may be the error shader from GetShader, in which case the pass is looked up
    // there. No shader or no such pass gives kPassNotApplied.
    Plexform::Pass* pass = GetMaterialShaderRuntime().GetPass(*shader, subShaderIndex, passIndex);
    return pass != nullptr ? ApplyPass(*pass, context, shader, passIndex) : kPassNotApplied;
}

// Out of line, so that the cached path of ApplyPass keeps nothing across a
// call and jumps straight to the runtime.
__attribute__((noinline)) uint32_t Material::ApplyPassPreparing(Plexform::Pass& pass, ShaderPassContext& context, Shader* shader, int passIndex)
{
    if (shader == nullptr)
        shader = GetShader();
    // Ensures there is a block to read the flags from, as BuildIfNeeded can return without making
    // one.
    GetOrCreateSharedData();
    BuildIfNeeded();
    // A build has just refreshed the hashes, so this is for a built sheet whose values or keywords
    // changed since.
    if (m_SharedMaterialData->HasFlag(SharedMaterialData::kHashesStale))
        UpdateStateHashes();
    if (shader == nullptr)
        return kPassNotApplied;
    return GetMaterialShaderRuntime().ApplyPass(pass, *m_SharedMaterialData, context, *shader, passIndex);
}

uint32_t Material::ApplyPass(Plexform::Pass& pass, ShaderPassContext& context, Shader* shader, int passIndex)
{
    // An unchanged material goes straight to the pass: no build, no hash.
    const SharedMaterialData* data = m_SharedMaterialData;
    // Masking both flags and comparing with kBuilt checks two things at once: built has to be set
    // and stale has to be clear. A built but stale material keeps both bits, fails the comparison
    // and takes the preparing path.
    if (shader == nullptr || data == nullptr ||
        (data->flags & (SharedMaterialData::kBuilt | SharedMaterialData::kHashesStale)) != SharedMaterialData::kBuilt || data->shader == nullptr)
        return ApplyPassPreparing(pass, context, shader, passIndex);
    return GetMaterialShaderRuntime().ApplyPass(pass, *data, context, *shader, passIndex);
}

// Works on shared data without its material, so nothing is built or hashed here. The caller has to
// bring data that is already prepared, as AcquireSharedMaterialData returns it.
uint32_t ApplySharedMaterialPass(SharedMaterialData& data, ShaderPassContext& context, Shader& shader, Plexform::Pass& pass, int passIndex,
                                 void* grabTarget, SelectedPrograms* selected)
{
    return GetMaterialShaderRuntime().ApplyPassSelecting(pass, data, context, shader, passIndex, grabTarget, selected);
}

// ---- content hash, unused assets, shaders going away -----------------------

uint32_t Material::ComputeContentHash() const
{
    // Covers the saved set and not the sheet, so values set only in the sheet do not change the
    // result. The maps are walked in id order, which makes it independent of the order of
    // insertion.
    uint32_t crc = CRC32Begin();
    const InstanceID shader = m_Shader.GetInstanceID();
    crc = CRC32Update(crc, &shader, sizeof(shader));
    // A material without shared data hashes like one with a default keyword set.
    const ShaderKeywordSet keywords = m_SharedMaterialData != nullptr ? m_SharedMaterialData->keywords : ShaderKeywordSet();
    crc = CRC32Update(crc, keywords.words, sizeof(keywords.words));
    for (const auto& entry : m_SavedProperties.m_TexEnvs)
    {
        const KestuTexEnv& env = entry.second;
        // The id stands in for the texture, so hashing does not load it.
        const InstanceID texture = env.m_Texture.GetInstanceID();
        crc = CRC32Update(crc, &entry.first.index, sizeof(int32_t));
        crc = CRC32Update(crc, &env.m_Scale, sizeof(Vector2f));
        crc = CRC32Update(crc, &env.m_Offset, sizeof(Vector2f));
        crc = CRC32Update(crc, &texture, sizeof(texture));
    }
    for (const auto& entry : m_SavedProperties.m_Floats)
    {
        crc = CRC32Update(crc, &entry.first.index, sizeof(int32_t));
        // Floats are hashed by their bytes, so 0.0 and -0.0 give different results.
        crc = CRC32Update(crc, &entry.second, sizeof(float));
    }
    for (const auto& entry : m_SavedProperties.m_Colors)
    {
        crc = CRC32Update(crc, &entry.first.index, sizeof(int32_t));
        crc = CRC32Update(crc, &entry.second, sizeof(ColorRGBAf));
    }
    return CRC32Finish(crc);
}

void Material::MarkReferencedObjects(GarbageCollectorWalker& walker) const
{
    // References are marked by instance id, which keeps the walk from loading a shader or texture
    // just to mark it.
    GenericSlowGarbageCollector::MarkInstanceID(m_Shader.GetInstanceID(), walker);
    for (const auto& entry : m_SavedProperties.m_TexEnvs)
        GenericSlowGarbageCollector::MarkInstanceID(entry.second.m_Texture.GetInstanceID(), walker);
}

void Material::DetachShaderFromAllMaterials(Shader* shader)
{
    // The error shader itself going away leaves none to point at.
    ForgetCachedErrorShader(shader);
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfType(GetTypeRecordStatic(), materials);
    for (Object* object : materials)
    {
        Material& material = *static_cast<Material*>(object);
        // The block is split off first, so the pointer changes only in this material's own copy
        // and other holders see no write.
        material.UnshareMaterialData();
        // Only the pointer in the shared data is replaced. If the cached error shader is null,
        // NeedsBuild reports true from then on.
        if (material.m_SharedMaterialData != nullptr && material.m_SharedMaterialData->shader == shader)
            material.m_SharedMaterialData->shader = GetCachedErrorShader();
    }
}

// ---- built-in materials ----------------------------------------------------

Material* GetDefaultMaterial()
{
    // Null until the graphics-init callback has run; unlike the two getters below, this one does
    // not create the material.
    return s_DefaultMaterial;
}

Material* GetBuiltinStandardMaterial()
{
    // Made on the first call and reused. After CleanupClass the pointer is null, so a later call
    // would make a new one.
    if (s_BuiltinStandardMaterial == nullptr)
        s_BuiltinStandardMaterial = MakeMaterialForShaderNamed("Standard");
    return s_BuiltinStandardMaterial;
}

Material* GetStencilWriteMaterial()
{
    if (s_StencilWriteMaterial == nullptr)
        s_StencilWriteMaterial = MakeMaterialForShaderNamed("Hidden/Internal-StencilWrite");
    return s_StencilWriteMaterial;
}

void Material::InitializeClass()
{
    // The default material is not made here but when graphics initialisation has finished;
    // CleanupClass removes the same callback.
    GlobalCallbacks::Get().afterEngineGraphicsInit.Register(&MakeDefaultMaterial);
}

void Material::CleanupClass()
{
    // Only the callback and the pointers are dropped; the materials themselves are not destroyed
    // here.
    GlobalCallbacks::Get().afterEngineGraphicsInit.Unregister(&MakeDefaultMaterial);
    s_DefaultMaterial = nullptr;
    s_BuiltinStandardMaterial = nullptr;
    s_StencilWriteMaterial = nullptr;
}

// ---- serialized form -------------------------------------------------------

void Material::CompleteSavedProperties()
{
    // A build has already put the shader's defaults into the saved set, so only unbuilt materials
    // need the step below.
    if (m_SharedMaterialData != nullptr && m_SharedMaterialData->HasFlag(SharedMaterialData::kBuilt))
        return;
    Shader* shader = GetShaderWithRuntime();
    if (shader == nullptr)
        return;
    // Adds defaults for the missing names without building a sheet, so that a material that was
    // never rendered is still written with a full set.
    if (const ShaderPropertySheet* defaults = GetMaterialShaderRuntime().GetDefaultProperties(*shader))
        m_SavedProperties.AddMissingFromSheet(*defaults);
}

template <class TransferFunction>
void Material::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kVersion);
    Super::Transfer(transfer);
    // Has to come before the saved properties are transferred at the end, or the added defaults
    // would be missing from the written data.
    if constexpr (TransferFunction::IsWriting())
        CompleteSavedProperties();
    transfer.Transfer(m_Shader, "m_Shader");
    transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
    transfer.Transfer(m_LightmapFlags, "m_LightmapFlags");
    transfer.Transfer(m_EnableInstancingVariants, "m_EnableInstancingVariants");
    transfer.Transfer(m_DoubleSidedGI, "m_DoubleSidedGI");
    // Restores alignment after the two flags. Reading and writing run through the same sequence,
    // so moving this or a field changes the stored layout for both.
    transfer.Align();
    transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");

    // Tags and disabled passes are ids in memory and names in files.
    ShaderStoredMap<ShaderStringPair> tagMap;
    ShaderVector<core::string> disabledPasses;
    if constexpr (TransferFunction::IsWriting())
    {
        if (const SharedMaterialData* data = m_SharedMaterialData)
        {
            for (const MaterialOverrideTag& tag : data->overrideTags)
            {
                ShaderStringPair& pair = tagMap.pairs.emplace_back();
                pair.first = Plexform::GetShaderTagName(tag.tag);
                pair.second = Plexform::GetShaderTagName(tag.value);
            }
            // A map: ascending keys, each once.
            std::stable_sort(tagMap.pairs.begin(), tagMap.pairs.end(),
                             [](const ShaderStringPair& a, const ShaderStringPair& b) { return a.first < b.first; });
            // std::unique compares neighbours only, which is why the sort comes first. As the sort
            // is stable, of two pairs with the same key the one earlier in the tag list is kept.
            tagMap.pairs.erase(std::unique(tagMap.pairs.begin(), tagMap.pairs.end(),
                                           [](const ShaderStringPair& a, const ShaderStringPair& b) { return a.first == b.first; }),
                               tagMap.pairs.end());
            // Unlike the tags, the pass names keep their order in the list and are neither sorted
            // nor merged.
            for (int32_t pass : data->disabledPasses)
                disabledPasses.push_back(Plexform::GetShaderTagName(pass));
        }
    }
    transfer.Transfer(tagMap, "stringTagMap");
    transfer.Transfer(disabledPasses, "disabledShaderPasses");
    if constexpr (TransferFunction::IsReading())
    {
        // The lists are emptied and filled from what was read, with names turned back into ids.
        // The sheet is not rebuilt here; AwakeAfterLoad parses the keywords and builds once the
        // fields are in.
        SharedMaterialData& data = WritableData();
        data.overrideTags.clear();
        for (const ShaderStringPair& pair : tagMap.pairs)
            data.GetOrAddOverrideTag(Plexform::GetShaderTagID(pair.first)) = Plexform::GetShaderTagID(pair.second);
        data.disabledPasses.clear();
        for (const core::string& name : disabledPasses)
            data.disabledPasses.push_back(Plexform::GetShaderTagID(name));
    }
    transfer.Transfer(m_SavedProperties, "m_SavedProperties");
}

KESTU_IMPLEMENT_TRANSFER(Material)
KESTU_REGISTER_NATIVE_CLASS(Material, {.initCallback = &Material::InitializeClass, .cleanupCallback = &Material::CleanupClass});
