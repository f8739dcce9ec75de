/*
 * Stores shader properties as two parallel arrays of names and descriptors, grouped by kind, and
 * one byte buffer of values. A lookup scans the kind's range of names, and the descriptor at the
 * same index gives the value's byte offset and array size. Adding a property shifts the indices of
 * later kinds and may move the buffer, but byte offsets stay, so textures are addressed by offset.
 * Each texture also keeps up to three companion vectors in step. Setters leave the two hashes as
 * they were; ComputeHash must run before they are compared or written to a flat form.
 */
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
// The sheet's three short hashes run one after another on every material
// change: the library's code compiled in here, so the calls inline and the
// arrays' 4-byte alignment is known.
#define XXH_INLINE_ALL
#define XXH_FORCE_ALIGN_CHECK 0
#include <xxhash.h>
#endif

#include "Runtime/Core/Hash/XXHash.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/Formats/TextureDecodeValues.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/ShaderLimits.h"

namespace
{
// Changing the seed changes every hash of a sheet that is not empty, including those already
// written into flat forms.
constexpr uint32_t kSheetHashSeed = 0x8F37154Bu;
// One bound more than there are kinds: each kind's end is the next kind's begin, and the last
// bound is the property count.
constexpr size_t kFlatHeaderBytes = sizeof(int32_t) * (kPropertyKindCount + 1);
// The two extra words are the content and layout hashes at the end, so this is also the flat size
// of an empty sheet.
constexpr size_t kFlatFixedBytes = kFlatHeaderBytes + 2 * sizeof(uint32_t);

// Companions, in the order of their fields in TexturePropertyValue.
enum Companion : int32_t
{
    kCompanionScaleOffset = 0,
    kCompanionTexelSize = 1,
    kCompanionHDRDecode = 2,
};
// Indexed by Companion, so the order must match it. A texture named "_MainTex" gets "_MainTex_ST",
// "_MainTex_TexelSize" and "_MainTex_HDR".
const char* const kCompanionSuffixes[] = {"_ST", "_TexelSize", "_HDR"};

// The reference points into the given value. When that lies in a sheet's buffer, it must not be
// kept across anything that adds a property.
int32_t& CompanionIndex(TexturePropertyValue& value, int32_t which)
{
    return which == kCompanionScaleOffset ? value.scaleOffsetIndex : which == kCompanionTexelSize ? value.texelSizeIndex : value.hdrDecodeIndex;
}

FastPropertyName CompanionName(const TexturePropertyKey& key, int32_t which)
{
    return which == kCompanionScaleOffset ? key.scaleOffsetName : which == kCompanionTexelSize ? key.texelSizeName : key.hdrDecodeName;
}

// Scale in x and y, offset in z and w: texture coordinates pass through unchanged.
const Vector4f kDefaultScaleOffset(1.0f, 1.0f, 0.0f, 0.0f);
// Laid out as texel width, texel height, width, height, which here describes a one by one texture.
const Vector4f kDefaultTexelSize(1.0f, 1.0f, 1.0f, 1.0f);
const Vector4f kDefaultHDRDecode(1.0f, 1.0f, 0.0f, 0.0f);

// Asked anew at every read and write. A value stored under one color space is not converted when
// the active space changes later.
bool IsLinearColorSpace() { return GetActiveColorSpace() == kLinearColorSpace; }

// Alpha in w is not a color channel and stays as it is.
Vector4f ToLinearRGB(Vector4f value)
{
    value.x = GammaToLinearSpace(value.x);
    value.y = GammaToLinearSpace(value.y);
    value.z = GammaToLinearSpace(value.z);
    return value;
}

Vector4f ToGammaRGB(Vector4f value)
{
    value.x = LinearToGammaSpace(value.x);
    value.y = LinearToGammaSpace(value.y);
    value.z = LinearToGammaSpace(value.z);
    return value;
}

const char* TextureDimensionName(int32_t dimension)
{
    switch (dimension)
    {
        case kTexDimNone: return "NONE";
        case kTexDimAny: return "any";
        case kTexDim2D: return "2D";
        case kTexDim3D: return "3D";
        case kTexDimCube: return "cubemap";
        case kTexDim2DArray: return "texarray";
        case kTexDimCubeArray: return "cubearray";
        default: return "Unknown";
    }
}

// The companion indices of -1 tell SetCompanion that it still has to find or create the vectors.
TexturePropertyValue EmptyTextureValue()
{
    return TexturePropertyValue{0, kTexDimNone, kTexDimAny, 0, FastPropertyName(-1), -1, -1, -1};
}

// Within 1e-6 of the target in both components.
bool NearlyEqual(const Vector2f& value, float target)
{
    return std::fabs(value.x - target) <= 1e-6f && std::fabs(value.y - target) <= 1e-6f;
}

int32_t CapArrayCount(FastPropertyName name, int32_t count)
{
    if (count <= kMaxShaderPropertyArraySize)
        return count;
    WarningString(Format("Property (%s) exceeds maximum allowed array size (%d). Cap to (%d).", name.GetName(), count,
                         kMaxShaderPropertyArraySize));
    return kMaxShaderPropertyArraySize;
}

// Drops a view of outside memory, leaving the array empty. An array that owns its storage keeps
// both contents and capacity.
template <typename T>
void ReleaseIfForeign(dynamic_array<T>& array)
{
    if (!array.owns_data())
        array.clear_dealloc();
}

// Only reports a mismatch; the callers store the texture all the same. Clearing a property, with
// ID 0 and dimension 0, is accepted for every accepted dimension.
void CheckTextureDimension(TextureID textureID, int32_t dimension, int32_t acceptedDimension, FastPropertyName name)
{
    if ((textureID != 0 || dimension != 0) && acceptedDimension != kTexDimAny && acceptedDimension != dimension)
    {
        ErrorString(Format("Error assigning %s texture to %s texture property '%s': Dimensions must match", TextureDimensionName(dimension),
                           TextureDimensionName(acceptedDimension), name.GetName()));
    }
}
}  // namespace

