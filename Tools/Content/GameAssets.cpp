/*
 * Fills the shared assets file with meshes, textures, materials and sound clips, each numbered by
 * its position in its kind's table. Because the number follows from the table alone,
 * GameAssetLocalIdentifier can answer for an asset that has not been written yet, and materials
 * use it to point at their images. The functions that write and the lookup must therefore walk the
 * same tables in the same order. Sound data takes a second path: each bank is appended to a
 * resource file, and its clip records only where the bank lies.
 */
#include "Tools/Content/GameAssets.h"

#include <cstring>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/Content/BuiltinExtraWriter.h"
#include "Tools/Content/GameImages.h"
#include "Tools/Content/GameMeshes.h"
#include "Tools/Content/GameSounds.h"
#include "Tools/Content/MadeObjects.h"
#include "Tools/Content/MeshWriter.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
constexpr ColorRGBAf kIconTint = {0.6f, 0.88f, 1.0f, 1.0f};

// Colours as authored (gamma). Three rock tints for the random material of
// the pieces; the glowing ones are bright enough for the bloom to catch.
const std::vector<GameMaterial> kGameMaterials = {
    {"ShipBody", kLitShaderExtraFileID, {0.78f, 0.82f, 0.9f, 1.0f}, nullptr},
    {"ShipTrim", kLitShaderExtraFileID, {1.0f, 0.45f, 0.15f, 1.0f}, nullptr},
    {"RockGrey", kLitShaderExtraFileID, {0.56f, 0.53f, 0.5f, 1.0f}, nullptr},
    {"RockRust", kLitShaderExtraFileID, {0.62f, 0.4f, 0.28f, 1.0f}, nullptr},
    {"RockSlate", kLitShaderExtraFileID, {0.4f, 0.48f, 0.6f, 1.0f}, nullptr},
    {"SaucerHull", kLitShaderExtraFileID, {0.6f, 0.32f, 0.8f, 1.0f}, nullptr},
    {"PowerUpShell", kLitShaderExtraFileID, {0.3f, 0.7f, 1.0f, 1.0f}, nullptr},
    {"BulletGlow", kUnlitColorShaderExtraFileID, {1.0f, 0.92f, 0.45f, 1.0f}, nullptr},
    {"EnemyShotGlow", kUnlitColorShaderExtraFileID, {1.0f, 0.3f, 0.3f, 1.0f}, nullptr},
    {"GemGlow", kUnlitColorShaderExtraFileID, {0.35f, 1.0f, 0.6f, 1.0f}, nullptr},
    {"StarWhite", kUnlitColorShaderExtraFileID, {1.0f, 1.0f, 1.0f, 1.0f}, nullptr},
    {"MarkerRed", kUnlitColorShaderExtraFileID, {1.0f, 0.35f, 0.2f, 1.0f}, nullptr},
    {"ShieldBlue", kUnlitColorShaderExtraFileID, {0.35f, 0.6f, 1.0f, 1.0f}, nullptr},
    {"SparkAdditive", kAdditiveParticleShaderExtraFileID, {1.0f, 1.0f, 1.0f, 1.0f}, "ParticleDot"},
    // The power-up kinds' glyphs, in the scripts' kind order, alpha blended
    // in one light tint (meshes without colours read white).
    {"IconShield", kUIDefaultShaderExtraFileID, kIconTint, "IconShield"},
    {"IconBurst", kUIDefaultShaderExtraFileID, kIconTint, "IconBurst"},
    {"IconEightWay", kUIDefaultShaderExtraFileID, kIconTint, "IconEightWay"},
    {"IconTriple", kUIDefaultShaderExtraFileID, kIconTint, "IconTriple"},
    {"IconMagnet", kUIDefaultShaderExtraFileID, kIconTint, "IconMagnet"},
    {"IconExtraLife", kUIDefaultShaderExtraFileID, kIconTint, "IconExtraLife"},
};

// Linear search that turns a position into an identifier: "RockGrey" is third among the materials,
// so it gets 1100 + 2 = 1102. With a repeated name the first entry wins. The first identifiers of
// neighbouring kinds lie 100 apart, so a table with more than 100 entries would run into the next
// kind's range.
template <class Names, class NameOf>
int64_t IndexedIdentifier(const Names& names, NameOf nameOf, const std::string& name, int64_t first)
{
    for (size_t i = 0; i < names.size(); ++i)
        if (nameOf(names[i]) == name)
            return first + static_cast<int64_t>(i);
    return 0;
}

