/*
 * Loads the meshes, images, materials and sounds of the shared assets and compares them with the
 * tables and generators they are written from. The fixture writes the built-in, extra and shared
 * files before a test body runs, and Load turns a kind and a name into a local identifier and then
 * into an object. Materials need the extra file too, since their shaders are looked up there. The
 * expected values are mostly generated again in the test, so a new mesh or image is covered
 * without a change here.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Tools/Content/ContentWriterTest.h"
#include "Tools/Content/BuiltinExtraWriter.h"
#include "Tools/Content/GameAssets.h"
#include "Tools/Content/GameImages.h"
#include "Tools/Content/GameMeshes.h"
#include "Tools/Content/GameSounds.h"
#include "Tools/Content/PlayerDataWriter.h"

namespace
{
// The shared assets beside the extra built-in resources their materials'
// shaders live in, read back as the player reads them.
class GameAssets : public ContentWriterTest
{
protected:
    // The base set-up comes first because it prepares the folder and the device that the writers
    // and the loading rely on.
    void SetUp() override
    {
        ContentWriterTest::SetUp();
        // No slots are asked for, so the null answer is ignored; the call is made for the resource
        // files it writes and registers.
        WriteDataWithManagers({});
        std::string error;
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against shared
        // assets that were not written.
        ASSERT_TRUE(WriteSharedAssets(FullPath(kSharedAssetsFileName), error)) << error;
    }
    // The dynamic_cast gives null for an object of another type, so the callers' null checks catch
    // both a missing object and one stored under the wrong kind. An identifier of 0, which means
    // an unknown name, is reported here first.
    template <class T>
    T* Load(GameAssetKind kind, const std::string& name)
    {
        const int64_t pathID = GameAssetLocalIdentifier(kind, name);
        EXPECT_NE(pathID, 0) << name;
        return dynamic_cast<T*>(PPtr<Object>(GetPersistentManager().GetInstanceIDForPath(kSharedAssetsFileName, pathID)).Get());
    }
};

TEST_F(GameAssets, EveryMeshAndImageLoadsUnderItsName)
{
    for (const std::string& name : GameMeshNames())
    {
        Mesh* mesh = Load<Mesh>(GameAssetKind::kMesh, name);
        ASSERT_NE(mesh, nullptr) << name;
        EXPECT_EQ(mesh->GetName(), name);
        // The geometry is made again from the name and its positions are counted, so no vertex
        // totals are kept in this test.
        EXPECT_EQ(mesh->GetVertexCount(), static_cast<int>(GameMeshGeometry(name).positions.size())) << name;
    }
    for (const GameImage& image : MakeGameImages())
    {
        Texture2D* texture = Load<Texture2D>(GameAssetKind::kTexture, image.name);
        ASSERT_NE(texture, nullptr) << image.name;
        EXPECT_EQ(texture->GetName(), image.name);
        EXPECT_EQ(texture->GetDataWidth(), image.width) << image.name;
        EXPECT_EQ(texture->GetDataHeight(), image.height) << image.name;
    }
}

// No game material falls back to the error shader: each names its shader
// in the extra file, with the colour (and image) it was given.
TEST_F(GameAssets, EveryMaterialDrawsWithItsShaderColourAndImage)
{
    struct Shaded
    {
        int64_t fileID;
        const char* shader;
    };
    // Pairs the shader IDs used by the material table with the names the loaded shaders must have.
    // A material that uses a further shader needs a row here, or the check on expected below
    // fails.
    const Shaded shaders[] = {{kLitShaderExtraFileID, "Kestu/Lit"},
                              {kUnlitColorShaderExtraFileID, "Unlit/Color"},
                              {kAdditiveParticleShaderExtraFileID, "Particles/Additive"},
                              {kUIDefaultShaderExtraFileID, "UI/Default"}};
    for (const GameMaterial& entry : GameMaterials())
    {
        SCOPED_TRACE(entry.name);
        Material* material = Load<Material>(GameAssetKind::kMaterial, entry.name);
        ASSERT_NE(material, nullptr);
        EXPECT_STREQ(material->GetName(), entry.name);
        ASSERT_NE(material->GetShaderInstanceID(), kInstanceIDNone);
        // Both sides are instance IDs: the material's own reference must lead to the same object
        // as a lookup by path and file ID.
        EXPECT_EQ(material->GetShaderInstanceID(), GetPersistentManager().GetInstanceIDForPath(kBuiltinExtraResourcesPath, entry.shaderExtraFileID));
        const char* expected = nullptr;
        for (const Shaded& s : shaders)
            if (s.fileID == entry.shaderExtraFileID)
                expected = s.shader;
        ASSERT_NE(expected, nullptr) << "a shader the game's materials do not use";
        EXPECT_STREQ(PPtr<Shader>(material->GetShaderInstanceID())->GetName(), expected);
        const auto& colors = material->GetSavedProperties().m_Colors;
        const auto color = colors.find(FastPropertyName::FromName("_Color"));
        // The iterator is asserted before it is followed. A material without a "_Color" entry
        // fails here even if its shader would supply a default.
        ASSERT_NE(color, colors.end());
        EXPECT_EQ(color->second, entry.color);
        const auto& textures = material->GetSavedProperties().m_TexEnvs;
        const auto texture = textures.find(FastPropertyName::FromName("_MainTex"));
        // A material without an image must have no "_MainTex" entry at all; an entry with an empty
        // texture would fail.
        if (entry.image == nullptr)
            EXPECT_EQ(texture, textures.end());
        else
        {
            ASSERT_NE(texture, textures.end());
            Texture* image = texture->second.m_Texture.Get();
            ASSERT_NE(image, nullptr);
            EXPECT_STREQ(image->GetName(), entry.image);
        }
    }
}

// The sound player's clips are decoded at load, the music streamed; every
// level has its loop.
TEST_F(GameAssets, TheEffectsAndEveryLevelsMusicAreClips)
{
    for (const GameSound& effect : MakeGameEffects())
    {
        AudioClip* clip = Load<AudioClip>(GameAssetKind::kEffect, effect.bank.name);
        ASSERT_NE(clip, nullptr) << effect.bank.name;
        EXPECT_EQ(clip->GetName(), effect.bank.name);
        // Load type 0 is decoding at load, 2 is streaming from the file.
        EXPECT_EQ(clip->m_LoadType, 0) << effect.bank.name;
    }
    const std::vector<GameSound> music = MakeGameMusic(kGameLevelCount);
    // The generator is given the number of levels and returns one loop more, the menu's.
    ASSERT_EQ(music.size(), static_cast<size_t>(kGameLevelCount) + 1) << "the menu's loop and one per level";
    for (const GameSound& loop : music)
    {
        AudioClip* clip = Load<AudioClip>(GameAssetKind::kMusic, loop.bank.name);
        ASSERT_NE(clip, nullptr) << loop.bank.name;
        EXPECT_EQ(clip->m_LoadType, 2) << loop.bank.name;
    }
}

TEST_F(GameAssets, ANameOfAnotherKindHasNoIdentifier)
{
    // The lookup goes by kind and name together. "ParticleDot" is an image and "Ship" a mesh, so
    // asking for them as the other kind gives 0, the same answer as for an empty name.
    EXPECT_EQ(GameAssetLocalIdentifier(GameAssetKind::kMesh, "ParticleDot"), 0);
    EXPECT_EQ(GameAssetLocalIdentifier(GameAssetKind::kTexture, "Ship"), 0);
    EXPECT_EQ(GameAssetLocalIdentifier(GameAssetKind::kMaterial, ""), 0);
    EXPECT_EQ(GameAssetLocalIdentifier(GameAssetKind::kMusic, "Click"), 0);
}

TEST_F(GameAssets, TheSharedAssetsAreTheSameBytesEveryTime)
{
    std::string error;
    ASSERT_TRUE(WriteSharedAssets(FullPath("a.assets"), error)) << error;
    // The second write goes to the same path, so the first bytes have to be in memory before it
    // runs. The resource file beside the assets is compared as well, because a difference there
    // would not have to show in the main file.
    const std::vector<uint8_t> first = ReadFileBytes(FullPath("a.assets"));
    const std::vector<uint8_t> firstResource = ReadFileBytes(FullPath("a.assets.resS"));
    ASSERT_TRUE(WriteSharedAssets(FullPath("a.assets"), error)) << error;
    EXPECT_EQ(ReadFileBytes(FullPath("a.assets")), first);
    EXPECT_EQ(ReadFileBytes(FullPath("a.assets.resS")), firstResource);
}
}