// The accepted dimension and the companion indices are read or left alone, never set here, so the
// value must have been initialized before.
void AssignTextureProperty(TexturePropertyValue& value, TextureID textureID, int32_t dimension, int32_t extraValue, FastPropertyName name)
{
    value.textureID = textureID;
    value.dimension = dimension;
    CheckTextureDimension(textureID, dimension, value.acceptedDimension, name);
    value.extraValue = extraValue;
}

// The same assignment for a slot with packed words: word1 takes the texture's dimension and word3
// the extra value, while the slot's dimension field is the accepted one.
void AssignTextureProperty(BuiltinTexEnv& slot, TextureID textureID, int32_t dimension, int32_t extraValue, FastPropertyName name)
{
    slot.textureID = textureID;
    slot.word1 = static_cast<uint32_t>(dimension);
    CheckTextureDimension(textureID, dimension, static_cast<int32_t>(slot.dimension), name);
    slot.word3 = static_cast<uint32_t>(extraValue);
}

// ---- construction --------------------------------------------------------

ShaderPropertySheet::ShaderPropertySheet(MemoryLabel label)
    : ThreadSharedObject<ShaderPropertySheet>(label), m_KindBounds(), m_Names(label), m_Descriptors(label), m_Values(label),
      m_ContentHash(0), m_LayoutHash(0), m_Flag(1)
{
}

// Starts from an empty sheet, because CopyFrom looks at the arrays' ownership before it fills
// them.
ShaderPropertySheet::ShaderPropertySheet(const ShaderPropertySheet& other, MemoryLabel label) : ShaderPropertySheet(label)
{
    CopyFrom(other);
}

ShaderPropertySheet::~ShaderPropertySheet()
{
    m_Values.clear_dealloc();
    m_Descriptors.clear_dealloc();
    m_Names.clear_dealloc();
}

// Bytes of one array element. Adding properties and checking flat forms both rely on these sizes,
// so they must agree with what the setters write.
int32_t ShaderPropertySheet::ElementSize(PropertyKind kind)
{
    switch (kind)
    {
        case PropertyKind::Float: return 4;
        case PropertyKind::Vector: return 16;
        case PropertyKind::Matrix: return 64;
        case PropertyKind::Texture: return static_cast<int32_t>(sizeof(TexturePropertyValue));
        case PropertyKind::Int: return 4;
    }
    return 0;
}

// ---- lookup and creation ---------------------------------------------------

int32_t ShaderPropertySheet::FindPropertyIndex(FastPropertyName name, PropertyKind kind) const
{
    // The kind's names lie in [m_KindBounds[k], m_KindBounds[k + 1]). The result is an index into
    // the whole arrays, not one relative to the kind.
    const int32_t k = static_cast<int32_t>(kind);
    const int32_t* names = m_Names.data();
    int32_t i = m_KindBounds[k];
    const int32_t end = m_KindBounds[k + 1];
#if defined(__SSE2__)
    // Sixteen ids per step: material sheets hold tens of properties of a kind,
    // and the first match in order is the one wanted.
    const __m128i wanted = _mm_set1_epi32(name.index);
    // Full blocks only, so no load reads past the kind's end. For 23 names this loop takes 16, the
    // next takes 4 and the last takes 3.
    for (; i + 16 <= end; i += 16)
    {
        const __m128i* block = reinterpret_cast<const __m128i*>(names + i);
        const int mask0 = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_loadu_si128(block + 0), wanted)));
        const int mask1 = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_loadu_si128(block + 1), wanted)));
        const int mask2 = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_loadu_si128(block + 2), wanted)));
        const int mask3 = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_loadu_si128(block + 3), wanted)));
        // One bit per name, the lowest for the earliest. A match at i + 6 sets bit 2 of mask1,
        // which becomes bit 6 here, and counting trailing zeros gives 6 back.
        const int mask = mask0 | (mask1 << 4) | (mask2 << 8) | (mask3 << 12);
        if (mask != 0)
            return i + __builtin_ctz(static_cast<unsigned>(mask));
    }
    for (; i + 4 <= end; i += 4)
    {
        const int mask = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(names + i)), wanted)));
        if (mask != 0)
            return i + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    // Takes the last names one at a time, or all of them in builds without SSE2.
    for (; i < end; ++i)
    {
        if (names[i] == name.index)
            return i;
    }
    return -1;
}

