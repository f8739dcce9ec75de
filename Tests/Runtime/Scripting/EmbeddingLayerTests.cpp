#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingFields.h"
#include "Runtime/Scripting/ScriptingMethods.h"
#include "Runtime/Core/Scripting/ScriptingObjectHandle.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingRuntimeServices.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Runtime/Scripting/FullLogCapture.h"
#include "Tests/Runtime/Scripting/ScriptingTestClasses.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

class Object;

namespace
{
int32_t SharedOnVirtualOwner(VurdelObject*, int32_t value) { return value + 1; }

TEST(ScriptingObjectHandle, NullObjectsLeaveAnEmptyHolder)
{
    ScriptingObjectHandle holder;
    holder.Acquire(nullptr, kScriptingHandleStrongWithPointer);
    EXPECT_EQ(holder.handle, ScriptingObjectHandle::kNoHandle);
    EXPECT_EQ(holder.mode, 2);
    EXPECT_EQ(holder.object, nullptr);
    holder.Release();
    EXPECT_FALSE(holder.HasHandle());
    EXPECT_EQ(holder.mode, 0);
    EXPECT_EQ(ScriptingHandleGetTarget(ScriptingObjectHandle::kNoHandle), nullptr);
}

TEST(ScriptingObjectHandle, StrongModesKeepTheObjectAndWeakOnesLetItGo)
{
    const ScriptingTestClasses& classes = GetScriptingTestClasses();
    ScriptingObjectHandle strong, other, weak;
    RunOnAttachedThread([&] {
        strong.AcquireStrong(ScriptingObjectNew(classes.base));
        other.Acquire(ScriptingObjectNew(classes.base), 3);
        weak.Acquire(ScriptingObjectNew(classes.base), kScriptingHandleWeak);
        EXPECT_NE(weak.Resolve(), nullptr);
    });
    EXPECT_NE(strong.object, nullptr);  // mode 2 keeps the pointer
    EXPECT_NE(other.object, nullptr);   // so do other strong modes
    EXPECT_EQ(weak.object, nullptr);    // weak mode does not
    EXPECT_LT(weak.handle, uint64_t(1) << 32);
    CollectGarbage();
    EXPECT_EQ(strong.Resolve(), strong.object);
    EXPECT_EQ(other.Resolve(), other.object);
    EXPECT_EQ(ScriptingObjectGetClass(other.Resolve()), classes.base);
    EXPECT_EQ(weak.Resolve(), nullptr);
    for (ScriptingObjectHandle* holder : {&strong, &other, &weak})
        holder->Release();
}

TEST(ScriptingStrings, ConversionThroughTheStackAndThroughTheTemporaryAllocatorAgree)
{
    for (int32_t units : {499, 500})
    {
        std::u16string text(static_cast<size_t>(units), u'x');
        text[0] = 0x00E9;  // two bytes in UTF-8
        ScriptingStringPtr string = vurdel_string_new_utf16(text.data(), units);
        const core::string converted = ScriptingStringToString(string);
        EXPECT_EQ(converted.size(), static_cast<size_t>(units) + 1);
        EXPECT_EQ(std::string(converted.c_str(), 2), "\xC3\xA9");
        EXPECT_EQ(converted.get_memory_label(), kMemString);
    }
    EXPECT_EQ(ScriptingStringToString(nullptr), "");
    EXPECT_EQ(ScriptingStringToString(nullptr).get_memory_label(), kMemString);
}

TEST(ScriptingStrings, SurrogatePairsGiveFourBytesAndLoneSurrogatesThree)
{
    const char16_t pair[] = {u'a', 0xD83D, 0xDE00};
    EXPECT_EQ(ScriptingStringToString(vurdel_string_new_utf16(pair, 3)), "a\xF0\x9F\x98\x80");
    const char16_t lone[] = {0xDC00, u'b'};
    EXPECT_EQ(ScriptingStringToString(vurdel_string_new_utf16(lone, 2)), "\xED\xB0\x80" "b");

    ScriptingStringPtr fromBytes = ScriptingStringNewWithLength("hello world", 5);
    EXPECT_EQ(ScriptingStringToString(fromBytes), "hello");
    ScriptingStringPtr argument = ScriptingStringNew("by address");
    EXPECT_EQ(ScriptingStringRefToString(&argument), "by address");
    EXPECT_EQ(MakeStringFromBytes("a\0b", 3, kMemTempAlloc).size(), 3u);
}

TEST(ScriptingMethods, LookupFlagsSelectByBaseClassStaticnessAndParameters)
{
    const ScriptingTestClasses& classes = GetScriptingTestClasses();
    ScriptingMethodPtr onBase = ScriptingFindMethod(classes.base, "Shared", 1);
    ASSERT_NE(onBase, nullptr);
    EXPECT_EQ(ScriptingFindMethodWithFlags(classes.derived, "Shared", 1, 0), onBase);
    EXPECT_EQ(ScriptingFindMethodWithFlags(classes.derived, "Shared", 1, kScriptingMethodLookupNoBaseClasses), nullptr);
    EXPECT_EQ(ScriptingFindMethodWithFlags(classes.derived, "Shared", 2, 0), nullptr);
    EXPECT_EQ(ScriptingFindMethodWithFlags(classes.derived, "shared", -1, 0), nullptr);

    ScriptingMethodPtr instanceDual = ScriptingFindMethodWithFlags(classes.dual, "Dual", 1, kScriptingMethodLookupInstanceOnly);
    ScriptingMethodPtr staticDual = ScriptingFindMethodWithFlags(classes.dual, "Dual", 1, kScriptingMethodLookupStaticOnly);
    ASSERT_NE(instanceDual, nullptr);
    ASSERT_NE(staticDual, nullptr);
    EXPECT_TRUE(ScriptingMethodIsInstance(instanceDual));
    EXPECT_FALSE(ScriptingMethodIsInstance(staticDual));
    EXPECT_EQ(ScriptingFindMethod(classes.dual, "Dual", -1), staticDual);  // the first in the runtime's order

    EXPECT_EQ(ScriptingMethodGetParamCount(ScriptingFindMethodWithFlags(classes.dual, "Pick", -1, kScriptingMethodLookupNoParameters)), 0);
    EXPECT_EQ(ScriptingMethodGetParamCount(ScriptingFindMethod(classes.dual, "Pick", -1)), 1);

    ScriptingMethodPtr maybe = ScriptingFindMethod(classes.dual, "Maybe", -1);
    ASSERT_NE(maybe, nullptr);
    EXPECT_FALSE(vurdel_method_is_generic(maybe));  // the generic definition is skipped
    EXPECT_EQ(ScriptingFindMethod(nullptr, "Maybe", -1), nullptr);
}

TEST(ScriptingMethods, SearchesByFlagsAndClassByClassGiveTheMethodWithItsDispatchFlag)
{
    const ScriptingTestClasses& classes = GetScriptingTestClasses();
    static ScriptingClassPtr virtualOwner = nullptr;
    if (virtualOwner == nullptr)
    {
        vurdel::ClassBuilder builder(classes.image, "KestuEngine.Tests", "VirtualOwner");
        virtualOwner = builder.Parent(classes.derived)
                           .Method(vurdel::InstanceMethod("Shared", &SharedOnVirtualOwner, vurdel_class_get_type(vurdel::Corlib().int32),
                                                          {vurdel_class_get_type(vurdel::Corlib().int32)}, VURDEL_METHOD_ATTRIBUTE_VIRTUAL))
                           .Build();
    }
    ScriptingMethodPtr onBase = ScriptingFindMethod(classes.base, "Shared", 1);

    ScriptingMethodAndFlag found = ScriptingFindMethodByFlags(classes.derived, "Shared", 0);
    EXPECT_EQ(found.method, onBase);
    EXPECT_EQ(found.flag, 0);
    EXPECT_EQ(ScriptingFindMethodByFlags(classes.derived, "Shared", kScriptingMethodLookupNoBaseClasses).method, nullptr);
    EXPECT_EQ(ScriptingFindMethodByFlags(classes.derived, "Shared", kScriptingMethodLookupStaticOnly).method, nullptr);
    EXPECT_EQ(ScriptingFindMethodByFlags(classes.dual, "Pick", kScriptingMethodLookupNoParameters).method,
              ScriptingFindMethodWithFlags(classes.dual, "Pick", 0, 0));
    found = ScriptingFindMethodByFlags(virtualOwner, "Shared", 0);
    EXPECT_NE(found.method, onBase);
    EXPECT_EQ(found.flag, 1);

    // Class by class upward, stopping before the stop class.
    EXPECT_EQ(ScriptingFindMethodInHierarchy("Shared", classes.derived, nullptr).method, onBase);
    EXPECT_EQ(ScriptingFindMethodInHierarchy("Shared", classes.derived, classes.base).method, nullptr);
    EXPECT_EQ(ScriptingFindMethodInHierarchy("Shared", virtualOwner, classes.derived).method, found.method);
    EXPECT_EQ(ScriptingFindMethodInHierarchy("Missing", virtualOwner, nullptr).method, nullptr);
}

TEST(ScriptingClasses, ClassesAreFoundByAssemblyName)
{
    const ScriptingTestClasses& classes = GetScriptingTestClasses();
    ScriptingClassPtr string = vurdel::Corlib().string;
    EXPECT_EQ(GetScriptingClass("mscorlib.dll", "System", "String"), string);
    EXPECT_EQ(GetScriptingClass("mscorlib", "System", "String"), string);
    EXPECT_EQ(GetScriptingClass("KestuEngine", "KestuEngine.Tests", "Script"), classes.script);
    EXPECT_EQ(GetScriptingClass("KestuEngine.dll", "KestuEngine.Tests", "Script"), classes.script);
    EXPECT_EQ(GetScriptingClass("KestuEngine.dll", "System", "String"), nullptr);  // not in that image
    EXPECT_EQ(GetScriptingClass("Other.dll", "KestuEngine.Tests", "Script"), nullptr);

    struct Case
    {
        const char* requested;
        const char* other;
        bool matches;
    };
    const Case cases[] = {
        {"KestuEngine.dll", "KestuEngine.dll", true}, {"KestuEngine", "KestuEngine.dll", true},
        {"KestuEngine", "Managed/KestuEngine.dll", true}, {"KestuEngine.dll", "Managed/KestuEngine.dll", false},
        {"Kestu", "KestuEngine.dll", false}, {"KestuEngine.dl", "KestuEngine.dll", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AssemblyNameMatches(c.requested, c.other), c.matches) << c.requested << " / " << c.other;
}

TEST(ScriptingClasses, QueriesAnswerForClassesTypesAndFields)
{
    const ScriptingTestClasses& classes = GetScriptingTestClasses();
    EXPECT_STREQ(ScriptingClassGetAssemblyName(classes.script), "KestuEngine.dll");
    EXPECT_STREQ(ScriptingClassGetNamespace(classes.script), "KestuEngine.Tests");
    EXPECT_EQ(ScriptingClassGetParent(classes.derived), classes.base);
    EXPECT_TRUE(ScriptingClassIsSubclassOf(classes.derived, classes.base));
    EXPECT_TRUE(ScriptingClassIsSubclassOf(classes.base, classes.base));
    EXPECT_FALSE(ScriptingClassHasParent(classes.base, classes.derived));
    EXPECT_TRUE(ScriptingClassIsValueType(classes.point));
    EXPECT_TRUE(ScriptingClassIsEnum(classes.mode));

    ScriptingSystemTypeObjectPtr type = ScriptingClassGetSystemType(classes.point);
    EXPECT_EQ(ScriptingClassFromSystemType(type), classes.point);
    EXPECT_EQ(ScriptingClassGetSystemType(nullptr), nullptr);
    EXPECT_EQ(ScriptingClassFromSystemType(nullptr), nullptr);
    EXPECT_EQ(ScriptingClassFromType(ScriptingClassGetTypeDescriptor(classes.point)), classes.point);

    dynamic_array<ScriptingFieldPtr> fields(kMemTempAlloc);
    ScriptingClassGetFields(classes.point, fields);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_STREQ(ScriptingFieldGetName(fields[1]), "y");
    EXPECT_EQ(ScriptingFieldGetOffset(fields[1]), 20);  // counted with the header
    dynamic_array<ScriptingMethodPtr> methods(kMemTempAlloc);
    ScriptingClassGetMethods(classes.derived, methods);
    EXPECT_TRUE(methods.empty());  // own methods only
    EXPECT_NE(ScriptingClassGetField(classes.failingInit, "m_CachedPtr"), nullptr);

    ScriptingFieldPtr mode = ScriptingClassGetField(classes.withMode, "mode");
    EXPECT_EQ(FormatUnsupportedEnumFieldMessage(mode), "Unsupported enum type 'System.Int64' used for field 'mode' in class 'WithMode'");
    EXPECT_EQ(ScriptingTypeGetTypeEnum(ScriptingFieldGetType(mode)), 0x11);
}

TEST(ScriptingClasses, TheGenericListsItemsFieldIsItsSecondField)
{
    GetScriptingTestClasses();
    static ScriptingClassPtr list = nullptr;
    if (list == nullptr)
    {
        vurdel::ClassBuilder builder(vurdel_get_corlib(), "System.Collections.Generic", "List`1");
        builder.Field("_size", vurdel_class_get_type(vurdel::Corlib().int32))
            .Field("_items", vurdel_class_get_type(vurdel_array_class_get(vurdel::Corlib().int32, 1)))
            .Field("_version", vurdel_class_get_type(vurdel::Corlib().int32));
        list = builder.Build();
    }
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsScriptingGenericListClass(list));
    EXPECT_STREQ(ScriptingFieldGetName(ScriptingListItemsField(list)), "_items");
    EXPECT_FALSE(IsScriptingGenericListClass(GetScriptingTestClasses().script));
    EXPECT_EQ(ScriptingListItemsField(GetScriptingTestClasses().script), nullptr);
}

TEST(ScriptingClasses, DictionariesAreTheClassLibrarysAndGenericInstancesAreSkippedUpToTheStopClass)
{
    const ScriptingTestClasses& classes = GetScriptingTestClasses();
    struct Built
    {
        ScriptingClassPtr dictionary;
        ScriptingClassPtr lookalike;
        ScriptingClassPtr instance;
        ScriptingClassPtr derived;
    };
    static const Built built = [&classes] {
        Built b{};
        b.dictionary = vurdel_class_from_name(vurdel_get_corlib(), "System.Collections.Generic", "Dictionary`2");
        vurdel::ClassBuilder lookalike(classes.image, "System.Collections.Generic", "Dictionary`2");
        b.lookalike = lookalike.Build();
        vurdel::ClassBuilder definition(classes.image, "KestuEngine.Tests", "Holder`1");
        ScriptingClassPtr holder = definition.GenericDefinition().Build();
        vurdel::ClassBuilder instance(classes.image, "KestuEngine.Tests", "Holder`1");
        b.instance = instance.InflatedFrom(holder).Parent(classes.base).Build();
        vurdel::ClassBuilder derived(classes.image, "KestuEngine.Tests", "FromHolder");
        b.derived = derived.Parent(b.instance).Build();
        return b;
    }();
    ASSERT_NE(built.dictionary, nullptr);
    EXPECT_TRUE(IsDictionaryClass(built.dictionary));
    EXPECT_FALSE(IsDictionaryClass(built.lookalike)) << "only the class library's";
    EXPECT_FALSE(IsDictionaryClass(classes.base));
    EXPECT_FALSE(IsDictionaryClass(nullptr));

    EXPECT_EQ(ScriptingFirstNonGenericInstanceBase(built.derived, nullptr), built.derived);
    EXPECT_EQ(ScriptingFirstNonGenericInstanceBase(built.instance, nullptr), classes.base);
    EXPECT_EQ(ScriptingFirstNonGenericInstanceBase(built.instance, built.instance), built.instance);
    EXPECT_EQ(ScriptingFirstNonGenericInstanceBase(nullptr, nullptr), nullptr);
}

TEST(ScriptingArrays, ElementsAndReferencesAreAddressedAfterTheHeader)
{
    const ScriptingTestClasses& classes = GetScriptingTestClasses();
    EXPECT_EQ(ScriptingArrayLength(nullptr), 0u);
    ScriptingArrayPtr objects = ScriptingArrayNew(vurdel::Corlib().object, 4);
    EXPECT_EQ(ScriptingArrayLengthNonNull(objects), 4u);
    ScriptingObjectPtr element = ScriptingObjectNew(classes.base);
    ScriptingArraySetReference(objects, 2, element);
    EXPECT_EQ(*ScriptingArrayGetReference(objects, 2), element);
    EXPECT_EQ(ScriptingArrayGetReference(objects, 2), ScriptingArrayElementAddress(objects, 2, 8));
    EXPECT_EQ(ScriptingRefGet(ScriptingArrayGetReference(objects, 2)), element);

    ScriptingClassPtr pointArray = ScriptingArrayClassGet(classes.point, 1);
    EXPECT_EQ(ScriptingArrayElementSizeOfClass(pointArray), 8);
    ScriptingArrayPtr points = ScriptingArrayNew(classes.point, 3);
    EXPECT_EQ(static_cast<char*>(ScriptingArrayElementAddress(points, 2, 8)), reinterpret_cast<char*>(points) + 32 + 16);
}

TEST(ScriptingObjects, PointerCachesBoxesAndNullInputs)
{
    const ScriptingTestClasses& classes = GetScriptingTestClasses();
    EXPECT_EQ(ScriptingObjectGetCachedPtr(nullptr), nullptr);
    EXPECT_EQ(ScriptingObjectNewIfClass(nullptr), nullptr);
    ScriptingObjectConstructLogged(nullptr);

    int native = 0;
    ScriptingObjectPtr wrapper = ScriptingObjectNew(classes.engineObject);
    ASSERT_NE(wrapper, nullptr);
    ScriptingObjectSetCachedPtr(wrapper, &native);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(wrapper), &native);
    ScriptingObjectSetCachedPtr(wrapper, nullptr);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(wrapper), nullptr);
    // A class whose static constructor throws gives no instance.
    EXPECT_EQ(ScriptingObjectNew(classes.failingInit), nullptr);

    const ScriptPoint point{1, 2};
    ScriptingObjectPtr box = ScriptingObjectBox(classes.point, &point);
    EXPECT_EQ(static_cast<ScriptPoint*>(ScriptingObjectUnbox(box))->y, 2);
}

