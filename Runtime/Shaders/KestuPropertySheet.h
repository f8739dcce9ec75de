#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Containers/vector_map.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"

class ShaderPropertySheet;
class Texture;

// A saved texture property: scale and offset as authored and the texture.
// Stored texture first, then scale and offset.
struct KestuTexEnv
{
    static const char* GetTypeString() { return "KestuTexEnv"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    Vector2f m_Scale = Vector2f(1.0f, 1.0f);
    Vector2f m_Offset = Vector2f(0.0f, 0.0f);
    PPtr<Texture> m_Texture;
};

// The records the saved set is written from, one per map entry, ordered by
// the text of the name rather than by its id.
struct KestuTexEnvRecord
{
    FastPropertyName name;
    float scaleX, scaleY, offsetX, offsetY;
    InstanceID texture;
};
static_assert(sizeof(KestuTexEnvRecord) == 24, "a texture record is six 32-bit words");

struct KestuFloatRecord
{
    FastPropertyName name;
    float value;
};
static_assert(sizeof(KestuFloatRecord) == 8, "a float record is two 32-bit words");

struct KestuColorRecord
{
    FastPropertyName name;
    ColorRGBAf value;
};
static_assert(sizeof(KestuColorRecord) == 20, "a colour record is five 32-bit words");

// The property values a material was saved with, by name id: textures with
// scale and offset, floats and colours. Colours are kept as authored (gamma);
// the sheet a material renders with holds them converted where its shader
// marks them. Matrices, vectors set from code and integers have no place
// here. Main thread.
class KestuPropertySheet
{
public:
    using TexEnvMap = vector_map<FastPropertyName, KestuTexEnv>;
    using FloatMap = vector_map<FastPropertyName, float>;
    using ColorMap = vector_map<FastPropertyName, ColorRGBAf>;

    static const char* GetTypeString() { return "KestuPropertySheet"; }
    // Record version of the stored form; 2 and older key their pairs by a
    // "FastPropertyName" record holding the name.
    static constexpr int kVersion = 3;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    explicit KestuPropertySheet(MemoryLabel label = kMemMaterial) : m_TexEnvs(label), m_Floats(label), m_Colors(label) {}

    // Writes the saved floats, colours and texture environments into the
    // properties of the same name and kind the sheet already has; other
    // saved entries are left without effect. Textures are dereferenced (and
    // may load).
    void ApplyToSheet(ShaderPropertySheet& sheet) const;
    // Saves every float, non-companion vector and texture of the sheet that
    // this set lacks: values read back gamma-encoded, textures without a
    // texture and with the scale and offset of their "_ST" companion. True
    // when anything was added.
    bool AddMissingFromSheet(const ShaderPropertySheet& sheet);
    // Takes every entry of the other set whose name this one lacks.
    void AddMissingFrom(const KestuPropertySheet& other);

    // One record per entry, in ascending byte order of the name texts.
    void GetSortedTexEnvs(dynamic_array<KestuTexEnvRecord>& records) const;
    void GetSortedFloats(dynamic_array<KestuFloatRecord>& records) const;
    void GetSortedColors(dynamic_array<KestuColorRecord>& records) const;

    // Find-or-create by name: a new texture environment is the default one, a
    // new float 0, a new colour zeros.
    KestuTexEnv& GetOrAddTexEnv(FastPropertyName name) { return m_TexEnvs[name]; }
    float& GetOrAddFloat(FastPropertyName name) { return m_Floats[name]; }
    ColorRGBAf& GetOrAddColor(FastPropertyName name) { return m_Colors.insert({name, ColorRGBAf(0, 0, 0, 0)}).first->second; }

    void Clear()
    {
        m_TexEnvs.clear();
        m_Floats.clear();
        m_Colors.clear();
    }

    TexEnvMap m_TexEnvs;
    FloatMap m_Floats;
    ColorMap m_Colors;
};