// Does not look for the name first: a second entry of the same name and kind lands behind the
// first, and FindPropertyIndex keeps returning the first. The new value bytes are uninitialized.
// Returns the index, or -1 when the value does not fit.
int32_t ShaderPropertySheet::AddNewProperty(FastPropertyName name, PropertyKind kind, int32_t arraySize)
{
    if (arraySize < 1)
        arraySize = 1;
    else if (arraySize > kMaxShaderPropertyArraySize)
        arraySize = kMaxShaderPropertyArraySize;

    // The descriptor keeps 20 bits of offset: a value must end within 1 MiB,
    // or it would wrap into the array size and flags.
    const size_t offset = m_Values.size();
    const size_t bytes = static_cast<size_t>(arraySize) * static_cast<size_t>(ElementSize(kind));
    // Checked before any array is touched, so a refusal leaves the sheet unchanged. At offset
    // 1048560 one more vector ends exactly at the limit and fits, while a matrix does not.
    if (offset + bytes > kMaxShaderPropertyValueBytes)
    {
        ErrorString(Format("Property (%s) does not fit its shader property sheet: the values would exceed %u bytes.", name.GetName(),
                           kMaxShaderPropertyValueBytes));
        return -1;
    }

    const int32_t k = static_cast<int32_t>(kind);
    // Inserting at the end of the kind keeps the positions of the kind's earlier properties, on
    // which the companion indices rely.
    const int32_t position = m_KindBounds[k + 1];
    // The flags start out clear; callers set the gamma and companion bits afterwards.
    const uint32_t descriptor = static_cast<uint32_t>(offset) | (static_cast<uint32_t>(arraySize) << kArraySizeShift);
    m_Names.insert(m_Names.begin() + position, name.index);
    m_Descriptors.insert(m_Descriptors.begin() + position, descriptor);
    // Moves this kind's end and every later bound. With bounds 0, 2, 5, adding to the first kind
    // gives 0, 3, 6.
    for (int32_t i = k + 1; i <= kPropertyKindCount; ++i)
        ++m_KindBounds[i];
    // Values are appended whatever their kind, so existing offsets stay right. The buffer may
    // move, so pointers into it taken earlier must be fetched again.
    m_Values.resize_uninitialized(offset + bytes);
    return position;
}

// arraySize matters only when the property is new. An existing one keeps its size, so a caller
// writing several elements must check GetArraySize.
int32_t ShaderPropertySheet::GetOrAddProperty(FastPropertyName name, PropertyKind kind, int32_t arraySize)
{
    const int32_t index = FindPropertyIndex(name, kind);
    return index >= 0 ? index : AddNewProperty(name, kind, arraySize);
}

// Searches all kinds, unlike FindPropertyIndex, since one name may be held under several kinds.
bool ShaderPropertySheet::HasProperty(FastPropertyName name) const
{
    for (int32_t id : m_Names)
    {
        if (id == name.index)
            return true;
    }
    return false;
}

// Returns a byte offset rather than an index: it stays valid while companion vectors are added,
// which can shift the texture's index.
int32_t ShaderPropertySheet::FindTexture(FastPropertyName name) const
{
    const int32_t index = FindPropertyIndex(name, PropertyKind::Texture);
    return index >= 0 ? static_cast<int32_t>(GetValueOffset(index)) : -1;
}

// The color flag is only ever added. Once a property is marked as color, later writes that pass no
// flag are converted too.
int32_t ShaderPropertySheet::GetOrAddFlagged(FastPropertyName name, PropertyKind kind, uint32_t flags)
{
    const int32_t index = GetOrAddProperty(name, kind, 1);
    if (index >= 0 && (flags & kShaderPropertyColorFlag) != 0)
        m_Descriptors[index] |= kGammaFlag;
    return index;
}

// ---- setters ---------------------------------------------------------------

void ShaderPropertySheet::SetFloat(FastPropertyName name, uint32_t flags, float value)
{
    const int32_t index = GetOrAddFlagged(name, PropertyKind::Float, flags);
    if (index < 0)
        return;
    // Decided by the stored flag, not by the argument. In linear color space the buffer thus holds
    // the linear value, and GetFloat converts it back.
    if ((m_Descriptors[index] & kGammaFlag) != 0 && IsLinearColorSpace())
        value = GammaToLinearSpace(value);
    std::memcpy(ValueAt<float>(GetValueOffset(index)), &value, sizeof(value));
}

void ShaderPropertySheet::SetVector(FastPropertyName name, const Vector4f& value, uint32_t flags)
{
    const int32_t index = GetOrAddFlagged(name, PropertyKind::Vector, flags);
    if (index < 0)
        return;
    const Vector4f stored = (m_Descriptors[index] & kGammaFlag) != 0 && IsLinearColorSpace() ? ToLinearRGB(value) : value;
    std::memcpy(ValueAt<Vector4f>(GetValueOffset(index)), &stored, sizeof(stored));
}

// Skips the search for an existing entry, so it is meant for names not yet in the sheet. Two
// entries would otherwise exist, and lookups would see the older one.
void ShaderPropertySheet::AppendVector(FastPropertyName name, const Vector4f& value, uint32_t flags)
{
    const int32_t index = AddNewProperty(name, PropertyKind::Vector, 1);
    if (index < 0)
        return;
    const bool color = (flags & kShaderPropertyColorFlag) != 0;
    if (color)
        m_Descriptors[index] |= kGammaFlag;
    const Vector4f stored = color && IsLinearColorSpace() ? ToLinearRGB(value) : value;
    std::memcpy(ValueAt<Vector4f>(GetValueOffset(index)), &stored, sizeof(stored));
}

