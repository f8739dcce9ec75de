#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Scripting/Converters/ManagedValueConverters.h"
#include "Runtime/Scripting/Converters/ScriptingObjectReferences.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Runtime/Scripting/Converters/ConverterTestClasses.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

class ReferencedObject : public EditorExtension
{
    KESTU_TEST_OBJECT_CLASS(ReferencedObject, EditorExtension)

public:
    explicit ReferencedObject(MemoryLabel label) : EditorExtension(label) {}
};

KESTU_REGISTER_TEST_CLASS(ReferencedObject, kFirstTestClassID + 300);

namespace
{
template <class Record>
Record& RecordOf(ScriptingObjectPtr object)
{
    return *static_cast<Record*>(ScriptingObjectGetCachedPtr(object));
}

ScriptingObjectPtr NewWrapper(ScriptingClassPtr klass)
{
    ScriptingObjectPtr object = nullptr;
    GetOrCreateScriptingObjectInCell(klass, &object);
    return object;
}

std::string Text(const core::string& text)
{
    return std::string(text.c_str(), text.size());
}

ScriptingArraySlot SlotOf(ScriptingClassPtr elementClass, uint32_t length)
{
    return ScriptingArraySlot{ScriptingArrayNew(elementClass, length), static_cast<int32_t>(length)};
}

ScriptingObjectPtr ElementOf(const ScriptingArraySlot& slot, size_t index)
{
    return *ScriptingArrayGetReference(slot.array, index);
}

// ---------------------------------------------------------------------------
// Single values

TEST(ManagedValueConverterTests, ANullCurveCellGetsAnObjectWithTheDefaultCurve)
{
    ScriptingObjectPtr cell = nullptr;
    AnimationCurve out;
    out.AddKey(Keyframe(1.0f, 2.0f));
    out.SetPreInfinity(0);
    AnimationCurveFromScripting(Classes().animationCurve, &cell, out);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(cell), Classes().animationCurve);
    EXPECT_EQ(out.GetKeyCount(), 0u);
    EXPECT_EQ(out.GetPreInfinity(), 2);
    EXPECT_EQ(out.GetPostInfinity(), 2);
    EXPECT_EQ(out.GetRotationOrder(), 4);
    for (const AnimationCurve::Cache* cache : {&out.GetFirstCache(), &out.GetSecondCache()})
    {
        EXPECT_EQ(cache->index, 0);
        EXPECT_TRUE(std::isinf(cache->time) && cache->time > 0.0f);
    }
}

