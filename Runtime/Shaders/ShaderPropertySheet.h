#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"

class Matrix4x4f;
class Texture;
struct BuiltinTexEnv;

// Kinds of sheet properties, in the order their ranges follow each other.
enum class PropertyKind : int32_t
{
    Float = 0,  // float
    Vector = 1, // four floats
    Matrix = 2, // Matrix4x4f
    Texture = 3, // TexturePropertyValue
    Int = 4,    // int32
};
constexpr int32_t kPropertyKindCount = 5;

// Setter flags: the property holds a colour (stored linear in linear projects).
constexpr uint32_t kShaderPropertyColorFlag = 1u;

// The value of a texture property. Companion indices count from the first
// vector property, so they stay valid when other kinds are added.
struct TexturePropertyValue
{
    TextureID textureID;        // 0 for none
    int32_t dimension;          // of the assigned texture, 0 for none
    int32_t acceptedDimension;  // 1 accepts any
    int32_t extraValue;         // passed on with the texture
    FastPropertyName defaultName; // the default texture's name, -1 for none
    int32_t scaleOffsetIndex;   // "_ST", -1 until created
    int32_t texelSizeIndex;     // "_TexelSize"
    int32_t hdrDecodeIndex;     // "_HDR"
};
static_assert(sizeof(TexturePropertyValue) == 32, "a texture value is eight int32 fields");

// A texture property's name and its companions' names; a companion of -1 is
// derived from the name (the text plus "_ST", "_TexelSize", "_HDR").
struct TexturePropertyKey
{
    FastPropertyName name;
    FastPropertyName scaleOffsetName;
    FastPropertyName texelSizeName;
    FastPropertyName hdrDecodeName;

    TexturePropertyKey() = default;
    explicit TexturePropertyKey(FastPropertyName propertyName) : name(propertyName) {}
};

// A shader property's default texture: texture 0, the property's dimension
// and the id of the default texture's name ("white", "bump" ...).
struct TexturePropertyDefault
{
    int32_t dimension = kTexDim2D;
    FastPropertyName defaultName;
};

// A texture given by its parts rather than by a Texture.
struct ShaderTextureDescription
{
    TextureID textureID;
    int32_t dimension;
    int32_t extraValue;
    Vector4f texelSize;
    Vector4f hdrDecode;
};

// Stores the id, the dimension and the extra value in the record, reporting an
// error when a texture's dimension differs from the one the property accepts
// (the record is changed all the same).
void AssignTextureProperty(TexturePropertyValue& value, TextureID textureID, int32_t dimension, int32_t extraValue, FastPropertyName name);
// The same for a device's built-in texture slot: texture, then its
// dimension, checked against the slot's accepted one, then the extra value.
void AssignTextureProperty(BuiltinTexEnv& slot, TextureID textureID, int32_t dimension, int32_t extraValue, FastPropertyName name);

// A compact, reference-counted set of shader property values by name id and
// kind: floats, vectors, matrices, textures and ints, each one value or an
// array. The properties of one kind lie together (in creation order), values
// in one byte buffer; names are found by a linear scan of the kind's range.
// A texture property owns three companion vectors: scale and offset, texel
// size and HDR decode values.
//
// Changed by one thread at a time; shared read-only once built (a holder that
// would change a shared sheet copies it first). Reading and hashing may run
// on any thread. Values are addressed by offset: adding may move the buffer.
class ShaderPropertySheet : public ThreadSharedObject<ShaderPropertySheet>
{
public:
    // Descriptor fields of a property.
    static constexpr uint32_t kOffsetMask = 0xFFFFFu;
    static constexpr int kArraySizeShift = 20;
    static constexpr uint32_t kArraySizeMask = 0x3FFu;
    static constexpr uint32_t kGammaFlag = 1u << 30;
    static constexpr uint32_t kCompanionFlag = 1u << 31;

    explicit ShaderPropertySheet(MemoryLabel label);
    ShaderPropertySheet(const ShaderPropertySheet& other, MemoryLabel label);
    virtual ~ShaderPropertySheet();
    virtual bool HasDynamicData() const { return false; }

    // ---- lookup and creation (indices are positions in the name array; -1 none)
    int32_t FindPropertyIndex(FastPropertyName name, PropertyKind kind) const;
    // Refused with an error, answering -1, when the values would pass 1 MiB.
    int32_t AddNewProperty(FastPropertyName name, PropertyKind kind, int32_t arraySize);
    // An existing property keeps its array size.
    int32_t GetOrAddProperty(FastPropertyName name, PropertyKind kind, int32_t arraySize);
    bool HasProperty(FastPropertyName name) const;
    // The value offset of the texture property, or -1.
    int32_t FindTexture(FastPropertyName name) const;

    // ---- setters; flags bit 0 marks a colour (the mark stays)
    void SetFloat(FastPropertyName name, uint32_t flags, float value);
    void SetVector(FastPropertyName name, const Vector4f& value, uint32_t flags);
    // A new vector entry even when the name has one (per-draw sheets that are
    // rebuilt for every draw skip the search); a colour is marked and converted.
    void AppendVector(FastPropertyName name, const Vector4f& value, uint32_t flags);
    void SetVectorComponent(FastPropertyName name, int32_t component, const Vector4f& defaultValue, uint32_t flags, float value);
    void SetMatrix(FastPropertyName name, const Matrix4x4f& value);
    void SetInt(FastPropertyName name, int32_t value);
    // Up to 1023 elements, never more than an existing array holds (both
    // capped with a warning); null data writes zeros. -1 for count 0.
    int32_t SetArrayValues(FastPropertyName name, PropertyKind kind, const void* data, int32_t count);
    // A new array whose elements the caller fills; nothing for count 0 or an existing property.
    void SetArrayProperty(FastPropertyName name, PropertyKind kind, int32_t count);