// Changes one component and keeps the other three, taken from the stored vector or, for a new
// property, from defaultValue.
void ShaderPropertySheet::SetVectorComponent(FastPropertyName name, int32_t component, const Vector4f& defaultValue, uint32_t flags, float value)
{
    if (component < 0 || component > 3)
        return;
    const bool linear = IsLinearColorSpace();
    Vector4f vector;
    const int32_t existing = FindPropertyIndex(name, PropertyKind::Vector);
    // Copied as stored, not through GetVector: the components are already in the space they are
    // kept in and must not be converted again.
    if (existing >= 0)
        std::memcpy(&vector, GetValueData(existing), sizeof(vector));
    else
        vector = (flags & kShaderPropertyColorFlag) != 0 && linear ? ToLinearRGB(defaultValue) : defaultValue;

    // Comes after the old vector is read, because a property added here has no defined contents
    // until the write below.
    const int32_t index = GetOrAddFlagged(name, PropertyKind::Vector, flags);
    if (index < 0)
        return;
    // Components 0 to 2 are color channels; component 3 is alpha and is stored as given.
    if ((m_Descriptors[index] & kGammaFlag) != 0 && linear && component < 3)
        value = GammaToLinearSpace(value);
    vector[component] = value;
    std::memcpy(ValueAt<Vector4f>(GetValueOffset(index)), &vector, sizeof(vector));
}

void ShaderPropertySheet::SetMatrix(FastPropertyName name, const Matrix4x4f& value)
{
    const int32_t index = GetOrAddProperty(name, PropertyKind::Matrix, 1);
    if (index >= 0)
        std::memcpy(ValueAt<uint8_t>(GetValueOffset(index)), &value, 64);
}

void ShaderPropertySheet::SetInt(FastPropertyName name, int32_t value)
{
    const int32_t index = GetOrAddProperty(name, PropertyKind::Int, 1);
    if (index >= 0)
        std::memcpy(ValueAt<int32_t>(GetValueOffset(index)), &value, sizeof(value));
}

// Writes the first count elements and returns the index, or -1 when nothing was stored; null data
// writes zeros. The array size is fixed when the property is added. With a stored size of 4, a
// count of 6 warns and writes 4, while a count of 2 leaves the last two elements as they were.
int32_t ShaderPropertySheet::SetArrayValues(FastPropertyName name, PropertyKind kind, const void* data, int32_t count)
{
    if (count <= 0)
        return -1;
    // Capped here for the sake of the warning; AddNewProperty would clamp the size silently.
    count = CapArrayCount(name, count);
    const int32_t index = GetOrAddProperty(name, kind, count);
    if (index < 0)
        return -1;
    const int32_t arraySize = GetArraySize(index);
    // Without this limit the copy would run over the values stored behind this one.
    if (arraySize < count)
    {
        WarningString(Format("Property (%s) exceeds previous array size (%d vs %d). Cap to previous size.", name.GetName(), count, arraySize));
        count = arraySize;
    }
    const size_t bytes = static_cast<size_t>(count) * static_cast<size_t>(ElementSize(kind));
    uint8_t* destination = ValueAt<uint8_t>(GetValueOffset(index));
    if (data != nullptr)
        std::memcpy(destination, data, bytes);
    else
        std::memset(destination, 0, bytes);
    return index;
}

// Only makes room for an array. A property that already exists is left alone, even when its size
// differs from count.
void ShaderPropertySheet::SetArrayProperty(FastPropertyName name, PropertyKind kind, int32_t count)
{
    if (count <= 0 || FindPropertyIndex(name, kind) >= 0)
        return;
    AddNewProperty(name, kind, CapArrayCount(name, count));
}

// ---- textures --------------------------------------------------------------

int32_t ShaderPropertySheet::GetOrAddTexture(const TexturePropertyKey& key)
{
    const int32_t offset = FindTexture(key.name);
    return offset >= 0 ? offset : AddTextureProperty(key, nullptr);
}

// Returns the value's byte offset, or -1 when the sheet is full. The optional default supplies the
// accepted dimension and the default texture's name.
int32_t ShaderPropertySheet::AddTextureProperty(const TexturePropertyKey& key, const TexturePropertyDefault* defaultTexture)
{
    const int32_t index = AddNewProperty(key.name, PropertyKind::Texture, 1);
    if (index < 0)
        return -1;
    const int32_t offset = static_cast<int32_t>(GetValueOffset(index));
    TexturePropertyValue value = EmptyTextureValue();
    if (defaultTexture != nullptr)
    {
        value.acceptedDimension = defaultTexture->dimension;
        value.defaultName = defaultTexture->defaultName;
    }
    // Has to precede the SetCompanion calls: they read the companion indices, which are
    // uninitialized bytes until this write.
    TextureValueAt(offset) = value;
    SetCompanion(offset, key, kCompanionScaleOffset, kDefaultScaleOffset);
    SetCompanion(offset, key, kCompanionTexelSize, kDefaultTexelSize);
    SetCompanion(offset, key, kCompanionHDRDecode, kDefaultHDRDecode);
    return offset;
}