TEST(ManagedValueConverterTests, NullCellsOfTheOtherWrappersGiveTheirDefaults)
{
    ScriptingObjectPtr gradientCell = nullptr;
    Gradient gradient;
    gradient.m_NumColorKeys = 5;
    gradient.m_Keys[0] = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    gradient.m_Mode = 1;
    GradientFromScripting(Classes().gradient, &gradientCell, gradient);
    ASSERT_NE(gradientCell, nullptr);
    EXPECT_EQ(gradient.m_NumColorKeys, 2);
    EXPECT_EQ(gradient.m_NumAlphaKeys, 2);
    EXPECT_EQ(gradient.m_Keys[0], ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(gradient.m_Keys[1], ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(gradient.m_Keys[2], ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(gradient.m_ColorTimes[0], 0);
    EXPECT_EQ(gradient.m_ColorTimes[1], 65535);
    EXPECT_EQ(gradient.m_AlphaTimes[0], 0);
    EXPECT_EQ(gradient.m_AlphaTimes[1], 65535);
    EXPECT_EQ(gradient.m_Mode, 0);

    ScriptingObjectPtr offsetCell = nullptr;
    RectOffset offset{1, 2, 3, 4};
    RectOffsetFromScripting(Classes().rectOffset, &offsetCell, offset);
    EXPECT_NE(offsetCell, nullptr);
    EXPECT_EQ(offset, RectOffset{});

    ScriptingObjectPtr styleCell = nullptr;
    GUIStyle style;
    style.m_Name.assign("button");
    style.m_FontSize = 12;
    GUIStyleFromScripting(Classes().guiStyle, &styleCell, style);
    EXPECT_NE(styleCell, nullptr);
    EXPECT_TRUE(style.m_Name.empty());
    EXPECT_EQ(style.m_FontSize, 0);
    EXPECT_TRUE(style.m_RichText);
}

TEST(ManagedValueConverterTests, NativeToScriptKeepsTheObjectInTheCell)
{
    ScriptingObjectPtr cell = NewWrapper(Classes().animationCurve);
    ScriptingObjectPtr const original = cell;
    AnimationCurve* const record = &RecordOf<AnimationCurve>(cell);
    AnimationCurve in;
    in.AddKey(Keyframe(0.0f, 1.0f));
    in.AddKey(Keyframe(1.0f, 3.0f));
    in.SetPostInfinity(1);
    in.SetRotationOrder(2);
    AnimationCurveToScripting(Classes().animationCurve, in, &cell);
    EXPECT_EQ(cell, original);
    EXPECT_EQ(&RecordOf<AnimationCurve>(cell), record);
    ASSERT_EQ(record->GetKeyCount(), 2u);
    EXPECT_EQ(record->GetKey(1).value, 3.0f);
    EXPECT_EQ(record->GetPostInfinity(), 1);
    EXPECT_EQ(record->GetRotationOrder(), 2);
    // The record's own key array keeps its label.
    EXPECT_EQ(record->GetKeys().get_memory_label(), kMemDynamicArray);

    // And back: a script-to-native copy of the same object creates nothing.
    AnimationCurve out;
    AnimationCurveFromScripting(Classes().animationCurve, &cell, out);
    EXPECT_EQ(cell, original);
    EXPECT_EQ(out.GetKeyCount(), 2u);
    EXPECT_EQ(out.GetRotationOrder(), 2);

    ScriptingObjectPtr styleCell = nullptr;
    GUIStyle style;
    style.m_Name.assign("a name longer than fifteen characters");
    style.m_ClipOffset = Vector2f(3.0f, 4.0f);
    GUIStyleToScripting(Classes().guiStyle, style, &styleCell);
    ASSERT_NE(styleCell, nullptr);
    EXPECT_EQ(Text(RecordOf<GUIStyle>(styleCell).m_Name), "a name longer than fifteen characters");
    EXPECT_EQ(RecordOf<GUIStyle>(styleCell).m_ClipOffset, Vector2f(3.0f, 4.0f));
}

TEST(ManagedValueConverterTests, AConstructorThatThrowsIsLoggedAndItsObjectUsed)
{
    CapturedLog log;
    ScriptingObjectPtr cell = nullptr;
    RectOffset out{1, 1, 1, 1};
    RectOffsetFromScripting(Classes().throwing, &cell, out);
    EXPECT_NE(cell, nullptr);
    EXPECT_EQ(out, RectOffset{});
    // Without the engine's stack-trace helpers the text stays empty; the entry
    // is there. (The first exception also builds the core class table, which
    // logs each class this test image lacks.)
    size_t exceptions = 0;
    for (const auto& entry : log.Entries())
        exceptions += (entry.mode & kLogModeScriptException) != 0;
    EXPECT_EQ(exceptions, 1u);
}

TEST(ManagedValueConverterTests, WithoutAnObjectOrARecordTheOtherSideStaysUnchanged)
{
    CapturedLog log;
    const RectOffset original{1, 2, 3, 4};

    ScriptingObjectPtr cell = nullptr;
    RectOffset out = original;
    RectOffsetFromScripting(Classes().uncreatable, &cell, out);
    EXPECT_EQ(cell, nullptr);
    EXPECT_EQ(out, original);
    RectOffsetToScripting(Classes().uncreatable, original, &cell);
    EXPECT_EQ(cell, nullptr);

    ScriptingObjectPtr unbacked = nullptr;
    RectOffsetFromScripting(Classes().unbacked, &unbacked, out);
    ASSERT_NE(unbacked, nullptr);
    EXPECT_EQ(out, original);
    RectOffsetToScripting(Classes().unbacked, RectOffset{}, &unbacked);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(unbacked), nullptr);
}

TEST(ManagedValueConverterTests, StringsCopyTheirTextUpToAZero)
{
    core::string out("previous text that lives on the heap");
    StringFromScripting(nullptr, ScriptingStringNew("abc"), out);
    EXPECT_EQ(Text(out), "abc");

    out.assign("previous text that lives on the heap");
    StringFromScripting(nullptr, nullptr, out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(out.capacity(), core::string::kInlineCapacity);

    StringFromScripting(nullptr, ScriptingStringNewWithLength("ab\0cd", 5), out);
    EXPECT_EQ(Text(out), "ab");
}

// ---------------------------------------------------------------------------
// Arrays, script to native

TEST(ManagedValueConverterTests, ANullElementLeavesItsItemAsTheVectorMadeIt)
{
    ScriptingArraySlot curves = SlotOf(Classes().animationCurve, 3);
    for (size_t i : {0u, 2u})
    {
        ScriptingArraySetReference(curves.array, i, NewWrapper(Classes().animationCurve));
        RecordOf<AnimationCurve>(ElementOf(curves, i)).SetPreInfinity(static_cast<int32_t>(i));
    }
    NativeElementVector<AnimationCurve> curveItems(Classes().animationCurve);
    AnimationCurveArrayFromScripting(curveItems, curves);
    ASSERT_EQ(curveItems.items.size(), 3u);
    EXPECT_EQ(curveItems.items[0].GetPreInfinity(), 0);
    EXPECT_EQ(curveItems.items[1].GetPreInfinity(), 2); // the default, no object created
    EXPECT_EQ(curveItems.items[2].GetPreInfinity(), 2);
    EXPECT_EQ(ElementOf(curves, 1), nullptr);

    ScriptingArraySlot strings = SlotOf(Classes().string, 3);
    ScriptingArraySetReference(strings.array, 0, reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNew("first")));
    ScriptingArraySetReference(strings.array, 2, reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNew("third")));
    NativeElementVector<core::string> stringItems(Classes().string);
    stringItems.items.push_back(core::string("x"));
    stringItems.items.push_back(core::string("to be emptied"));
    StringArrayFromScripting(stringItems, strings);
    ASSERT_EQ(stringItems.items.size(), 3u);
    EXPECT_EQ(Text(stringItems.items[0]), "first");
    EXPECT_TRUE(stringItems.items[1].empty());
    EXPECT_EQ(Text(stringItems.items[2]), "third");

    // A list's count below its array's length counts.
    ScriptingArraySlot list{strings.array, 1};
    StringArrayFromScripting(stringItems, list);
    ASSERT_EQ(stringItems.items.size(), 1u);
    EXPECT_EQ(Text(stringItems.items[0]), "first");
}

TEST(ManagedValueConverterTests, ObjectArraysCarryInstanceIDs)
{
    ReferencedObject* live = NewTestObject<ReferencedObject>();
    ReferencedObject* gone = NewTestObject<ReferencedObject>();
    ScriptingObjectPtr liveWrapper = ScriptingObjectNew(Classes().engineObject);
    ScriptingObjectPtr goneWrapper = ScriptingObjectNew(Classes().engineObject);
    ScriptingObjectSetCachedPtr(liveWrapper, live);
    live->SetCachedScriptingObject(liveWrapper);
    ScriptingObjectSetCachedPtr(goneWrapper, gone);
    gone->SetCachedScriptingObject(goneWrapper);
    const InstanceID goneID = gone->GetInstanceID();
    Object::DestroyObjectImmediately(gone);

    ScriptingArraySlot slot = SlotOf(Classes().engineObject, 3);
    ScriptingArraySetReference(slot.array, 0, liveWrapper);
    ScriptingArraySetReference(slot.array, 2, goneWrapper);
    NativeElementVector<ObjectReferenceRecord> ids(Classes().engineObject);
    ObjectArrayFromScripting(ids, slot);
    ASSERT_EQ(ids.items.size(), 3u);
    EXPECT_EQ(ids.items[0].instanceID, live->GetInstanceID());
    EXPECT_EQ(ids.items[1].instanceID, kInstanceIDNone); // null element: as the vector made it
    EXPECT_EQ(ids.items[2].instanceID, kInstanceIDNone); // its engine object is gone
    EXPECT_EQ(ids.items[0].serializationData[0], nullptr);

    // Back: the live ID finds its managed object, 0 and a dead ID give null.
    ids.items[1].instanceID = goneID;
    for (int32_t flags : {0, static_cast<int32_t>(kTransferResolveReferencesWithoutLoading)})
    {
        ids.transferFlags = flags;
        ScriptingArraySlot back;
        ObjectArrayToScripting(ids, back, Classes().engineObject);
        ASSERT_EQ(back.length, 3);
        EXPECT_EQ(ElementOf(back, 0), liveWrapper);
        EXPECT_EQ(ElementOf(back, 1), nullptr);
        EXPECT_EQ(ElementOf(back, 2), nullptr);
    }
    EXPECT_EQ(ScriptingObjectFromInstanceID(kInstanceIDNone, nullptr, 0), nullptr);
    EXPECT_EQ(ScriptingObjectGetInstanceID(nullptr), kInstanceIDNone);
    Object::DestroyObjectImmediately(live);
}

// ---------------------------------------------------------------------------
// Arrays, native to script

TEST(ManagedValueConverterTests, AnArrayOfTheRightLengthIsReusedWithItsObjects)
{
    NativeElementVector<RectOffset> items(Classes().rectOffset);
    items.items.push_back(RectOffset{1, 0, 0, 0});
    items.items.push_back(RectOffset{2, 0, 0, 0});

    ScriptingArraySlot slot = SlotOf(Classes().rectOffset, 2);
    ScriptingObjectPtr const kept = NewWrapper(Classes().rectOffset);
    ScriptingArraySetReference(slot.array, 0, kept);
    ScriptingArrayPtr const array = slot.array;
    RectOffsetArrayToScripting(items, slot, Classes().rectOffset);
    EXPECT_EQ(slot.array, array);
    EXPECT_EQ(slot.length, 2);
    EXPECT_EQ(ElementOf(slot, 0), kept);
    EXPECT_EQ(RecordOf<RectOffset>(kept).m_Left, 1);
    ASSERT_NE(ElementOf(slot, 1), nullptr); // a null element gets a new object
    EXPECT_EQ(RecordOf<RectOffset>(ElementOf(slot, 1)).m_Left, 2);

    items.items.push_back(RectOffset{3, 0, 0, 0});
    RectOffsetArrayToScripting(items, slot, Classes().rectOffset);
    EXPECT_NE(slot.array, array);
    EXPECT_EQ(slot.length, 3);
    EXPECT_EQ(ScriptingArrayLength(slot.array), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        ASSERT_NE(ElementOf(slot, i), nullptr);
        EXPECT_NE(ElementOf(slot, i), kept);
        EXPECT_EQ(RecordOf<RectOffset>(ElementOf(slot, i)).m_Left, static_cast<int32_t>(i + 1));
    }
}

TEST(ManagedValueConverterTests, EmptyVectorsMakeOrKeepEmptyArrays)
{
    NativeElementVector<Gradient> empty(Classes().gradient);
    ScriptingArraySlot none;
    GradientArrayToScripting(empty, none, Classes().gradient);
    ASSERT_NE(none.array, nullptr);
    EXPECT_EQ(none.length, 0);
    EXPECT_EQ(ScriptingArrayLength(none.array), 0u);

    ScriptingArraySlot existing = SlotOf(Classes().gradient, 0);
    ScriptingArrayPtr const array = existing.array;
    GradientArrayToScripting(empty, existing, Classes().gradient);
    EXPECT_EQ(existing.array, array);
}

TEST(ManagedValueConverterTests, StringElementsAreAlwaysMadeAnew)
{
    NativeElementVector<core::string> items(Classes().string);
    items.items.push_back(core::string("one"));
    items.items.push_back(core::string("t\0wo", 4));
    ScriptingArraySlot slot = SlotOf(Classes().string, 2);
    ScriptingObjectPtr const old = reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNew("one"));
    ScriptingArraySetReference(slot.array, 0, old);
    ScriptingArrayPtr const array = slot.array;
    StringArrayToScripting(items, slot, Classes().string);
    EXPECT_EQ(slot.array, array);
    EXPECT_NE(ElementOf(slot, 0), old);
    EXPECT_EQ(Text(ScriptingStringToString(reinterpret_cast<ScriptingStringPtr>(ElementOf(slot, 0)))), "one");
    EXPECT_EQ(Text(ScriptingStringToString(reinterpret_cast<ScriptingStringPtr>(ElementOf(slot, 1)))), "t");
}