// Draws every image just to read its name, which is why the caller holds on to the result.
std::vector<std::string> ImageNames()
{
    std::vector<std::string> names;
    for (const GameImage& image : MakeGameImages())
        names.push_back(image.name);
    return names;
}

std::vector<std::string> SoundNames(const std::vector<GameSound>& sounds)
{
    std::vector<std::string> names;
    for (const GameSound& sound : sounds)
        names.push_back(sound.bank.name);
    return names;
}

// Lets tables that are plain lists of names share the search with tables of structs.
std::string Same(const std::string& name) { return name; }

// Images are small: kept in the file, clamped, bilinear, without mips.
void AddImages(SerializedFileWriter& writer, MadeObjects& made)
{
    // Counts up in the order of MakeGameImages, the order the lookup uses: "ParticleDot" is 1200
    // and "IconShield" 1203.
    int64_t pathID = kFirstGameImageLocalIdentifier;
    for (const GameImage& image : MakeGameImages())
    {
        Texture2D* texture = CreateImageTexture(image);
        made.Keep(texture);
        writer.AddObject(pathID++, *texture);
    }
}

void AddMeshes(SerializedFileWriter& writer, MadeObjects& made)
{
    int64_t pathID = kFirstGameMeshLocalIdentifier;
    for (const std::string& name : GameMeshNames())
    {
        // The mesh is made first and then filled by name; made keeps it alive while the writer
        // refers to it.
        Mesh& mesh = static_cast<Mesh&>(*made.Make(Mesh::GetTypeRecordStatic(), false));
        BuildGameMesh(name, mesh);
        AddMesh(writer, pathID++, mesh, 0);
    }
}

// Shaders are stand-ins mapped into the extra built-in resources; the
// saved properties carry what the shaders read, as a saved material would.
void AddMaterials(SerializedFileWriter& writer, MadeObjects& made)
{
    const int32_t extraFile = writer.AddExternalReference(kBuiltinExtraResourcesPath);
    int64_t pathID = kFirstGameMaterialLocalIdentifier;
    for (const GameMaterial& entry : kGameMaterials)
    {
        Shader& shader = static_cast<Shader&>(*made.Make(Shader::GetTypeRecordStatic(), false));
        writer.MapReference(shader.GetInstanceID(), extraFile, entry.shaderExtraFileID);
        Material& material = static_cast<Material&>(*made.Make(Material::GetTypeRecordStatic()));
        material.SetName(entry.name);
        material.SetShader(&shader);
        KestuPropertySheet& saved = material.GetSavedProperties();
        saved.m_Colors[FastPropertyName::FromName("_Color")] = entry.color;
        if (entry.image != nullptr)
        {
            // The image is in this file: a stand-in mapped to its identifier.
            Object& image = *made.Make(Texture2D::GetTypeRecordStatic(), false);
            // File index 0 is the file being written. The identifier comes from the image's name,
            // so this does not depend on the textures having been added already. A name that no
            // image has would map to identifier 0, so each image named in the table must exist in
            // MakeGameImages.
            writer.MapReference(image.GetInstanceID(), 0, GameAssetLocalIdentifier(GameAssetKind::kTexture, entry.image));
            saved.m_TexEnvs[FastPropertyName::FromName("_MainTex")].m_Texture = PPtr<Texture>(image.GetInstanceID());
        }
        writer.AddObject(pathID++, material);
    }
}

// Stops at the first sound that fails, leaving its reason in error. Clips added before it stay
// with the writer and their banks stay in the resource file, so a false return means the output is
// incomplete.
bool AddClips(SerializedFileWriter& writer, MadeObjects& made, const std::vector<GameSound>& sounds, int64_t firstPathID,
              const std::string& resourcePath, const std::string& resourceName, std::string& error)
{
    int64_t pathID = firstPathID;
    for (const GameSound& sound : sounds)
    {
        AudioClip* clip = AddSoundClip(writer, made, sound, pathID++, resourcePath, resourceName, error);
        if (clip == nullptr)
            return false;
    }
    return true;
}
}

const std::vector<GameMaterial>& GameMaterials() { return kGameMaterials; }

