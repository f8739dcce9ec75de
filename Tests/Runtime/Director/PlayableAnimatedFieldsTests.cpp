/*
 * Resolves dotted field paths against declared test classes, then writes curve values through the
 * resolved fields. The C++ structs and the VURDEL declarations describe the same fields twice, so
 * a member added to one needs its counterpart in the other. The first test compares each resolved
 * type code and offset with the real member's address. The second uses resolved fields to store
 * floats and reads the target back.
 */
#include <cstring>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Director/PlayableAnimatedFields.h"
#include "Tests/Runtime/Director/DirectorTestSupport.h"

// A behaviour with fields of every kind a curve may or may not animate, one
// nested value type, and a field on the behaviour base past the search.
namespace
{
// The double after the float gives the nested type a second offset, so a path into it must add the
// offset of limits to the offset within Limits_t.
struct Limits_t
{
    float low;
    double high;
};

struct Base_t : VurdelObject
{
    float hidden;
};

struct Animated_t : Base_t
{
    int32_t count;
    float speed;
    double gain;
    bool enabled;
    Limits_t limits;
    VurdelObject* other;
};

struct Derived_t : Animated_t
{
    float extra;
};

VURDEL_IMAGE("KestuEngine.AnimatedFieldTests.dll", "KestuEngine.Playables");
VURDEL_CLASS(Limits_t, "KestuEngine.AnimatedFieldTests.dll", "public struct KestuEngine.Playables.Limits")
{
    VURDEL_FIELD("public float low", low);
    VURDEL_FIELD("public double high", high);
}
VURDEL_CLASS(Base_t, "KestuEngine.AnimatedFieldTests.dll", "public abstract class KestuEngine.Playables.PlayableBehaviour")
{
    VURDEL_FIELD("public float hidden", hidden);
}
VURDEL_CLASS(Animated_t, "KestuEngine.AnimatedFieldTests.dll", "public class KestuEngine.Playables.Animated : PlayableBehaviour")
{
    VURDEL_FIELD("public int count", count);
    VURDEL_FIELD("public float speed", speed);
    VURDEL_FIELD("public double gain", gain);
    VURDEL_FIELD("public bool enabled", enabled);
    VURDEL_FIELD("public Limits limits", limits);
    VURDEL_FIELD("public Animated other", other);
}
VURDEL_CLASS(Derived_t, "KestuEngine.AnimatedFieldTests.dll", "public class KestuEngine.Playables.Derived : Animated")
{
    VURDEL_FIELD("public float extra", extra);
}

// Byte distance from the start of the object, so whatever VurdelObject holds ahead of the fields
// is counted. The member must lie inside the object.
int32_t OffsetIn(const void* object, const void* member)
{
    return static_cast<int32_t>(static_cast<const char*>(member) - static_cast<const char*>(object));
}

TEST(PlayableAnimatedFields, PathsResolveToTheFieldsTypeAndOffsetThroughBasesAndNestedValues)
{
    auto* target = static_cast<Derived_t*>(vurdel::NewObject(vurdel::ClassOf<Derived_t>()));
    struct Case
    {
        const char* path;
        const void* member;
        int32_t typeCode;
        bool animatable;
    };
    // The count row resolves with a type code and offset like the others but is not animatable, so
    // a successful resolve alone does not mean a curve may write the field.
    const Case cases[] = {
        {"speed", &target->speed, 0x0c, true},       {"gain", &target->gain, 0x0d, true},
        {"enabled", &target->enabled, 0x02, true},   {"count", &target->count, 0x08, false},
        {"extra", &target->extra, 0x0c, true},       {"limits.low", &target->limits.low, 0x0c, true},
        {"limits.high", &target->limits.high, 0x0d, true},
    };
    for (const Case& c : cases)
    {
        AnimatedField field;
        ASSERT_TRUE(ResolveAnimatedField(c.path, target, field)) << c.path;
        EXPECT_EQ(field.typeCode, c.typeCode) << c.path;
        EXPECT_EQ(field.offset, OffsetIn(target, c.member)) << c.path;
        EXPECT_EQ(field.IsAnimatable(), c.animatable) << c.path;
    }
    // The behaviour base's own fields, unknown names and paths through a
    // reference do not resolve.
    for (const char* path : {"hidden", "missing", "limits.missing", "other.speed", "speed.x", ""})
    {
        AnimatedField field;
        // For example, speed exists but is a float with nothing below it, so speed.x fails at its
        // second step.
        EXPECT_FALSE(ResolveAnimatedField(path, target, field)) << path;
    }
}

TEST(PlayableAnimatedFields, WritesStoreFloatsDoublesAndThresholdedBooleans)
{
    auto* target = static_cast<Animated_t*>(vurdel::NewObject(vurdel::ClassOf<Animated_t>()));
    AnimatedField speed, gain, enabled, low;
    ASSERT_TRUE(ResolveAnimatedField("speed", target, speed));
    ASSERT_TRUE(ResolveAnimatedField("gain", target, gain));
    ASSERT_TRUE(ResolveAnimatedField("enabled", target, enabled));
    ASSERT_TRUE(ResolveAnimatedField("limits.low", target, low));
    WriteAnimatedField(speed, target, 2.5f);
    WriteAnimatedField(gain, target, 0.25f);
    // The write takes the whole behaviour, not its limits member, because the resolved offset
    // already includes the nested part.
    WriteAnimatedField(low, target, -3.0f);
    EXPECT_EQ(target->speed, 2.5f);
    // 0.25 is exact in both float and double, so the widened value compares equal without a
    // tolerance.
    EXPECT_EQ(target->gain, 0.25);
    EXPECT_EQ(target->limits.low, -3.0f);
    struct Case
    {
        float value;
        bool stored;
    };
    // The magnitude decides and the sign does not: 0.001 either way still stores false, while
    // 0.0011 either way stores true.
    for (const Case& c : {Case{0.0f, false}, Case{0.001f, false}, Case{-0.001f, false}, Case{0.0011f, true}, Case{-0.0011f, true}})
    {
        WriteAnimatedField(enabled, target, c.value);
        EXPECT_EQ(target->enabled, c.stored) << c.value;
    }
}
} // namespace
