#include <gtest/gtest.h>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelReference.h"
#include "Tests/PlatformLayer/Vurdel/ClassLibraryTestSupport.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

namespace
{
// A held reference in each of the places translated code reads one from
// (a field, an element of a reference array), null or not: only going
// through a null one raises, and only NullReferenceException with the
// runtime's text; comparing and passing it on never raise.
TEST(VurdelReference, OnlyGoingThroughANullReferenceRaises)
{
    const VurdelCorlib& corlib = vurdel::Corlib();
    struct Holder
    {
        vurdel::Ref<VurdelObject> field;
    };
    struct Case
    {
        const char* what;
        bool null;
        bool fromArray;
    };
    const Case cases[] = {
        {"a null field", true, false},
        {"a field naming an object", false, false},
        {"a null array element", true, true},
        {"an array element naming an object", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        VurdelObject* object = c.null ? nullptr : vurdel_object_new(corlib.object);
        Holder holder{object};
        VurdelArray* array = ObjectArray({object});
        const auto held = [&]() -> vurdel::Ref<VurdelObject> { return c.fromArray ? vurdel::ArrayAt<VurdelObject*>(array, 0) : holder.field; };

        bool equalsNull = false;
        VurdelObject* passedOn = nullptr;
        EXPECT_EQ(Raised([&] {
                      equalsNull = held() == nullptr;
                      passedOn = held();
                  }),
                  nullptr);
        EXPECT_EQ(equalsNull, c.null);
        EXPECT_EQ(passedOn, object);

        VurdelException* through = Raised([&] { (void)held()->klass; });
        VurdelException* star = Raised([&] { (void)&*held(); });
        EXPECT_EQ(ClassOfException(through), c.null ? "System.NullReferenceException" : "none");
        EXPECT_EQ(ClassOfException(star), c.null ? "System.NullReferenceException" : "none");
        if (c.null && through != nullptr)
            EXPECT_EQ(vurdel::ToUTF8(through->message), "Object reference not set to an instance of an object.");
        if (!c.null)
            EXPECT_EQ(held()->klass, corlib.object);
    }
}

// The receiver test of a translated body: a null self raises unless the body
// is a static method's (whose parameter only happens to be named self); a
// body without self of its own never tests.
TEST(VurdelReference, TheReceiverTestRaisesForANullInstanceReceiverOnly)
{
    VurdelMethod instance{};
    VurdelMethod staticMethod{};
    staticMethod.flags = VURDEL_METHOD_ATTRIBUTE_STATIC;
    VurdelObject* none = nullptr;
    VurdelObject* some = vurdel_object_new(vurdel::Corlib().object);
    EXPECT_EQ(ClassOfException(Raised([&] { vurdel::CheckReceiver(none, &instance); })), "System.NullReferenceException");
    EXPECT_EQ(ClassOfException(Raised([&] { vurdel::CheckReceiver(vurdel::Ref<VurdelObject>(none), &instance); })), "System.NullReferenceException");
    EXPECT_EQ(ClassOfException(Raised([&] { vurdel::CheckReceiver(none, nullptr); })), "System.NullReferenceException");
    EXPECT_EQ(Raised([&] { vurdel::CheckReceiver(none, &staticMethod); }), nullptr);
    EXPECT_EQ(Raised([&] { vurdel::CheckReceiver(some, &instance); }), nullptr);
    EXPECT_EQ(Raised([&] { vurdel::CheckReceiver(::self, &instance); }), nullptr);
}
}