// Finds the name in the kind's table and adds the position to the kind's first identifier. The
// texture and sound name lists are built on the first request for their kind and kept for the life
// of the process, so later requests cost only a search.
int64_t GameAssetLocalIdentifier(GameAssetKind kind, const std::string& name)
{
    switch (kind)
    {
    case GameAssetKind::kMesh:
        return IndexedIdentifier(GameMeshNames(), Same, name, kFirstGameMeshLocalIdentifier);
    case GameAssetKind::kMaterial:
        return IndexedIdentifier(kGameMaterials, [](const GameMaterial& m) { return std::string(m.name); }, name, kFirstGameMaterialLocalIdentifier);
    // The names come from the made images and sounds, whose drawing and
    // synthesis is the dearest part of a content build; a build asks for
    // about 150 identifiers, so each list is made once.
    case GameAssetKind::kTexture:
    {
        static const std::vector<std::string> names = ImageNames();
        return IndexedIdentifier(names, Same, name, kFirstGameImageLocalIdentifier);
    }
    case GameAssetKind::kEffect:
    {
        static const std::vector<std::string> names = SoundNames(MakeGameEffects());
        return IndexedIdentifier(names, Same, name, kFirstGameEffectLocalIdentifier);
    }
    case GameAssetKind::kMusic:
    {
        // The level count must match the one AddGameClips passes, or the numbers given here and
        // the clips written there could part ways.
        static const std::vector<std::string> names = SoundNames(MakeGameMusic(kGameLevelCount));
        return IndexedIdentifier(names, Same, name, kFirstGameMusicLocalIdentifier);
    }
    }
    return 0;
}

AudioClip* AddSoundClip(SerializedFileWriter& writer, MadeObjects& made, const GameSound& sound, int64_t pathID, const std::string& resourcePath,
                        const std::string& resourceName, std::string& error)
{
    // The bank holds this one sound, which is why the clip's subsound index below is 0.
    const std::vector<uint8_t> bank = SoundBankWriter::WriteSoundBank({sound.bank});
    StreamedResource resource;
    // An empty bank ends the test before the append, so nothing is added to the resource file for
    // it. On success the offset and size describe where this bank landed.
    if (bank.empty() || !SoundBankWriter::AppendToResourceFile(resourcePath, bank, resource.m_Offset, resource.m_Size))
    {
        error = "cannot write the sound bank of " + sound.bank.name + " into " + resourcePath;
        return nullptr;
    }
    // The clip stores the name the player will look up, not the path the bank was written to
    // during the build.
    resource.m_Source = resourceName.c_str();
    AudioClip& clip = static_cast<AudioClip&>(*made.Make(AudioClip::GetTypeRecordStatic()));
    clip.SetName(sound.bank.name.c_str());
    clip.m_Frequency = sound.bank.signal.frequency;
    clip.m_Channels = sound.bank.signal.channels;
    clip.m_BitsPerSample = 16;
    // Length in seconds: 66150 frames at 44100 per second give 1.5. The casts keep the division
    // from dropping the fraction.
    clip.m_Length = static_cast<float>(sound.bank.signal.frames()) / static_cast<float>(sound.bank.signal.frequency);
    clip.m_LoadType = sound.loadType;
    clip.m_CompressionFormat = sound.compressionFormat;
    clip.m_PreloadAudioData = sound.preload;
    clip.m_SubsoundIndex = 0;
    clip.m_Resource = resource;
    writer.AddObject(pathID, clip);
    return &clip;
}

// Effects go first and music follows only if they all succeeded, so error keeps the first failure.
bool AddGameClips(SerializedFileWriter& writer, MadeObjects& made, const std::string& resourcePath, const std::string& resourceName,
                  std::string& error)
{
    return AddClips(writer, made, MakeGameEffects(), kFirstGameEffectLocalIdentifier, resourcePath, resourceName, error) &&
           AddClips(writer, made, MakeGameMusic(kGameLevelCount), kFirstGameMusicLocalIdentifier, resourcePath, resourceName, error);
}

Texture2D* CreateImageTexture(const GameImage& image)
{
    Texture2D* texture = CreateTexture2DObject(kMemBaseObject, 32);
    texture->SetName(image.name.c_str());
    // Allocates the pixel storage, so it has to come before the copy.
    texture->InitTexture(image.width, image.height, kTexFormatRGBA32, 0, 1, -1);
    // The byte count comes from the image, not the texture, so pixels must hold exactly width *
    // height entries: a 32 by 32 image copies 1024 pixels of 4 bytes, 4096 in all.
    std::memcpy(texture->GetTextureData()->GetData(), image.pixels.data(), image.pixels.size() * sizeof(ColorRGBA32));
    texture->SetWrapMode(kTexWrapClamp);
    texture->SetFilterMode(kTexFilterBilinear);
    // Set last, once the pixels have been copied in.
    texture->SetIsReadable(false);
    return texture;
}

void AddGameMeshesMaterialsAndImages(SerializedFileWriter& writer, MadeObjects& made)
{
    AddMeshes(writer, made);
    AddImages(writer, made);
    AddMaterials(writer, made);
}