    // ---- textures (results are value offsets)
    int32_t GetOrAddTexture(const TexturePropertyKey& key);
    int32_t AddTextureProperty(const TexturePropertyKey& key, const TexturePropertyDefault* defaultTexture);
    // A texture unusable in shaders counts as none.
    void SetTexture(const TexturePropertyKey& key, Texture* texture);
    void SetTextureWithScaleOffset(const TexturePropertyKey& key, Texture* texture, const Vector2f& scale, const Vector2f& offset);
    // As above with the texture's data size, not its device size, as texel size.
    void SetTextureWithScaleOffsetDataSize(const TexturePropertyKey& key, Texture* texture, const Vector2f& scale, const Vector2f& offset);
    void SetTextureScaleOffset(const TexturePropertyKey& key, const Vector2f& scale, const Vector2f& offset);
    void SetTextureFromDescription(const TexturePropertyKey& key, const ShaderTextureDescription* description);
    void SetTextureWithTexelSize(const TexturePropertyKey& key, TextureID textureID, int32_t width, int32_t height, float texelSizeX, float texelSizeY);
    // Creates no companion.
    void SetTextureFromID(FastPropertyName name, TextureID textureID, int32_t dimension, int32_t extraValue);
    // The whole record, companion indices included (restores a saved value).
    void SetTextureValue(const TexturePropertyKey& key, const TexturePropertyValue& value);

    // ---- reading: colours come back gamma-encoded in linear projects
    float GetFloat(int32_t index) const;
    Vector4f GetVector(int32_t index) const;

    // ---- whole sheet
    void CopyFrom(const ShaderPropertySheet& other);
    void CopyVectorProperty(const ShaderPropertySheet& source, int32_t sourceIndex);
    void CopyTextureProperty(const TexturePropertyKey& key, const ShaderPropertySheet& source);
    void Clear(bool keepMemory);
    void ReserveProperties(int32_t count);
    void ReserveValueBytes(size_t bytes);
    // Stores the content and layout hashes; answers the content hash.
    uint32_t ComputeHash();
    uint32_t GetContentHash() const { return m_ContentHash; }
    uint32_t GetLayoutHash() const { return m_LayoutHash; }

    // ---- flat form: bounds, names, descriptors, values, content and layout hash
    size_t GetSerializedSize() const;
    // destination holds GetSerializedSize bytes, 4-byte aligned.
    void SerializeFlat(void* destination) const;
    // Views the flat form in place (it must outlive the sheet's use; the sheet
    // is read-only then). False, with the sheet left empty, for a form whose
    // bounds or size do not agree.
    bool AssignFromFlat(const void* flat, size_t size);

    // ---- raw access for pass application and instancing
    int32_t GetPropertyCount() const { return m_KindBounds[kPropertyKindCount]; }
    int32_t GetKindBegin(PropertyKind kind) const { return m_KindBounds[static_cast<int32_t>(kind)]; }
    int32_t GetKindEnd(PropertyKind kind) const { return m_KindBounds[static_cast<int32_t>(kind) + 1]; }
    FastPropertyName GetName(int32_t index) const { return FastPropertyName(m_Names[index]); }
    uint32_t GetDescriptor(int32_t index) const { return m_Descriptors[index]; }
    int32_t GetArraySize(int32_t index) const { return static_cast<int32_t>((m_Descriptors[index] >> kArraySizeShift) & kArraySizeMask); }
    uint32_t GetValueOffset(int32_t index) const { return m_Descriptors[index] & kOffsetMask; }
    const uint8_t* GetValueData(int32_t index) const { return m_Values.data() + GetValueOffset(index); }
    const uint8_t* GetValueDataAtOffset(uint32_t valueOffset) const { return m_Values.data() + valueOffset; }
    // For filling array properties in place (the instancing batch sheets).
    uint8_t* GetValueDataForWrite(int32_t index) { return m_Values.data() + GetValueOffset(index); }
    const TexturePropertyValue& GetTextureValueAt(int32_t valueOffset) const
    {
        return *reinterpret_cast<const TexturePropertyValue*>(m_Values.data() + valueOffset);
    }
    size_t GetValueByteSize() const { return m_Values.size(); }
    uint8_t GetFlagByte() const { return m_Flag; }
    void SetFlagByte(uint8_t flag) { m_Flag = flag; }

    static int32_t ElementSize(PropertyKind kind);

private:
    template <typename T>
    T* ValueAt(uint32_t offset) { return reinterpret_cast<T*>(m_Values.data() + offset); }
    TexturePropertyValue& TextureValueAt(int32_t valueOffset) { return *ValueAt<TexturePropertyValue>(static_cast<uint32_t>(valueOffset)); }
    int32_t GetOrAddFlagged(FastPropertyName name, PropertyKind kind, uint32_t flags);
    void SetCompanion(int32_t textureOffset, const TexturePropertyKey& key, int32_t which, const Vector4f& value);
    void AssignTexture(int32_t textureOffset, const TexturePropertyKey& key, Texture* texture, bool useStoredID);
    void AssignNoTexture(int32_t textureOffset, const TexturePropertyKey& key);
    void SetScaleOffset(int32_t textureOffset, const TexturePropertyKey& key, const Vector2f& scale, const Vector2f& offset);
    void ReleaseForeignStorage();

    int32_t m_KindBounds[kPropertyKindCount + 1];
    dynamic_array<int32_t> m_Names;
    dynamic_array<uint32_t> m_Descriptors;
    dynamic_array<uint8_t> m_Values;
    uint32_t m_ContentHash;
    uint32_t m_LayoutHash;
    uint8_t m_Flag; // set at construction, copied with the sheet; the holders' business
};