// Writes one companion vector, finding or adding it on first use. The texture remembers it
// relative to the start of the vector range, so properties added to kinds before the vectors do no
// harm. With the range starting at 5 and the companion at 7, it stores 2; if the range later
// starts at 6, it finds 8.
void ShaderPropertySheet::SetCompanion(int32_t textureOffset, const TexturePropertyKey& key, int32_t which, const Vector4f& value)
{
    int32_t index;
    const int32_t stored = CompanionIndex(TextureValueAt(textureOffset), which);
    if (stored == -1)
    {
        // A key may carry the companion's id ready-made; the text is put together only when it
        // does not.
        FastPropertyName id = CompanionName(key, which);
        if (id.index == -1)
        {
            // Before the name table exists an id could not be kept for a
            // temporary text; such a sheet gets no companions.
            if (!PropertyNamesInitialized())
                return;
            core::string text(key.name.GetName(), kMemTempAlloc);
            text += kCompanionSuffixes[which];
            id.Init(text.c_str());
        }
        // A vector of that name set earlier on its own is adopted as the companion, and its value
        // is replaced below.
        index = GetOrAddProperty(id, PropertyKind::Vector, 1);
        if (index < 0)
            return;
        m_Descriptors[index] |= kCompanionFlag;
        // Addressed again: adding the companion may have moved the buffer.
        CompanionIndex(TextureValueAt(textureOffset), which) = index - m_KindBounds[static_cast<int32_t>(PropertyKind::Vector)];
    }
    else
    {
        index = stored + m_KindBounds[static_cast<int32_t>(PropertyKind::Vector)];
    }
    // Written as given, with no gamma conversion, since companions hold factors and sizes rather
    // than colors.
    std::memcpy(ValueAt<Vector4f>(GetValueOffset(index)), &value, sizeof(value));
}

// useStoredID picks both the ID and the matching size: the stored ID goes with the GPU width and
// height, the other ID with the data width and height.
void ShaderPropertySheet::AssignTexture(int32_t textureOffset, const TexturePropertyKey& key, Texture* texture, bool useStoredID)
{
    if (texture == nullptr)
    {
        AssignNoTexture(textureOffset, key);
        return;
    }
    const TextureID id = useStoredID ? texture->GetStoredTextureID() : texture->GetTextureID();
    // The reference is used up within this call, before the companions below can move the buffer.
    AssignTextureProperty(TextureValueAt(textureOffset), id, texture->GetDimension(), texture->GetExtraPropertyValue(), key.name);
    const int32_t width = useStoredID ? texture->GetGPUWidth() : texture->GetDataWidth();
    const int32_t height = useStoredID ? texture->GetGPUHeight() : texture->GetDataHeight();
    SetCompanion(textureOffset, key, kCompanionTexelSize,
                 Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(), static_cast<float>(width), static_cast<float>(height)));
    SetCompanion(textureOffset, key, kCompanionHDRDecode, GetTextureDecodeValues(texture->GetLightmapFormat(), texture->GetActiveTextureColorSpace()));
}

// The scale and offset companion is left alone, so a texture assigned later keeps the tiling set
// before.
void ShaderPropertySheet::AssignNoTexture(int32_t textureOffset, const TexturePropertyKey& key)
{
    AssignTextureProperty(TextureValueAt(textureOffset), 0, kTexDimNone, 0, key.name);
    SetCompanion(textureOffset, key, kCompanionTexelSize, kDefaultTexelSize);
    SetCompanion(textureOffset, key, kCompanionHDRDecode, kDefaultHDRDecode);
}

void ShaderPropertySheet::SetScaleOffset(int32_t textureOffset, const TexturePropertyKey& key, const Vector2f& scale, const Vector2f& offset)
{
    // Snaps to the exact default only when both components are close. (1.0000005, 1) becomes (1,
    // 1), but (1.0000005, 2) is stored unchanged. Tiny rounding differences from the default
    // therefore do not alter the content hash.
    const Vector2f storedScale = NearlyEqual(scale, 1.0f) ? Vector2f(1.0f, 1.0f) : scale;
    const Vector2f storedOffset = NearlyEqual(offset, 0.0f) ? Vector2f(0.0f, 0.0f) : offset;
    SetCompanion(textureOffset, key, kCompanionScaleOffset, Vector4f(storedScale.x, storedScale.y, storedOffset.x, storedOffset.y));
}

// A texture that shaders cannot use is treated as null. The property is added even then, so that
// its name is present with default companions.
void ShaderPropertySheet::SetTexture(const TexturePropertyKey& key, Texture* texture)
{
    if (texture != nullptr && texture->IsUnusableInShaders())
        texture = nullptr;
    const int32_t offset = GetOrAddTexture(key);
    if (offset >= 0)
        AssignTexture(offset, key, texture, true);
}

void ShaderPropertySheet::SetTextureWithScaleOffset(const TexturePropertyKey& key, Texture* texture, const Vector2f& scale, const Vector2f& offset)
{
    SetTexture(key, texture);
    // Looked up again because SetTexture does not return the offset; it is -1 when the sheet had
    // no room for the property.
    const int32_t textureOffset = FindTexture(key.name);
    if (textureOffset >= 0)
        SetScaleOffset(textureOffset, key, scale, offset);
}

