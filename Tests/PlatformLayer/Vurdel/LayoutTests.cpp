/*
 * Checks the memory layout that native code relies on when it reads runtime objects through plain
 * structs and pointer arithmetic. The numbers assume 8-byte pointers: an object starts with a
 * 16-byte header of class and monitor, and an array header takes 32 bytes. Offsets reported by the
 * runtime are compared with offsetof or with literals, and contents are read back at computed
 * addresses. A failure here means that native structs and the runtime disagree about where data
 * lies.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "Tests/PlatformLayer/Vurdel/TestClasses.h"

namespace
{
// A name that is not found is recorded as a failure, but the null pointer is still returned to the
// caller.
VurdelField* FieldOf(VurdelClass* klass, const char* name)
{
    VurdelField* field = vurdel_class_get_field_from_name(klass, name);
    EXPECT_NE(field, nullptr) << name;
    return field;
}

TEST(VurdelLayout, FieldOffsetsCountFromTheObjectStart)
{
    const TestClasses& classes = GetTestClasses();
    struct Case
    {
        VurdelClass* klass;
        const char* field;
        int32_t offset;
    };
    // Structs of reference classes include the header, so offsetof is already the full offset.
    // Point_t holds bare values, so 16 is added: x is at 16 + 0 and y at 16 + 4. The first
    // character of a string follows the header and a 4-byte length, at 20.
    const Case cases[] = {
        {classes.node, "next", offsetof(Node_t, next)},
        {classes.node, "value", offsetof(Node_t, value)},
        {classes.node, "name", offsetof(Node_t, name)},
        {classes.subNode, "name", offsetof(Node_t, name)},  // inherited
        {classes.point, "x", 16},                          // laid out after the header
        {classes.point, "y", 20},
        {classes.holder, "tagged", offsetof(Holder_t, tagged)},
        {classes.color, "value__", 16},
        {vurdel::Corlib().string, "m_firstChar", 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vurdel_field_get_offset(FieldOf(c.klass, c.field)), c.offset) << c.field;

    // The instance size counts the header, 16 + 2 * 4 = 24, while an array element is the bare
    // value of 8 bytes.
    EXPECT_EQ(vurdel_class_instance_size(classes.point), 24);
    EXPECT_EQ(vurdel_class_array_element_size(classes.point), static_cast<int32_t>(sizeof(Point_t)));
    EXPECT_EQ(vurdel_class_array_element_size(classes.tagged), static_cast<int32_t>(sizeof(Tagged_t)));
    // Elements of a reference class are pointers, whatever the size of the object.
    EXPECT_EQ(vurdel_class_array_element_size(classes.node), 8);
    EXPECT_EQ(vurdel_class_array_element_size(vurdel::Corlib().boolean), 1);
    EXPECT_EQ(vurdel_class_array_element_size(classes.color), 4);
}

TEST(VurdelLayout, BoxedValuesStartAfterTheHeader)
{
    const TestClasses& classes = GetTestClasses();
    const Point_t point{3, -4};
    VurdelObject* box = vurdel_value_box(classes.point, &point);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(vurdel_object_get_class(box), classes.point);
    EXPECT_EQ(vurdel_object_unbox(box), reinterpret_cast<char*>(box) + 16);
    const Point_t* inside = static_cast<const Point_t*>(vurdel_object_unbox(box));
    EXPECT_EQ(inside->x, 3);
    EXPECT_EQ(inside->y, -4);
    EXPECT_EQ(box->monitor, nullptr);
}

TEST(VurdelLayout, ArrayElementsAreContiguousAfterAFourWordHeader)
{
    const TestClasses& classes = GetTestClasses();
    VurdelArray* numbers = vurdel_array_new(vurdel::Corlib().int32, 5);
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(vurdel_array_length(numbers), 5u);
    EXPECT_EQ(numbers->bounds, nullptr);
    // The class is compared by pointer, so asking for the same element class and rank must give
    // the same array class again.
    EXPECT_EQ(vurdel_object_get_class(numbers), vurdel_array_class_get(vurdel::Corlib().int32, 1));
    int32_t* elements = static_cast<int32_t*>(VurdelArrayElements(numbers));
    EXPECT_EQ(reinterpret_cast<char*>(elements), reinterpret_cast<char*>(numbers) + 32);
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(elements[i], 0);
        elements[i] = i * 10;
    }
    // Element 3 lies at 32 + 3 * 4 = 44 and holds 3 * 10.
    EXPECT_EQ(*reinterpret_cast<int32_t*>(reinterpret_cast<char*>(numbers) + 32 + 3 * 4), 30);

    VurdelArray* points = vurdel_array_new(classes.point, 3);
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(vurdel_array_element_size(vurdel_object_get_class(points)), 8);
    Point_t* pointElements = static_cast<Point_t*>(VurdelArrayElements(points));
    pointElements[2] = Point_t{7, 8};
    // The y of element 2 lies at 32 + 2 * 8 + 4 = 52.
    EXPECT_EQ(*reinterpret_cast<int32_t*>(reinterpret_cast<char*>(points) + 32 + 2 * 8 + 4), 8);

    // Arrays of rank 2 have no class here; the request returns null.
    EXPECT_EQ(vurdel_array_class_get(classes.point, 2), nullptr);
    EXPECT_EQ(vurdel_array_length(nullptr), 0u);
}

TEST(VurdelLayout, StringsKeepLengthAndTerminatedUnitsAfterTheHeader)
{
    VurdelString* string = vurdel_string_new_wrapper("abc");
    ASSERT_NE(string, nullptr);
    EXPECT_EQ(vurdel_object_get_class(string), vurdel::Corlib().string);
    // The stored length leaves out the terminator, which is still present at index 3.
    EXPECT_EQ(*reinterpret_cast<int32_t*>(reinterpret_cast<char*>(string) + 16), 3);
    const char16_t* chars = vurdel_string_chars(string);
    EXPECT_EQ(reinterpret_cast<const char*>(chars), reinterpret_cast<char*>(string) + 20);
    EXPECT_EQ(chars[0], u'a');
    EXPECT_EQ(chars[2], u'c');
    EXPECT_EQ(chars[3], u'\0');
}

TEST(VurdelLayout, ObjectsStartZeroedWithTheirClass)
{
    const TestClasses& classes = GetTestClasses();
    for (VurdelClass* klass : {classes.node, classes.plain, classes.holder})
    {
        VurdelObject* object = vurdel_object_new(klass);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->klass, klass);
        const int32_t size = vurdel_class_instance_size(klass);
        const char* bytes = reinterpret_cast<const char*>(object);
        // Bytes 0 to 7 hold the class pointer, so the scan starts at the monitor and runs to the
        // end of the fields.
        for (int32_t i = 8; i < size; ++i)
            ASSERT_EQ(bytes[i], 0) << vurdel_class_get_name(klass) << " byte " << i;
    }
}
}
