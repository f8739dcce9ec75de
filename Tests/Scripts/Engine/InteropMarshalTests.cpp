/*
 * Checks how managed structures are turned into native memory and back. Two structures are
 * declared to the runtime with VURDEL_CLASS, and the others come from the engine's own script
 * types. InteropToNative fills a native buffer, InteropFromNative reads it into a managed value,
 * and InteropCleanup ends the buffer's use by releasing what the first one put there. The cases
 * cover a class that is refused for its reference fields, one whose strings become C strings, and
 * one of plain floats.
 */
#include <cstring>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/InteropMarshal.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/ScriptValueTypes.h"
#include "Tests/Scripts/Engine/ScriptEngineTest.h"

using namespace KestuEngine;

namespace InteropTests
{
// Shapes of engine structures that later script families declare for real.
struct HitInfo_t
{
    // The error message names the field that comes first, so it speaks of target and not of
    // camera.
    VurdelObject* target;
    VurdelObject* camera;
};

struct SkeletonBone_t
{
    VurdelString* name;
    VurdelString* parentName;
    Vector3_t position;
    Quaternion_t rotation;
    Vector3_t scale;
};

// The native form the conversions must produce, laid out by hand.
struct NativeSkeletonBone
{
    // Two pointers and then ten floats, with no padding between them: 16 + 40 = 56 bytes where
    // pointers have 8. The case compares this size with what the runtime computes, so a change to
    // SkeletonBone_t has to be made here too.
    char* name;
    char* parentName;
    float position[3];
    float rotation[4];
    float scale[3];
};

VURDEL_CLASS(HitInfo_t, "KestuEngine.InteropTests.dll", "public struct KestuEngine.InteropTests.HitInfo")
{
    VURDEL_FIELD("public object target", target);
    VURDEL_FIELD("public object camera", camera);
}

VURDEL_CLASS(SkeletonBone_t, "KestuEngine.InteropTests.dll", "public struct KestuEngine.InteropTests.SkeletonBone")
{
    // Ties a managed field signature to the C++ member. Type and order must agree with the
    // structure above, since the conversion works from these declarations.
    VURDEL_FIELD("public string name", name);
    VURDEL_FIELD("public string parentName", parentName);
    VURDEL_FIELD("public KestuEngine.Vector3 position", position);
    VURDEL_FIELD("public KestuEngine.Quaternion rotation", rotation);
    VURDEL_FIELD("public KestuEngine.Vector3 scale", scale);
}

namespace
{
class InteropMarshalTest : public ScriptEngineTest
{
};

TEST_F(InteropMarshalTest, ReferenceFieldsFailWithTheMarshallingMessage)
{
    HitInfo_t hit{};
    ResourceRequest_t* request = static_cast<ResourceRequest_t*>(vurdel::NewObject(vurdel::ClassOf<ResourceRequest_t>()));
    RaycastHit_t raycastHit{};
    RaycastHit2D_t raycastHit2D{};
    struct Case
    {
        VurdelClass* klass;
        void* managed;
        const char* message;
    } cases[] = {
        {vurdel::ClassOf<HitInfo_t>(), &hit, "Cannot marshal field 'target' of type 'HitInfo': Reference type field marshaling is not supported."},
        {vurdel::ClassOf<ResourceRequest_t>(), request,
         "Cannot marshal field 'm_Type' of type 'ResourceRequest': Reference type field marshaling is not supported."},
        {vurdel::ClassOf<RaycastHit_t>(), &raycastHit,
         "Cannot marshal field 'm_Collider' of type 'RaycastHit': Reference type field marshaling is not supported."},
        {vurdel::ClassOf<RaycastHit2D_t>(), &raycastHit2D,
         "Cannot marshal field 'm_Collider' of type 'RaycastHit2D': Reference type field marshaling is not supported."},
    };
    // Both directions must refuse the class with the same message.
    for (const Case& c : cases)
    {
        // Zeroed, so the cleanup after the two refused conversions finds no stray pointers in it.
        char native[128] = {};
        const CaughtScriptingException to = CatchScriptingException([&] { InteropToNative(c.klass, c.managed, native); });
        EXPECT_EQ(to.className, "System.Runtime.InteropServices.MarshalDirectiveException");
        EXPECT_EQ(to.message, c.message);
        const CaughtScriptingException from = CatchScriptingException([&] { InteropFromNative(c.klass, native, c.managed); });
        EXPECT_EQ(from.message, c.message);
        // Not wrapped in a catch: for these classes too the cleanup has to return without
        // throwing.
        InteropCleanup(c.klass, native);
    }
}

TEST_F(InteropMarshalTest, SkeletonBoneBecomesCStringsAndFloatsAndComesBack)
{
    VurdelClass* klass = vurdel::ClassOf<SkeletonBone_t>();
    ASSERT_EQ(InteropNativeSize(klass), sizeof(NativeSkeletonBone));
    // The null parent name checks that null stays a null pointer and does not become an empty C
    // string.
    SkeletonBone_t bone{vurdel::NewString("Hips"), nullptr, {1, 2, 3}, {0, 0, 0.5f, 1}, {2, 2, 2}};
    NativeSkeletonBone native{};
    InteropToNative(klass, &bone, &native);
    ASSERT_NE(native.name, nullptr);
    EXPECT_STREQ(native.name, "Hips");
    EXPECT_EQ(native.parentName, nullptr);
    EXPECT_EQ(native.position[2], 3.0f);
    EXPECT_EQ(native.rotation[2], 0.5f);
    EXPECT_EQ(native.scale[0], 2.0f);

    SkeletonBone_t back{};
    InteropFromNative(klass, &native, &back);
    EXPECT_EQ(vurdel::ToUTF8(back.name), "Hips");
    // The way back makes a new managed string with equal text instead of finding the old one.
    EXPECT_NE(back.name, bone.name);
    EXPECT_EQ(back.parentName, nullptr);
    // Position, rotation and scale are 3 + 4 + 3 floats lying back to back, so one comparison from
    // the first of them covers all ten.
    EXPECT_EQ(std::memcmp(&back.position, &bone.position, sizeof(float) * 10), 0);
    InteropCleanup(klass, &native);
    // The cleanup also nulls the pointer, so no old address is left in the structure.
    EXPECT_EQ(native.name, nullptr);
}

TEST_F(InteropMarshalTest, PlainStructuresCopyTheirFields)
{
    VurdelClass* klass = vurdel::ClassOf<Rect_t>();
    const Rect_t rect{1, 2, 3, 4};
    float native[4] = {};
    // Four floats on both sides, 16 bytes, which is why a plain array can serve as the native
    // form.
    ASSERT_EQ(InteropNativeSize(klass), sizeof(native));
    InteropToNative(klass, &rect, native);
    EXPECT_EQ(native[3], 4.0f);
    Rect_t back{};
    InteropFromNative(klass, native, &back);
    // width is the third of the four fields, so a value of 3 shows that the order was kept on the
    // way back.
    EXPECT_EQ(back.width, 3.0f);
}
}
}
