/*
 * Tests script textures, sprites and meshes against real native objects, with a recording graphics
 * device in place of a real one. Methods are mostly invoked by name through Call; the mesh getter
 * is called directly. The fixture installs the device before any asset exists and destroys the
 * assets it owns before taking the device away.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Builtin/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/RenderingObjects.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Tests/Runtime/Scripting/Bindings/BindingTestSupport.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

using namespace KestuEngine;

namespace
{
class ScriptAssetsOnTheEngine : public BindingTest
{
protected:
    ScriptAssetsOnTheEngine() { SetGfxDevice(&device); }
    ~ScriptAssetsOnTheEngine() override
    {
        // Goes from newest to oldest and looks each object up by ID, so one that is already gone
        // is skipped. The device is still installed here because destroying a texture or mesh may
        // need it.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::IDToPointer(*it))
                Object::DestroyObjectImmediately(object);
        SetGfxDevice(nullptr);
    }
    template <class T>
    T& MakeAsset(const char* name)
    {
        T* object = NewTestObject<T>();
        object->Reset();
        object->SetName(name);
        Own(*object);
        return *object;
    }
    // Destroyed with the test.
    void Own(Object& object) { m_Objects.push_back(object.GetInstanceID()); }
    // The argument count helps pick the overload, and self is null for a static method.
    static VurdelObject* Call(VurdelClass* klass, const char* name, int32_t count, void* self, std::vector<void*> arguments)
    {
        return vurdel::Invoke(LibraryMethod(klass, name, count), self, arguments.data());
    }
    static int32_t IntOf(VurdelObject* boxed) { return vurdel::UnboxValue<int32_t>(boxed, vurdel_object_get_class(boxed)); }

    RecordingGfxDevice device;

private:
    // IDs are kept and not pointers, because a pointer would dangle if a test destroyed the object
    // first.
    std::vector<InstanceID> m_Objects;
};

TEST_F(ScriptAssetsOnTheEngine, ANewTextureIsThirtyTwoBitColourAtTheSizeAsked)
{
    // This only allocates the managed object; the native texture is there once the constructor
    // below has run.
    VurdelObject* texture = vurdel::NewObject(vurdel::ClassOf<Texture2D_t>());
    int32_t width = 32, height = 32;
    Call(vurdel::ClassOf<Texture2D_t>(), ".ctor", 2, texture, {&width, &height});
    auto* native = NativeOf<Texture2D>(texture);
    ASSERT_NE(native, nullptr);
    // The script constructor made this texture, not MakeAsset, so it has to be handed over for
    // destruction by hand.
    Own(*native);
    EXPECT_EQ(native->GetTextureFormat(), 4);
    EXPECT_EQ(IntOf(Call(vurdel::ClassOf<Texture_t>(), "get_width", 0, texture, {})), 32);
    EXPECT_EQ(IntOf(Call(vurdel::ClassOf<Texture_t>(), "get_height", 0, texture, {})), 32);
}

TEST_F(ScriptAssetsOnTheEngine, TheWhiteTextureIsOneObject)
{
    // The white texture is one of the built-in ones, so they must be created before the getter is
    // called.
    CreateBuiltinTextures();
    VurdelObject* first = Call(vurdel::ClassOf<Texture2D_t>(), "get_whiteTexture", 0, nullptr, {});
    VurdelObject* second = Call(vurdel::ClassOf<Texture2D_t>(), "get_whiteTexture", 0, nullptr, {});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
}

TEST_F(ScriptAssetsOnTheEngine, SamplingAnUnreadableTextureRaisesNamingIt)
{
    Texture2D& texture = MakeAsset<Texture2D>("Stone");
    // The texture gets real 4 by 4 storage, which leaves the readable flag as the reason for the
    // exception.
    ASSERT_TRUE(texture.InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1));
    texture.SetIsReadable(false);
    float u = 0.5f, v = 0.5f;
    const CaughtScriptingException caught =
        CatchScriptingException([&] { Call(vurdel::ClassOf<Texture2D_t>(), "GetPixelBilinear", 2, Wrap(texture), {&u, &v}); });
    EXPECT_EQ(caught.className, "KestuEngine.KestuException");
    EXPECT_EQ(caught.message,
              "Texture 'Stone' is not readable, the texture memory can not be accessed from scripts. You can make the texture readable in the Texture "
              "Import Settings.");
}

TEST_F(ScriptAssetsOnTheEngine, ASpritesMinimumSizeIsItsBordersSums)
{
    Sprite& sprite = MakeAsset<Sprite>("Leaf");
    // Opposite borders add up: x and z give 1 + 3 = 4 for the width, y and w give 2 + 4 = 6 for
    // the height.
    sprite.m_Border = Vector4f(1, 2, 3, 4);
    VurdelObject* managed = Wrap(sprite);
    // DataUtility is looked up in the same image that holds the sprite's managed class.
    VurdelClass* utility = vurdel_class_from_name(vurdel_object_get_class(managed)->image, "KestuEngine.Sprites", "DataUtility");
    VurdelObject* boxed = Call(utility, "GetMinSize", 1, nullptr, {managed});
    const auto* size = static_cast<const Vector2_t*>(vurdel_object_unbox(boxed));
    EXPECT_EQ(size->x, 4.0f);
    EXPECT_EQ(size->y, 6.0f);
}

TEST_F(ScriptAssetsOnTheEngine, AnUnreadableMeshsVerticesAreLoggedAndEmpty)
{
    Mesh& rock = MakeAsset<Mesh>("Rock");
    rock.SetIsReadable(false);
    // Drops anything logged during set-up, so the count covers the getter alone.
    log.Clear();
    VurdelArray* vertices = Mesh_get_vertices(static_cast<Mesh_t*>(Wrap(rock)));
    EXPECT_EQ(vurdel_array_length(vertices), 0u);
    EXPECT_EQ(log.CountContaining("Not allowed to access vertices on mesh 'Rock' (isReadable is false; Read/Write must be enabled in import settings)"), 1u);

    // Readable but without positions: empty, and nothing logged.
    Mesh& empty = MakeAsset<Mesh>("Empty");
    // Without this the message about "Rock" would still be in the log and be counted below.
    log.Clear();
    EXPECT_EQ(vurdel_array_length(Mesh_get_vertices(static_cast<Mesh_t*>(Wrap(empty)))), 0u);
    EXPECT_EQ(log.CountContaining("Not allowed"), 0u);
}
}