// Differs from SetTextureWithScaleOffset in passing false for the stored ID, so the texel size
// companion carries the texture's data size rather than its GPU size.
void ShaderPropertySheet::SetTextureWithScaleOffsetDataSize(const TexturePropertyKey& key, Texture* texture, const Vector2f& scale,
                                                            const Vector2f& offset)
{
    if (texture != nullptr && texture->IsUnusableInShaders())
        texture = nullptr;
    const int32_t textureOffset = GetOrAddTexture(key);
    if (textureOffset < 0)
        return;
    AssignTexture(textureOffset, key, texture, false);
    SetScaleOffset(textureOffset, key, scale, offset);
}

void ShaderPropertySheet::SetTextureScaleOffset(const TexturePropertyKey& key, const Vector2f& scale, const Vector2f& offset)
{
    const int32_t textureOffset = GetOrAddTexture(key);
    if (textureOffset >= 0)
        SetScaleOffset(textureOffset, key, scale, offset);
}

// A null description and one with ID 0 both clear the texture. The scale and offset companion is
// not changed in either case.
void ShaderPropertySheet::SetTextureFromDescription(const TexturePropertyKey& key, const ShaderTextureDescription* description)
{
    const int32_t offset = GetOrAddTexture(key);
    if (offset < 0)
        return;
    if (description == nullptr || description->textureID == 0)
    {
        AssignNoTexture(offset, key);
        return;
    }
    AssignTextureProperty(TextureValueAt(offset), description->textureID, description->dimension, description->extraValue, key.name);
    SetCompanion(offset, key, kCompanionTexelSize, description->texelSize);
    SetCompanion(offset, key, kCompanionHDRDecode, description->hdrDecode);
}

// With only an ID there is no texture object to ask, so the dimension is taken as 2D and the HDR
// decode values are the defaults. Sizes passed along with ID 0 are ignored.
void ShaderPropertySheet::SetTextureWithTexelSize(const TexturePropertyKey& key, TextureID textureID, int32_t width, int32_t height, float texelSizeX,
                                                  float texelSizeY)
{
    const int32_t offset = GetOrAddTexture(key);
    if (offset < 0)
        return;
    if (textureID != 0)
    {
        AssignTextureProperty(TextureValueAt(offset), textureID, kTexDim2D, 0, key.name);
        SetCompanion(offset, key, kCompanionTexelSize, Vector4f(texelSizeX, texelSizeY, static_cast<float>(width), static_cast<float>(height)));
    }
    else
    {
        AssignTextureProperty(TextureValueAt(offset), 0, kTexDimNone, 0, key.name);
        SetCompanion(offset, key, kCompanionTexelSize, kDefaultTexelSize);
    }
    SetCompanion(offset, key, kCompanionHDRDecode, kDefaultHDRDecode);
}

// Takes a bare name instead of a key and does not touch companions: a new property gets none, and
// those of an existing property keep their values.
void ShaderPropertySheet::SetTextureFromID(FastPropertyName name, TextureID textureID, int32_t dimension, int32_t extraValue)
{
    int32_t index = FindPropertyIndex(name, PropertyKind::Texture);
    if (index < 0)
    {
        index = AddNewProperty(name, PropertyKind::Texture, 1);
        if (index < 0)
            return;
        // Needed before the assignment, which reads the accepted dimension, and so that a later
        // SetCompanion finds -1 rather than leftover bytes.
        TextureValueAt(static_cast<int32_t>(GetValueOffset(index))) = EmptyTextureValue();
    }
    AssignTextureProperty(TextureValueAt(static_cast<int32_t>(GetValueOffset(index))), textureID, dimension, extraValue, name);
}

// Replaces the whole value, companion indices included. These are then counted from this sheet's
// vector range, so they must fit its order of vectors.
void ShaderPropertySheet::SetTextureValue(const TexturePropertyKey& key, const TexturePropertyValue& value)
{
    const TexturePropertyValue copy = value; // value may lie in this sheet's buffer
    const int32_t offset = GetOrAddTexture(key);
    if (offset >= 0)
        TextureValueAt(offset) = copy;
}

// ---- reading ---------------------------------------------------------------

float ShaderPropertySheet::GetFloat(int32_t index) const
{
    // The index must belong to a float property, as it is not checked here. Reading the raw bytes
    // instead would give a color in its stored, linear form.
    float value;
    std::memcpy(&value, GetValueData(index), sizeof(value));
    return (m_Descriptors[index] & kGammaFlag) != 0 && IsLinearColorSpace() ? LinearToGammaSpace(value) : value;
}

Vector4f ShaderPropertySheet::GetVector(int32_t index) const
{
    Vector4f value;
    std::memcpy(&value, GetValueData(index), sizeof(value));
    // The inverse of the conversion in SetVector, on x, y and z only.
    return (m_Descriptors[index] & kGammaFlag) != 0 && IsLinearColorSpace() ? ToGammaRGB(value) : value;
}

// ---- whole sheet -----------------------------------------------------------

void ShaderPropertySheet::ReleaseForeignStorage()
{
    // The kind bounds are not reset here, so callers must overwrite or zero them too, as CopyFrom
    // and Clear do.
    ReleaseIfForeign(m_Names);
    ReleaseIfForeign(m_Descriptors);
    ReleaseIfForeign(m_Values);
}

