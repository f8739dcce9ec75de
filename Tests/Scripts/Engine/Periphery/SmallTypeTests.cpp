/*
 * Drives small script value types and attributes through their constructors, properties, operators
 * and native marshalling, then checks the fields or text that come out. Some tests call the C++
 * bodies directly, while others go through InvokeMethod, which finds a method by class, name and
 * argument count and takes each value argument by pointer. Attributes are created as managed
 * objects before their constructor is invoked; the plain structs live on the stack and are passed
 * by address.
 */
#include <cstring>
#include <string>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/InteropMarshal.h"
#include "Scripts/Engine/SmallValueTypes.h"
#include "Tests/Scripts/Engine/Periphery/PeripheryStandIns.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

using namespace KestuEngine;

namespace SmallTypeTests
{
namespace
{
using SmallTypes = PeripheryTest;

// The native form of a HumanBone, laid out by hand.
struct NativeHumanBone
{
    char* boneName;
    char* humanName;
    // Takes the three vectors of the limit, nine floats, and the single float that follows them.
    float limit[10];
    int32_t useDefaultValues;
};

TEST_F(SmallTypes, AKeyframeFromTimeAndValueHasZeroTangents)
{
    VurdelClass* klass = vurdel::ClassOf<Keyframe_t>();
    // Starting from nines shows that the two-argument constructor writes the zero tangents itself.
    Keyframe_t key{9, 9, 9, 9};
    float time = 0.5f, value = 2.0f;
    InvokeMethod(klass, ".ctor", 2, &key, {&time, &value});
    EXPECT_EQ(key.m_Time, 0.5f);
    EXPECT_EQ(key.m_Value, 2.0f);
    EXPECT_EQ(key.m_InTangent, 0.0f);
    EXPECT_EQ(key.m_OutTangent, 0.0f);
    float in = -1.0f, out = 3.0f;
    InvokeMethod(klass, ".ctor", 4, &key, {&time, &value, &in, &out});
    EXPECT_EQ(key.m_InTangent, -1.0f);
    EXPECT_EQ(key.m_OutTangent, 3.0f);
    // The kept property reads 0 whatever it is given.
    int32_t mode = 7;
    InvokeMethod(klass, "set_legacyMode", 1, &key, {&mode});
    EXPECT_EQ(*static_cast<int32_t*>(vurdel_object_unbox(InvokeMethod(klass, "get_legacyMode", 0, &key, {}))), 0);
}

TEST_F(SmallTypes, LayerMasksConvertToAndFromIntUnchanged)
{
    // Covers all bits set, none, the lowest bit, the sign bit alone, every bit but the sign, and a
    // single layer bit (1 << 9 is 512).
    for (int32_t value : {-1, 0, 1, INT32_MIN, 0x7FFFFFFF, 1 << 9})
        EXPECT_EQ(LayerMask_op_ImplicitToInt(LayerMask_op_ImplicitFromInt(value)), value);
}

TEST_F(SmallTypes, DefaultValueAttributesCompareTheirValues)
{
    VurdelClass* klass = vurdel::ClassOf<DefaultValueAttribute_t>();
    // Builds a new attribute on each call, so equal pairs are two distinct objects and identity
    // cannot explain a match. A null pointer is passed on as a null managed argument, not as a
    // string.
    auto made = [&](const char* value) {
        auto* attribute = Keep(static_cast<DefaultValueAttribute_t*>(vurdel::NewObject(klass)));
        InvokeMethod(klass, ".ctor", 1, attribute, {value != nullptr ? vurdel::NewString(value) : nullptr});
        return attribute;
    };
    const struct
    {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {nullptr, nullptr, true}, {nullptr, "7", false}, {"7", nullptr, false}, {"7", "7", true}, {"7", "8", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.a ? c.a : "null") << " against " << (c.b ? c.b : "null"));
        EXPECT_EQ(DefaultValueAttribute_Equals(made(c.a), made(c.b)), c.equal);
    }
    DefaultValueAttribute_t* seven = made("7");
    // The bare string has the same text as the stored value but is not an attribute, so it must
    // not match.
    EXPECT_FALSE(DefaultValueAttribute_Equals(seven, vurdel::NewString("7")));
    EXPECT_FALSE(DefaultValueAttribute_Equals(seven, nullptr));
    EXPECT_EQ(DefaultValueAttribute_GetHashCode(seven), DefaultValueAttribute_GetHashCode(made("7")));
    DefaultValueAttribute_t* none = made(nullptr);
    EXPECT_EQ(DefaultValueAttribute_GetHashCode(none), DefaultValueAttribute_GetHashCode(none));
}

TEST_F(SmallTypes, AHumanBoneKeepsItsNamesAndLimitThroughTheNativeForm)
{
    VurdelClass* klass = vurdel::ClassOf<HumanBone_t>();
    // The marshaller writes into the hand-made struct, so a size mismatch has to end the test
    // before the conversion runs.
    ASSERT_EQ(InteropNativeSize(klass), sizeof(NativeHumanBone));
    HumanBone_t bone{vurdel::NewString("LeftUpperArm"), vurdel::NewString("Left Arm"), {{-10, -20, -30}, {10, 20, 30}, {1, 2, 3}, 0.25f, 1}};
    NativeHumanBone native{};
    InteropToNative(klass, &bone, &native);
    ASSERT_NE(native.boneName, nullptr);
    EXPECT_STREQ(native.boneName, "LeftUpperArm");
    EXPECT_STREQ(native.humanName, "Left Arm");
    EXPECT_EQ(std::memcmp(native.limit, &bone.limit, sizeof(bone.limit)), 0);

    HumanBone_t back{};
    InteropFromNative(klass, &native, &back);
    EXPECT_EQ(Text(back.m_BoneName), "LeftUpperArm");
    EXPECT_EQ(Text(back.m_HumanName), "Left Arm");
    EXPECT_EQ(std::memcmp(&back.limit, &bone.limit, sizeof(bone.limit)), 0);
    // Cleanup has to follow the conversion back, because it resets the string pointers that
    // conversion reads.
    InteropCleanup(klass, &native);
    EXPECT_EQ(native.boneName, nullptr);
    EXPECT_EQ(native.humanName, nullptr);
}

TEST_F(SmallTypes, TextLinesAttributesStoreTheirTwoValuesInOrder)
{
    VurdelClass* klass = vurdel::ClassOf<TextLinesAttribute_t>();
    auto* attribute = Keep(static_cast<TextLinesAttribute_t*>(vurdel::NewObject(klass)));
    int32_t first = 3, second = 10;
    InvokeMethod(klass, ".ctor", 2, attribute, {&first, &second});
    EXPECT_EQ(attribute->minLines, 3);
    EXPECT_EQ(attribute->maxLines, 10);
}
}
}