TEST(ManagedValueConverterTests, CurveAndStyleArraysRoundTrip)
{
    NativeElementVector<AnimationCurve> curves(Classes().animationCurve);
    curves.items.resize_initialized(2);
    curves.items[1].AddKey(Keyframe(0.5f, 7.0f));
    NativeElementVector<GUIStyle> styles(Classes().guiStyle);
    styles.items.resize_initialized(1);
    styles.items[0].m_Name.assign("label");
    styles.items[0].m_ClipOffset = Vector2f(1.0f, 2.0f);

    ScriptingArraySlot curveSlot, styleSlot;
    AnimationCurveArrayToScripting(curves, curveSlot, Classes().animationCurve);
    GUIStyleArrayToScripting(styles, styleSlot, Classes().guiStyle);

    NativeElementVector<AnimationCurve> curvesBack(Classes().animationCurve);
    NativeElementVector<GUIStyle> stylesBack(Classes().guiStyle);
    AnimationCurveArrayFromScripting(curvesBack, curveSlot);
    GUIStyleArrayFromScripting(stylesBack, styleSlot);
    ASSERT_EQ(curvesBack.items.size(), 2u);
    EXPECT_EQ(curvesBack.items[0].GetKeyCount(), 0u);
    ASSERT_EQ(curvesBack.items[1].GetKeyCount(), 1u);
    EXPECT_EQ(curvesBack.items[1].GetKey(0).value, 7.0f);
    ASSERT_EQ(stylesBack.items.size(), 1u);
    EXPECT_EQ(Text(stylesBack.items[0].m_Name), "label");
    EXPECT_EQ(stylesBack.items[0].m_ClipOffset, Vector2f(1.0f, 2.0f));
}
} // namespace