void ShaderPropertySheet::CopyFrom(const ShaderPropertySheet& other)
{
    if (this == &other)
        return;
    // A view of a flat form is never written through.
    ReleaseForeignStorage();
    // The bounds, names and descriptors describe one another and must be replaced together. The
    // copy owns its arrays even when the other sheet is only a view.
    std::memcpy(m_KindBounds, other.m_KindBounds, sizeof(m_KindBounds));
    m_Names.assign(other.m_Names.begin(), other.m_Names.end());
    m_Descriptors.assign(other.m_Descriptors.begin(), other.m_Descriptors.end());
    m_Values.assign(other.m_Values.begin(), other.m_Values.end());
    // Taken over without recomputing, so they are only as current as the other sheet's hashes.
    m_ContentHash = other.m_ContentHash;
    m_LayoutHash = other.m_LayoutHash;
    m_Flag = other.m_Flag;
}

void ShaderPropertySheet::CopyVectorProperty(const ShaderPropertySheet& source, int32_t sourceIndex)
{
    // An index outside the source's vector range is ignored, so a bad companion index copies
    // nothing.
    if (sourceIndex < source.GetKindBegin(PropertyKind::Vector) || sourceIndex >= source.GetKindEnd(PropertyKind::Vector))
        return;
    const FastPropertyName name = source.GetName(sourceIndex);
    Vector4f value;
    std::memcpy(&value, source.GetValueData(sourceIndex), sizeof(value));
    SetVector(name, value, 0);
    const int32_t index = FindPropertyIndex(name, PropertyKind::Vector);
    // Only the two flag bits are carried over; the offset and array size in the descriptor are
    // this sheet's own.
    if (index >= 0)
        m_Descriptors[index] |= source.m_Descriptors[sourceIndex] & (kGammaFlag | kCompanionFlag);
}

void ShaderPropertySheet::CopyTextureProperty(const TexturePropertyKey& key, const ShaderPropertySheet& source)
{
    const int32_t sourceOffset = source.FindTexture(key.name);
    if (sourceOffset < 0 || &source == this)
        return;
    // A copy, so the writes below do not depend on a reference into the source's buffer.
    const TexturePropertyValue sourceValue = source.GetTextureValueAt(sourceOffset);
    const int32_t offset = GetOrAddTexture(key);
    if (offset < 0)
        return;
    // Used only for the assignments that follow, which add nothing. The vector copies further down
    // may move the buffer and leave it dangling.
    TexturePropertyValue& value = TextureValueAt(offset);
    value.textureID = sourceValue.textureID;
    value.dimension = sourceValue.dimension;
    value.acceptedDimension = sourceValue.acceptedDimension;
    value.extraValue = sourceValue.extraValue;
    value.defaultName = sourceValue.defaultName;
    // Found again by name when a companion is next set.
    value.scaleOffsetIndex = -1;
    value.texelSizeIndex = -1;
    value.hdrDecodeIndex = -1;
    const int32_t sourceVectors = source.GetKindBegin(PropertyKind::Vector);
    // The source's indices are relative to its own vectors: with its range starting at 4, a stored
    // 1 means property 5. An index of -1 stands for a companion that was never made.
    for (int32_t companion : {sourceValue.scaleOffsetIndex, sourceValue.texelSizeIndex, sourceValue.hdrDecodeIndex})
    {
        if (companion != -1)
            CopyVectorProperty(source, sourceVectors + companion);
    }
}

void ShaderPropertySheet::Clear(bool keepMemory)
{
    std::memset(m_KindBounds, 0, sizeof(m_KindBounds));
    m_ContentHash = 0;
    m_LayoutHash = 0;
    // Done before the arrays are cleared, so that keeping the memory means keeping only storage
    // this sheet owns.
    ReleaseForeignStorage();
    if (keepMemory)
    {
        m_Names.clear();
        m_Descriptors.clear();
        m_Values.clear();
    }
    else
    {
        m_Names.clear_dealloc();
        m_Descriptors.clear_dealloc();
        m_Values.clear_dealloc();
    }
}

// Covers the two per-property arrays only. Room for values depends on their kinds and is reserved
// with ReserveValueBytes.
void ShaderPropertySheet::ReserveProperties(int32_t count)
{
    if (count <= 0)
        return;
    m_Names.reserve(static_cast<size_t>(count));
    m_Descriptors.reserve(static_cast<size_t>(count));
}

void ShaderPropertySheet::ReserveValueBytes(size_t bytes) { m_Values.reserve(bytes); }

uint32_t ShaderPropertySheet::ComputeHash()
{
    // Empty sheets always hash to 0, rather than to what the hash function gives for no input.
    if (GetPropertyCount() == 0)
    {
        m_ContentHash = 0;
        m_LayoutHash = 0;
        return 0;
    }
    // Each hash seeds the next. The layout hash covers names and descriptors, and the content hash
    // adds the values, so sheets that differ only in values share a layout hash. Properties added
    // in a different order give different hashes.
    const uint32_t names = XXH32(m_Names.data(), m_Names.size() * sizeof(int32_t), kSheetHashSeed);
    m_LayoutHash = XXH32(m_Descriptors.data(), m_Descriptors.size() * sizeof(uint32_t), names);
    m_ContentHash = XXH32(m_Values.data(), m_Values.size(), m_LayoutHash);
    return m_ContentHash;
}

// ---- flat form -------------------------------------------------------------

