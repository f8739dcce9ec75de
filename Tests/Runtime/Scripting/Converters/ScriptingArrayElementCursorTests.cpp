#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Scripting/Converters/ScriptingArrayElementCursor.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingFields.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Tests/Runtime/Scripting/Converters/ConverterTestClasses.h"

namespace
{
TEST(ScriptingArrayElementCursorTests, ValueElementsAreAddressedInPlaceByTheAddressRule)
{
    ScriptingArraySlot slot{ScriptingArrayNew(Classes().triple, 3), 3};
    ArrayFieldRequest request{&slot, Classes().triple, nullptr};
    ScriptingArrayElementCursor cursor = BeginArrayElementCursor(request);
    EXPECT_EQ(cursor.isValueType, 1);
    ASSERT_EQ(cursor.elementSize, 12);
    cursor.index = 2;
    PositionArrayElementCursor(cursor);
    EXPECT_EQ(cursor.location.isObject, 0);
    EXPECT_EQ(cursor.location.base, reinterpret_cast<ScriptingObjectPtr>(slot.array));
    EXPECT_EQ(cursor.location.klass, Classes().triple);
    EXPECT_EQ(cursor.location.offset, 56);

    // A field at runtime offset 20 of that element lies at base + 56 + 20 - 16.
    ScriptingFieldPtr field = ScriptingClassGetField(Classes().triple, "b");
    ASSERT_EQ(ScriptingFieldGetOffset(field), 20);
    alignas(16) unsigned char storage[128] = {};
    ScriptingObjectPtr const stored = reinterpret_cast<ScriptingObjectPtr>(uintptr_t(0x1234567890));
    std::memcpy(storage + 60, &stored, sizeof(stored));
    const ScriptingFieldLocation location{0, reinterpret_cast<ScriptingObjectPtr>(storage), Classes().triple, 56};
    EXPECT_EQ(ReadReferenceField(location, field), stored);
    std::memcpy(storage + 20, &stored, sizeof(stored));
    const ScriptingFieldLocation boxed{1, reinterpret_cast<ScriptingObjectPtr>(storage), Classes().triple, -1};
    EXPECT_EQ(ReadReferenceField(boxed, field), stored);
    EXPECT_EQ(ReadReferenceField(ScriptingFieldLocation{}, field), nullptr);
}

TEST(ScriptingArrayElementCursorTests, ANullReferenceElementGetsItsObjectOnce)
{
    ScriptingArraySlot slot{ScriptingArrayNew(Classes().node, 2), 2};
    ArrayFieldRequest request{&slot, Classes().node, nullptr};
    ScriptingArrayElementCursor cursor = BeginArrayElementCursor(request);
    EXPECT_EQ(cursor.isValueType, 0);
    EXPECT_EQ(cursor.elementSize, 8);
    cursor.index = 1;
    const int constructionsBefore = GetNodeConstructions();
    PositionArrayElementCursor(cursor);
    ScriptingObjectPtr const created = cursor.location.base;
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(GetNodeConstructions(), constructionsBefore + 1);
    EXPECT_EQ(*ScriptingArrayGetReference(slot.array, 1), created);
    EXPECT_EQ(cursor.location.isObject, 1);
    EXPECT_EQ(cursor.location.offset, -1);

    PositionArrayElementCursor(cursor);
    EXPECT_EQ(cursor.location.base, created);
    EXPECT_EQ(GetNodeConstructions(), constructionsBefore + 1);
    EXPECT_EQ(*ScriptingArrayGetReference(slot.array, 0), nullptr);

    // Past the end there is nothing to address.
    cursor.index = 2;
    PositionArrayElementCursor(cursor);
    EXPECT_EQ(cursor.location.base, nullptr);
}

TEST(ScriptingArrayElementCursorTests, PositioningRewindsTheCursorsOwnCommandRange)
{
    // The range's positions are only carried: any distinct addresses do.
    alignas(8) static const char commands[3] = {};
    const auto* begin = reinterpret_cast<const SerializationCommand*>(&commands[0]);
    const auto* end = reinterpret_cast<const SerializationCommand*>(&commands[2]);
    const FieldCommandRange range{begin, end, end, 0, 2};
    ScriptingArraySlot slot{ScriptingArrayNew(Classes().triple, 1), 1};
    ArrayFieldRequest request{&slot, Classes().triple, &range};
    ScriptingArrayElementCursor cursor = BeginArrayElementCursor(request);
    EXPECT_EQ(cursor.range.current, begin);
    EXPECT_EQ(cursor.range.remaining, 2);
    EXPECT_EQ(cursor.commands, nullptr);

    cursor.range.current = end;
    cursor.range.remaining = 0;
    PositionArrayElementCursor(cursor);
    EXPECT_EQ(cursor.commands, &cursor.range);
    EXPECT_EQ(cursor.range.current, begin);
    EXPECT_EQ(cursor.range.end, end);
    EXPECT_EQ(cursor.range.remaining, 2);
}

TEST(ScriptingArrayElementCursorTests, EnsureLengthReplacesOnlyAnArrayOfAnotherLength)
{
    ScriptingArraySlot slot{ScriptingArrayNew(Classes().node, 2), 2};
    ArrayFieldRequest request{&slot, Classes().node, nullptr};
    ScriptingArrayPtr const array = slot.array;
    EnsureScriptingArrayLength(request, 2);
    EXPECT_EQ(slot.array, array);

    EnsureScriptingArrayLength(request, 4);
    EXPECT_NE(slot.array, array);
    EXPECT_EQ(slot.length, 4);
    EXPECT_EQ(ScriptingArrayLength(slot.array), 4u);

    ScriptingArraySlot none;
    ArrayFieldRequest noArray{&none, Classes().node, nullptr};
    EnsureScriptingArrayLength(noArray, 0);
    ASSERT_NE(none.array, nullptr);
    EXPECT_EQ(none.length, 0);
}
} // namespace
