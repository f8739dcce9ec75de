/*
 * Checks how the binding cache turns a curve's binding into a bound value, and how values are then
 * read and written through it. A case builds a small hierarchy, describes the curve with Binding,
 * binds it against a transform and inspects the returned value type and the bound value. Native
 * fields, the active state, animator parameters and custom bindings each behave differently here.
 * The cache is reached through one shared instance, so a case that registers a custom binding,
 * which is a local object, must unregister it before it ends.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Animation/Bindings/GenericBinding.h"
#include "Runtime/Animation/Bindings/GenericPropertyBinding.h"
#include "Runtime/Animation/BindingCache/AnimationBindingCache.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Tests/Runtime/Animation/Animator/AnimatedTestComponents.h"
#include "Tests/Runtime/Animation/Animator/AnimatorTestCrc.h"
#include "Tests/Runtime/Animation/Animator/AnimatorTestHierarchy.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
// The attribute is stored as the CRC of the property name, not the name itself. The default path
// of 1 means an object below the root, as 0 stands for the root, and a customType of 0 selects no
// custom binding.
GenericBinding Binding(const TypeRecord& type, const char* attribute, uint32_t path = 1, uint8_t customType = 0)
{
    GenericBinding binding;
    binding.path = path;
    binding.attribute = ZlibCrc(attribute);
    binding.typeID = type.classID;
    binding.customType = customType;
    return binding;
}

class AnimationBindingCacheTest : public ::testing::Test
{
protected:
    AnimationBindingCache& Cache() { return *AnimationBindingCache::Get(); }

    // A game object with the probe, below a root.
    AnimatedProbe& Probe()
    {
        // Each call makes a new hierarchy and points target at its child, so a case must call this
        // before it uses target.
        Transform& root = objects.Make("Root");
        target = &objects.Make("Target", &root, {"AnimatedProbe"});
        return *target->GetGameObject().QueryComponent<AnimatedProbe>();
    }

    AnimatorTestHierarchy objects;
    Transform* target = nullptr;
};
} // namespace

TEST_F(AnimationBindingCacheTest, NativeFieldsBindByKindAndFlags)
{
    AnimatedProbe& probe = Probe();
    struct Case
    {
        const char* attribute;
        const TypeRecord* valueType;
        int32_t kind;
        void* address;
    };
    // A null address means that the address is not compared, as for m_Enabled, whose kind is still
    // checked. The unbound rows have three reasons: a type that does not bind, a flag that forbids
    // it, and a name without its full path.
    const Case cases[] = {
        {"speed", &NativeType::Float, kBoundValueFloat, &probe.speed},
        {"visible", &NativeType::Bool, kBoundValueBool, &probe.visible},
        {"lit", &NativeType::Bool, kBoundValueBool, &probe.lit},            // UInt8 flagged as a boolean
        {"m_Enabled", &NativeType::Bool, kBoundValueBool, nullptr},         // flags 0x101
        {"inner.f", &NativeType::Float, kBoundValueFloat, &probe.inner.f},  // nested fields join with "."
        {"inner.b", &NativeType::Bool, kBoundValueBool, &probe.inner.b},
        {"level", nullptr, kBoundValueUnbound, nullptr},  // a plain UInt8
        {"locked", nullptr, kBoundValueUnbound, nullptr}, // not animatable
        {"frozen", nullptr, kBoundValueUnbound, nullptr},
        {"count", nullptr, kBoundValueUnbound, nullptr},
        {"inner.n", nullptr, kBoundValueUnbound, nullptr},
        {"f", nullptr, kBoundValueUnbound, nullptr}, // only the full path names it
    };
    for (const Case& c : cases)
    {
        BoundValue bound;
        EXPECT_EQ(Cache().BindFloat(Binding(AnimatedProbe::s_TypeRecord, c.attribute), *target, bound), c.valueType) << c.attribute;
        EXPECT_EQ(bound.kind, c.kind) << c.attribute;
        if (c.kind != kBoundValueUnbound)
            EXPECT_EQ(bound.targetObject, &probe) << c.attribute;
        if (c.address != nullptr)
            EXPECT_EQ(bound.target, c.address) << c.attribute;
    }
}

TEST_F(AnimationBindingCacheTest, AClassWithoutAComponentOnTheGameObjectLeavesTheBoundValueAlone)
{
    Probe();
    BoundValue bound;
    // An arbitrary kind that shows whether the bound value was written. With no SecondProbe on the
    // target the cache returns without touching it, so 77 survives.
    bound.kind = 77;
    EXPECT_EQ(Cache().BindFloat(Binding(SecondProbe::s_TypeRecord, "weight"), *target, bound), nullptr);
    EXPECT_EQ(bound.kind, 77);
    // Reference curves never bind to native fields.
    GenericBinding reference = Binding(AnimatedProbe::s_TypeRecord, "speed");
    // Here the component exists, so the lookup gets further: it still fails, but the kind goes
    // from 77 to unbound.
    reference.isPPtrCurve = 1;
    EXPECT_EQ(Cache().BindReference(reference, *target, bound), nullptr);
    EXPECT_EQ(Cache().BindFloat(reference, *target, bound), nullptr);
    EXPECT_EQ(bound.kind, kBoundValueUnbound);
}

TEST_F(AnimationBindingCacheTest, BoolFieldsStoreTheThresholdAndReportAChangeOnce)
{
    AnimatedProbe& probe = Probe();
    BoundValue bound;
    ASSERT_NE(Cache().BindFloat(Binding(AnimatedProbe::s_TypeRecord, "visible"), *target, bound), nullptr);
    struct Step
    {
        float value;
        bool stored;
        bool changed;
    };
    // The magnitude decides, not the sign: 0.5 and 0.002 store true, 0.0009 and 0.001 store false.
    // The second column is the stored value and the third whether the write changed it, which is
    // why repeating a value reports false.
    const Step steps[] = {{-0.5f, true, true}, {-0.5f, true, false}, {0.0009f, false, true}, {0.0009f, false, false},
                          {0.002f, true, true}, {-0.001f, false, true}};
    for (const Step& step : steps)
    {
        EXPECT_EQ(SetFloatValue(bound, step.value), step.changed) << step.value;
        EXPECT_EQ(probe.visible, step.stored) << step.value;
        EXPECT_EQ(GetFloatValue(bound), step.stored ? 1.0f : 0.0f);
    }

    ASSERT_NE(Cache().BindFloat(Binding(AnimatedProbe::s_TypeRecord, "speed"), *target, bound), nullptr);
    EXPECT_TRUE(SetFloatValue(bound, 2.5f));
    EXPECT_FALSE(SetFloatValue(bound, 2.5f));
    EXPECT_EQ(probe.speed, 2.5f);
    EXPECT_EQ(GetFloatValue(bound), 2.5f);
    // lastAwakeMode starts at -1, so 16 shows that AwakeAfterLoad ran with that mode.
    NotifyAnimatedObject(probe);
    EXPECT_EQ(probe.lastAwakeMode, 16);
}

TEST_F(AnimationBindingCacheTest, TheActiveStateBindsBelowTheRootOnlyAndSwitchesAtTheThreshold)
{
    Probe();
    GameObject& gameObject = target->GetGameObject();
    BoundValue bound;
    // Path 0 is the root, whose active state does not bind; the same attribute at path 5 does. The
    // transform passed in is the same for both, so the path alone makes the difference.
    EXPECT_EQ(Cache().BindFloat(Binding(NativeType::GameObject, "m_IsActive", 0), *target, bound), nullptr);
    EXPECT_EQ(bound.kind, kBoundValueUnbound);
    EXPECT_EQ(Cache().BindFloat(Binding(NativeType::GameObject, "m_Name", 5), *target, bound), nullptr);
    ASSERT_EQ(Cache().BindFloat(Binding(NativeType::GameObject, "m_IsActive", 5), *target, bound), &NativeType::Bool);
    EXPECT_EQ(bound.kind, kBoundValueGameObjectActive);
    EXPECT_EQ(bound.targetObject, &gameObject);

    struct Step
    {
        float value;
        bool active;
    };
    for (const Step& step : {Step{0.0005f, false}, Step{0.002f, true}, Step{-0.0005f, false}, Step{-0.002f, true}})
    {
        // The return value stays false even when the step switches the game object, unlike a bool
        // field, which reports its change.
        EXPECT_FALSE(SetFloatValue(bound, step.value));
        EXPECT_EQ(gameObject.IsSelfActive(), step.active) << step.value;
        EXPECT_EQ(GetFloatValue(bound), step.active ? 1.0f : 0.0f);
    }
}

TEST_F(AnimationBindingCacheTest, AnimatorParametersAreTheCoresOwnCurves)
{
    Probe();
    BoundValue bound;
    bound.kind = 42;
    // The type comes back as Float, yet the bound value keeps its 42: a returned type here does
    // not mean that there is something to write through.
    EXPECT_EQ(Cache().BindFloat(Binding(NativeType::Animator, "Speed"), *target, bound), &NativeType::Float);
    EXPECT_EQ(bound.kind, 42);
    // The curve passes with the Animator class and custom type 8 together; changing either one
    // gives false.
    EXPECT_TRUE(AnimationBindingCache::IsAnimatorBlobCurve(Binding(NativeType::Animator, "Speed", 0, 8)));
    EXPECT_FALSE(AnimationBindingCache::IsAnimatorBlobCurve(Binding(NativeType::Animator, "Speed", 0, 7)));
    EXPECT_FALSE(AnimationBindingCache::IsAnimatorBlobCurve(Binding(NativeType::GameObject, "Speed", 0, 8)));
}

TEST_F(AnimationBindingCacheTest, OneClassBuildsItsTableOnceForEveryBinder)
{
    Transform& root = objects.Make("Root");
    Transform& first = objects.Make("First", &root, {"SecondProbe"});
    Transform& second = objects.Make("Second", &root, {"SecondProbe"});
    BoundValue bound;
    ASSERT_NE(Cache().BindFloat(Binding(SecondProbe::s_TypeRecord, "weight"), first, bound), nullptr);
    const AnimationBindingCache::Table* table = Cache().FindNativeTable(&SecondProbe::s_TypeRecord);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(Cache().BindFloat(Binding(SecondProbe::s_TypeRecord, "weight"), second, bound), nullptr);
    // Binding the second object finds the same table, so the table belongs to the class, while the
    // target address is worked out for each object.
    EXPECT_EQ(Cache().FindNativeTable(&SecondProbe::s_TypeRecord), table);
    EXPECT_EQ(bound.target, &second.GetGameObject().QueryComponent<SecondProbe>()->weight);
    // Sorted by hash: "m_Enabled" and "weight".
    ASSERT_EQ(table->count, 2u);
    EXPECT_LT(table->entries[0].id, table->entries[1].id);
}

TEST_F(AnimationBindingCacheTest, CustomKindsResolveThroughTheirSlotOrLeaveTheBoundValueAlone)
{
    AnimatedProbe& probe = Probe();
    GenericPropertyBinding custom;
    custom.Register("m_Level", &NativeType::Bool, [](Object& o) { return static_cast<float>(static_cast<AnimatedProbe&>(o).level); },
                    [](Object& o, float v) { static_cast<AnimatedProbe&>(o).level = static_cast<uint8_t>(v); });
    // The highest slot that can be registered, as 31 is refused; the check below makes sure that
    // no other binding holds it.
    constexpr int32_t kKind = 30;
    ASSERT_EQ(Cache().GetCustomBinding(kKind), nullptr);

    BoundValue bound;
    // A marker again: it has to survive both a kind with nothing registered and an attribute the
    // registered binding does not know.
    bound.kind = 3;
    EXPECT_EQ(Cache().BindFloat(Binding(AnimatedProbe::s_TypeRecord, "m_Level", 1, kKind), *target, bound), nullptr);
    EXPECT_EQ(bound.kind, 3);

    ASSERT_TRUE(Cache().RegisterCustomBinding(&AnimatedProbe::s_TypeRecord, kKind, &custom));
    EXPECT_EQ(Cache().BindFloat(Binding(AnimatedProbe::s_TypeRecord, "m_Other", 1, kKind), *target, bound), nullptr);
    EXPECT_EQ(bound.kind, 3);
    ASSERT_EQ(Cache().BindFloat(Binding(AnimatedProbe::s_TypeRecord, "m_Level", 1, kKind), *target, bound), &NativeType::Bool);
    EXPECT_EQ(bound.kind, kKind);
    EXPECT_EQ(bound.customBinding, &custom);
    EXPECT_EQ(bound.targetObject, &probe);
    // A custom write reports false although level goes from 0 to 7. The value type is Bool, but
    // the accessors take the float as it is, so 7 is read back rather than 1.
    EXPECT_FALSE(SetFloatValue(bound, 7.0f));
    EXPECT_EQ(probe.level, 7);
    EXPECT_EQ(GetFloatValue(bound), 7.0f);
    Cache().UnregisterCustomBinding(kKind, &custom);
    EXPECT_EQ(Cache().GetCustomBinding(kKind), nullptr);
}

TEST_F(AnimationBindingCacheTest, KindsPastTheThirtyOneSlotsAreRefused)
{
    CapturedLog log;
    GenericPropertyBinding custom;
    // The slots are numbered 0 to 30. The list covers the first number past them, larger ones and
    // a negative one, and each refusal logs one message, four in all.
    for (int32_t kind : {31, 32, 255, -1})
        EXPECT_FALSE(Cache().RegisterCustomBinding(&NativeType::Renderer, kind, &custom)) << kind;
    EXPECT_EQ(log.CountContaining("outside the 31 slots"), 4u);
    EXPECT_EQ(Cache().GetCustomBinding(31), nullptr);
    // A clip naming such a kind binds nothing.
    Probe();
    BoundValue bound;
    EXPECT_EQ(Cache().BindFloat(Binding(AnimatedProbe::s_TypeRecord, "speed", 1, 200), *target, bound), nullptr);
    EXPECT_EQ(bound.kind, kBoundValueUnbound);
}

namespace
{
// A reference property of the probe, kept as the count field.
class ProbeReferenceBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const AnimationBoundProperty&) const override { return 0.0f; }
    void SetFloatValue(const AnimationBoundProperty&, float) const override {}
    bool GenerateBinding(const char*, uint32_t, uint32_t&) const override { return false; }
    const char* BindingToPropertyPath(uint32_t) const override { return ""; }
    void GetAnimatableProperties(dynamic_array<const char*>&) const override {}
    // Answers for a reference curve on m_Target alone; the null for a value curve is what makes
    // BindFloat fail in the case below.
    const TypeRecord* ResolveBoundValue(Object&, uint32_t attribute, bool isReferenceCurve) const override
    {
        return isReferenceCurve && attribute == ZlibCrc("m_Target") ? &NativeType::GameObject : nullptr;
    }
    // The reference is an ID kept in the probe's count. The cast has no check, so this binding
    // must be registered for AnimatedProbe alone.
    int32_t GetReferenceValue(const AnimationBoundProperty& bound) const override { return static_cast<AnimatedProbe*>(bound.targetObject)->count; }
    void SetReferenceValue(const AnimationBoundProperty& bound, int32_t id) const override { static_cast<AnimatedProbe*>(bound.targetObject)->count = id; }
};
} // namespace

TEST_F(AnimationBindingCacheTest, CustomReferenceCurvesReadAndWriteThroughTheirBinding)
{
    AnimatedProbe& probe = Probe();
    ProbeReferenceBinding custom;
    constexpr int32_t kKind = 29;
    ASSERT_TRUE(Cache().RegisterCustomBinding(&AnimatedProbe::s_TypeRecord, kKind, &custom));
    GenericBinding reference = Binding(AnimatedProbe::s_TypeRecord, "m_Target", 1, kKind);
    reference.isPPtrCurve = 1;
    BoundValue bound;
    ASSERT_EQ(Cache().BindReference(reference, *target, bound), &NativeType::GameObject);
    EXPECT_EQ(bound.kind, kKind);
    EXPECT_FALSE(SetReferenceValue(bound, 1234));
    EXPECT_EQ(probe.count, 1234);
    EXPECT_EQ(GetReferenceValue(bound), 1234);
    // The same attribute as a value curve is not this binding's.
    reference.isPPtrCurve = 0;
    BoundValue value;
    EXPECT_EQ(Cache().BindFloat(reference, *target, value), nullptr);
    Cache().UnregisterCustomBinding(kKind, &custom);
}

namespace
{
// A value property whose bound attribute is not the generated one: the
// curve must keep the attribute the binding resolved.
class ProbeResolvingBinding : public IAnimationBinding
{
public:
    // Small enough for a float to hold exactly, so it can travel through GetFloatValue and be
    // compared for equality.
    static constexpr uint32_t kResolved = 4242u;
    float GetFloatValue(const AnimationBoundProperty& bound) const override { return static_cast<float>(bound.attribute); }
    void SetFloatValue(const AnimationBoundProperty& bound, float) const override { written = bound.attribute; }
    bool GenerateBinding(const char*, uint32_t, uint32_t&) const override { return false; }
    const char* BindingToPropertyPath(uint32_t) const override { return ""; }
    void GetAnimatableProperties(dynamic_array<const char*>&) const override {}
    uint32_t ResolveBoundAttribute(Object&, uint32_t) const override { return kResolved; }
    mutable uint32_t written = 0;
};
} // namespace

TEST_F(AnimationBindingCacheTest, CustomBindingsMayTradeTheGeneratedAttributeForTheOneTheCurveKeeps)
{
    Probe();
    ProbeResolvingBinding custom;
    constexpr int32_t kKind = 28;
    ASSERT_TRUE(Cache().RegisterCustomBinding(&AnimatedProbe::s_TypeRecord, kKind, &custom));
    BoundValue bound;
    // The curve asks for the CRC of m_Level and the binding answers with 4242; both the read and
    // the write below must see 4242.
    ASSERT_EQ(Cache().BindFloat(Binding(AnimatedProbe::s_TypeRecord, "m_Level", 1, kKind), *target, bound), &NativeType::Float);
    EXPECT_EQ(GetFloatValue(bound), static_cast<float>(ProbeResolvingBinding::kResolved));
    SetFloatValue(bound, 1.0f);
    EXPECT_EQ(custom.written, ProbeResolvingBinding::kResolved);
    Cache().UnregisterCustomBinding(kKind, &custom);
}
