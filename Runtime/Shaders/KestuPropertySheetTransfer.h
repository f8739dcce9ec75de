#pragma once
// The stored form of the saved properties, for the sources that run it: three
// "map"s of ("first" the name text, "second" the value) pairs, each written in
// name order whatever the ids, read back into the id-ordered maps (a name
// stored twice keeps its first value).
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Shaders/KestuPropertySheet.h"
#include "Runtime/Shaders/Serialized/SerializedShaderTraits.h"

template <class TransferFunction>
void KestuTexEnv::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Texture, "m_Texture");
    transfer.Transfer(m_Scale, "m_Scale");
    transfer.Transfer(m_Offset, "m_Offset");
}

// One stored pair; the key is stored as its name text.
template <class Value>
struct KestuSavedPair
{
    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferPropertyName(transfer, first, "first");
        transfer.Transfer(second, "second");
    }

    FastPropertyName first;
    Value second{};
};

// The key of the older layout: a record with one "name" string. Only a name
// actually read changes the key.
struct KestuLegacyPropertyName
{
    static const char* GetTypeString() { return "FastPropertyName"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        read = transfer.DidReadLastField();
    }

    core::string name;
    bool read = false;
};

template <class Value>
struct KestuLegacySavedPair
{
    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        KestuLegacyPropertyName key;
        if constexpr (!TransferFunction::IsReading())
            key.name = first.GetName();
        transfer.Transfer(key, "first");
        if constexpr (TransferFunction::IsReading())
        {
            if (key.read)
                first.Init(key.name.c_str());
        }
        transfer.Transfer(second, "second");
    }

    FastPropertyName first;
    Value second{};
};

// Default texture environments of the read temporaries; floats start at 0
// and colours at zeros through value-initialisation.
namespace KestuSavedPropertiesDetail
{
// Reads one map: absent from the data, the map keeps its contents; present,
// it is replaced by the stored pairs in order, a repeated name keeping its
// first value.
template <template <class> class Pair, class Map, class TransferFunction>
void ReadSavedMap(TransferFunction& transfer, Map& map, const char* name)
{
    using Value = typename Map::value_type::second_type;
    ShaderStoredMap<Pair<Value>> stored;
    transfer.Transfer(stored, name);
    if (!transfer.DidReadLastField())
        return;
    map.clear();
    map.reserve(stored.pairs.size());
    for (const Pair<Value>& pair : stored.pairs)
        map.insert({pair.first, pair.second});
}

template <class Value, class Record, class Fill, class TransferFunction>
void WriteSavedMap(TransferFunction& transfer, const dynamic_array<Record>& records, Fill fill, const char* name)
{
    ShaderStoredMap<KestuSavedPair<Value>> stored;
    stored.pairs.resize(records.size());
    for (size_t i = 0; i < records.size(); ++i)
    {
        stored.pairs[i].first = records[i].name;
        fill(records[i], stored.pairs[i].second);
    }
    transfer.Transfer(stored, name);
}
}

template <class TransferFunction>
void KestuPropertySheet::Transfer(TransferFunction& transfer)
{
    using namespace KestuSavedPropertiesDetail;
    transfer.SetVersion(kVersion);
    if constexpr (TransferFunction::IsRemapReferenceTransfer())
    {
        for (auto& entry : m_TexEnvs)
            transfer.Transfer(entry.second.m_Texture, "m_Texture");
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        dynamic_array<KestuTexEnvRecord> texEnvs(kMemTempAlloc);
        GetSortedTexEnvs(texEnvs);
        WriteSavedMap<KestuTexEnv>(transfer, texEnvs, [](const KestuTexEnvRecord& r, KestuTexEnv& env) {
            env.m_Scale = Vector2f(r.scaleX, r.scaleY);
            env.m_Offset = Vector2f(r.offsetX, r.offsetY);
            env.m_Texture.SetInstanceID(r.texture);
        }, "m_TexEnvs");
        dynamic_array<KestuFloatRecord> floats(kMemTempAlloc);
        GetSortedFloats(floats);
        WriteSavedMap<float>(transfer, floats, [](const KestuFloatRecord& r, float& value) { value = r.value; }, "m_Floats");
        dynamic_array<KestuColorRecord> colors(kMemTempAlloc);
        GetSortedColors(colors);
        WriteSavedMap<ColorRGBAf>(transfer, colors, [](const KestuColorRecord& r, ColorRGBAf& value) { value = r.value; }, "m_Colors");
    }
    else if constexpr (TransferFunction::IsReading())
    {
        if (transfer.StoredVersionAtMost(2))
        {
            ReadSavedMap<KestuLegacySavedPair>(transfer, m_TexEnvs, "m_TexEnvs");
            ReadSavedMap<KestuLegacySavedPair>(transfer, m_Floats, "m_Floats");
            ReadSavedMap<KestuLegacySavedPair>(transfer, m_Colors, "m_Colors");
        }
        else
        {
            ReadSavedMap<KestuSavedPair>(transfer, m_TexEnvs, "m_TexEnvs");
            ReadSavedMap<KestuSavedPair>(transfer, m_Floats, "m_Floats");
            ReadSavedMap<KestuSavedPair>(transfer, m_Colors, "m_Colors");
        }
    }
    else
    {
        // The type-tree build: the shape only.
        ShaderStoredMap<KestuSavedPair<KestuTexEnv>> texEnvs;
        ShaderStoredMap<KestuSavedPair<float>> floats;
        ShaderStoredMap<KestuSavedPair<ColorRGBAf>> colors;
        transfer.Transfer(texEnvs, "m_TexEnvs");
        transfer.Transfer(floats, "m_Floats");
        transfer.Transfer(colors, "m_Colors");
    }
}
