#include <gtest/gtest.h>

#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Tests/Runtime/Core/Objects/TestClasses.h"

namespace
{
enum class Made
{
    None,
    Base,
    Derived,
};

Object* MakeObject(Made made)
{
    switch (made)
    {
        case Made::Base: return NewTestObject<TestObject>();
        case Made::Derived: return NewTestObject<TestDerivedObject>();
        default: return nullptr;
    }
}

struct CastCase
{
    const char* what;
    Made made;
    bool asBase;     // the object comes back as a TestObject
    bool asDerived;  // the object comes back as a TestDerivedObject
};

// A reference read from a file may name an object of any class: only an
// object of the class or one derived from it comes back, never a cast of
// another.
const CastCase kCastCases[] = {
    {"no object", Made::None, false, false},
    {"an object of the base class", Made::Base, true, false},
    {"an object of the derived class", Made::Derived, true, true},
};

class CheckedObjectCastTest : public ::testing::TestWithParam<CastCase>
{
protected:
    void SetUp() override { m_Object = MakeObject(GetParam().made); }
    void TearDown() override
    {
        if (m_Object != nullptr)
            Object::DestroyObjectImmediately(m_Object);
    }
    Object* m_Object = nullptr;
};

TEST_P(CheckedObjectCastTest, GivesTheObjectOnlyWhenItsClassIsTheTargetOrDerivesFromIt)
{
    const CastCase& c = GetParam();
    EXPECT_EQ(CheckedObjectCast<TestObject>(m_Object), c.asBase ? m_Object : nullptr);
    EXPECT_EQ(CheckedObjectCast<TestDerivedObject>(m_Object), c.asDerived ? m_Object : nullptr);
    const Object* constant = m_Object;
    EXPECT_EQ(CheckedObjectCast<TestDerivedObject>(constant), c.asDerived ? m_Object : nullptr);
    // The form for code that knows the class only by its type record answers the same.
    EXPECT_EQ(CheckedObjectCast(m_Object, TestObject::GetTypeRecordStatic()), c.asBase ? m_Object : nullptr);
    EXPECT_EQ(CheckedObjectCast(constant, TestDerivedObject::GetTypeRecordStatic()), c.asDerived ? m_Object : nullptr);
    // A reference by instance ID goes through the same check.
    const InstanceID id = m_Object != nullptr ? m_Object->GetInstanceID() : kInstanceIDNone;
    EXPECT_EQ(PPtr<TestDerivedObject>(id).Get(), c.asDerived ? m_Object : nullptr);
    EXPECT_EQ(PPtr<TestObject>(id).Get(), c.asBase ? m_Object : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Objects, CheckedObjectCastTest, ::testing::ValuesIn(kCastCases),
                         [](const ::testing::TestParamInfo<CastCase>& info) { return std::to_string(info.index); });

TEST(CheckedObjectCast, AnObjectOfAnUnrelatedClassIsNeverTakenForTheTarget)
{
    Object* object = NewTestObject<TestObject>();
    EXPECT_EQ(CheckedObjectCast(object, &NativeType::Texture), nullptr);
    EXPECT_EQ(CheckedObjectCast(object, &NativeType::VurdelScript), nullptr);
    EXPECT_EQ(CheckedObjectCast(object, &NativeType::Object), object);
    Object::DestroyObjectImmediately(object);
}
}