TEST(ScriptingThreads, AttachingIsForOtherThreadsAndLastsTheThreadsLife)
{
    GetScriptingTestClasses();
    ScriptingAttachScope scope;
    AttachCurrentThreadToScripting(scope, ScriptingGetDomain());
    EXPECT_EQ(scope.attached, nullptr);  // the main thread is attached from the start
    EXPECT_TRUE(ScriptingThreadIsAttached());

    std::thread callback([] {
        EXPECT_FALSE(ScriptingThreadIsAttached());
        ScriptingAttachScope threadScope;
        AttachCurrentThreadToScripting(threadScope, ScriptingGetDomain());
        EXPECT_NE(threadScope.attached, nullptr);
        EXPECT_EQ(ScriptingThreadCurrent(), threadScope.attached);
        DetachCurrentThreadFromScripting(threadScope);
        EXPECT_TRUE(ScriptingThreadIsAttached());
        ScriptingAttachScope again;
        AttachCurrentThreadToScripting(again, ScriptingGetDomain());
        EXPECT_EQ(again.attached, nullptr);
    });
    callback.join();
    void* state = reinterpret_cast<void*>(0x10);
    SetThreadLocalLoadingState(state);
    EXPECT_EQ(GetThreadLocalLoadingState(), state);
    std::thread other([] { EXPECT_EQ(GetThreadLocalLoadingState(), nullptr); });
    other.join();
    SetThreadLocalLoadingState(nullptr);
}
}