size_t ShaderPropertySheet::GetSerializedSize() const
{
    // A float, a vector and a matrix take 4 + 16 + 64 = 84 value bytes and 3 * 8 = 24 bytes of
    // names and descriptors, on top of the fixed part.
    return m_Values.size() + sizeof(int32_t) * (m_Names.size() + m_Descriptors.size()) + kFlatFixedBytes;
}

// The destination must have room for GetSerializedSize bytes. The order is bounds, names,
// descriptors, values, content hash, layout hash, and AssignFromFlat reads it back the same way.
void ShaderPropertySheet::SerializeFlat(void* destination) const
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    std::memcpy(out, m_KindBounds, kFlatHeaderBytes);
    out += kFlatHeaderBytes;
    // An empty array may have no storage, and memcpy must not be given a null pointer even for
    // zero bytes.
    if (!m_Names.empty())
    {
        std::memcpy(out, m_Names.data(), m_Names.size() * sizeof(int32_t));
        out += m_Names.size() * sizeof(int32_t);
        std::memcpy(out, m_Descriptors.data(), m_Descriptors.size() * sizeof(uint32_t));
        out += m_Descriptors.size() * sizeof(uint32_t);
    }
    if (!m_Values.empty())
    {
        std::memcpy(out, m_Values.data(), m_Values.size());
        out += m_Values.size();
    }
    // Written as last computed, so ComputeHash has to run first if the sheet has changed.
    std::memcpy(out, &m_ContentHash, sizeof(m_ContentHash));
    std::memcpy(out + sizeof(m_ContentHash), &m_LayoutHash, sizeof(m_LayoutHash));
}

// Makes the sheet a view of the flat form without copying the arrays, so that memory must outlive
// the view. On false the sheet is left empty, whatever it held before.
bool ShaderPropertySheet::AssignFromFlat(const void* flat, size_t size)
{
    // Only storage the sheet owns is freed.
    Clear(false);
    const uint8_t* bytes = static_cast<const uint8_t*>(flat);
    // Names and descriptors are read in place as 32-bit words, which is why a misaligned start is
    // refused.
    if (bytes == nullptr || size < kFlatFixedBytes || reinterpret_cast<uintptr_t>(bytes) % alignof(int32_t) != 0)
        return false;

    int32_t bounds[kPropertyKindCount + 1];
    std::memcpy(bounds, bytes, sizeof(bounds));
    // Starting at 0 and never falling makes every bound non-negative, so the last one can serve as
    // the count.
    if (bounds[0] != 0)
        return false;
    for (int32_t k = 0; k < kPropertyKindCount; ++k)
    {
        if (bounds[k + 1] < bounds[k])
            return false;
    }
    const size_t count = static_cast<size_t>(bounds[kPropertyKindCount]);
    // Dividing the space avoids overflow from a huge count and keeps the subtraction below from
    // wrapping. With 20 bytes beyond the fixed part, 20 / 8 allows two properties, and a count of
    // 3 is refused.
    if (count > (size - kFlatFixedBytes) / (2 * sizeof(int32_t)))
        return false;
    // The form does not store the size of its values: it is whatever remains. Two properties in
    // those 20 bytes leave 4.
    const size_t valueBytes = size - kFlatFixedBytes - 2 * sizeof(int32_t) * count;
    const int32_t* names = reinterpret_cast<const int32_t*>(bytes + kFlatHeaderBytes);
    const uint32_t* descriptors = reinterpret_cast<const uint32_t*>(names + count);
    const uint8_t* values = reinterpret_cast<const uint8_t*>(descriptors + count);

    // Every value must lie inside the value bytes before a reader indexes them.
    for (int32_t k = 0; k < kPropertyKindCount; ++k)
    {
        const size_t elementSize = static_cast<size_t>(ElementSize(static_cast<PropertyKind>(k)));
        for (int32_t i = bounds[k]; i < bounds[k + 1]; ++i)
        {
            const uint32_t descriptor = descriptors[i];
            const size_t arraySize = (descriptor >> kArraySizeShift) & kArraySizeMask;
            // The sum is made in size_t. With 12 value bytes, three floats at offset 4 would end
            // at 16 and are refused. An array size of 0 is refused because AddNewProperty never
            // writes one.
            if (arraySize == 0 || (descriptor & kOffsetMask) + arraySize * elementSize > valueBytes)
                return false;
        }
    }

    // Members are set only after every check has passed, so no failure leaves a half-assigned
    // sheet.
    std::memcpy(m_KindBounds, bounds, sizeof(bounds));
    // The const is cast away only because the array type wants mutable pointers; the memory still
    // belongs to the caller.
    m_Names.assign_external(const_cast<int32_t*>(names), const_cast<int32_t*>(names) + count);
    m_Descriptors.assign_external(const_cast<uint32_t*>(descriptors), const_cast<uint32_t*>(descriptors) + count);
    m_Values.assign_external(const_cast<uint8_t*>(values), const_cast<uint8_t*>(values) + valueBytes);
    // Copied bytewise, since the value bytes may end at an address that is not a multiple of 4.
    // The hashes are taken as stored, not recomputed.
    std::memcpy(&m_ContentHash, values + valueBytes, sizeof(m_ContentHash));
    std::memcpy(&m_LayoutHash, values + valueBytes + sizeof(m_ContentHash), sizeof(m_LayoutHash));
    return true;
}
