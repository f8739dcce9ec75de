/*
 * Checks the script-side bounds and colour value types by calling their bodies directly on plain
 * structs. Small helpers build, change and compare values by copy, so the constants shared by the
 * cases stay as they were. One test walks a table of named predicates, which keeps going after a
 * failed case and prints its name; the other compares the text forms. Values are boxed only where
 * a body takes an object, as the Equals methods do.
 */
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Bounds.h"
#include "Tests/PlatformLayer/Vurdel/ClassLibraryTestSupport.h"
#include "Tests/Scripts/Engine/ScriptEngineTest.h"

using namespace KestuEngine;

namespace bounds_and_color_tests
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

template <typename T>
VurdelObject* Boxed(T value)
{
    return vurdel::Box(vurdel::ClassOf<T>(), &value);
}

// Exact comparison with no tolerance: a difference in the last bit fails a case, and a NaN part is
// never the same as itself.
bool Same(Vector3_t a, Vector3_t b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool Same(Color_t a, Color_t b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
// Four one-byte channels leave no padding, so comparing the bytes compares the channels.
bool Same(Color32_t a, Color32_t b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

Bounds_t MakeBounds(Vector3_t center, Vector3_t size)
{
    Bounds_t bounds{};
    Bounds_ctor(&bounds, center, size);
    return bounds;
}
Bounds_t MinMax(Vector3_t min, Vector3_t max)
{
    Bounds_t bounds{};
    Bounds_SetMinMax(&bounds, min, max);
    return bounds;
}
// Takes the box by value: Encapsulate writes into this copy, so a case can pass the shared const
// box.
Bounds_t Encapsulated(Bounds_t bounds, Vector3_t point)
{
    Bounds_Encapsulate(&bounds, point);
    return bounds;
}
bool HasBox(Bounds_t bounds, Vector3_t center, Vector3_t extents) { return Same(bounds.m_Center, center) && Same(bounds.m_Extents, extents); }

using BoundsAndColorTest = ScriptEngineTest;

TEST_F(BoundsAndColorTest, ArithmeticComparisonsConversionsAndHashes)
{
    // Halving the size gives extents (1, 2, 3), so the corners are (0, 0, 0) and (2, 4, 6).
    const Bounds_t box = MakeBounds({1, 2, 3}, {2, 4, 6});
    // Min is 0 - (-1) = 1 and max is 0 + (-1) = -1 on each axis. Encapsulating the origin then
    // takes min(1, 0) = 0 and max(-1, 0) = 0, which collapses the box to a point.
    const Bounds_t inverted = MakeBounds({0, 0, 0}, {-2, -2, -2});
    // Also the left side of the two near-equality cases: a difference of 5e-6 squares to 2.5e-11,
    // below the bound, while 1e-5 squares to about 1e-10 and is refused.
    const Color_t a{0, 0, 0, 0};
    const Color_t b{1, 1, 1, 1};
    // NaN separates the two comparisons: == works on a difference, which is NaN here and meets no
    // bound, while Equals has to take NaN as equal to NaN.
    const Color_t nanColor{kNaN, 0, 0, 1};
    // The predicates capture the locals above by reference and run in the loop at the end, while
    // those are still alive. In the outside-point case x spans -1 to 1 and the point 5 moves only
    // the max; -1 to 5 has centre 2 and extent 3.
    struct Case
    {
        const char* what;
        // The bodies take a mutable pointer even for reads, hence the const_casts in the cases.
        // Calls that write, such as Bounds_set_size, get a copy, since writing to a const object
        // is undefined.
        std::function<bool()> holds;
    } cases[] = {
        {"size halves into extents", [&] { return Same(box.m_Extents, {1, 2, 3}); }},
        {"min is centre - extents", [&] { return Same(Bounds_get_min(const_cast<Bounds_t*>(&box)), {0, 0, 0}); }},
        {"max is centre + extents", [&] { return Same(Bounds_get_max(const_cast<Bounds_t*>(&box)), {2, 4, 6}); }},
        {"size is twice the extents", [&] { return Same(Bounds_get_size(const_cast<Bounds_t*>(&box)), {2, 4, 6}); }},
        {"setting size keeps the centre",
         [&] {
             Bounds_t copy = box;
             Bounds_set_size(&copy, {1, 1, 1});
             return HasBox(copy, {1, 2, 3}, {0.5f, 0.5f, 0.5f});
         }},
        {"a negative size gives negative extents and min above max",
         [&] {
             Bounds_t copy = inverted;
             return Same(copy.m_Extents, {-1, -1, -1}) && Same(Bounds_get_min(&copy), {1, 1, 1}) && Same(Bounds_get_max(&copy), {-1, -1, -1});
         }},
        {"encapsulating into an inverted box works on its corners as they are", [&] { return HasBox(Encapsulated(inverted, {0, 0, 0}), {0, 0, 0}, {0, 0, 0}); }},
        {"SetMinMax with min above max", [&] { return HasBox(MinMax({1, 1, 1}, {0, 0, 0}), {0.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f}); }},
        {"encapsulating an outside point grows one side", [&] { return HasBox(Encapsulated(MakeBounds({0, 0, 0}, {2, 2, 2}), {5, 0, 0}), {2, 0, 0}, {3, 1, 1}); }},
        {"encapsulating an inside point changes nothing", [&] { return HasBox(Encapsulated(box, {1, 2, 3}), {1, 2, 3}, {1, 2, 3}); }},
        {"centres 1e-6 apart are ==", [&] { return Bounds_op_Equality(box, MakeBounds({1 + 1e-6f, 2, 3}, {2, 4, 6})); }},
        {"centres 1e-6 apart are not Equals", [&] { return !Bounds_Equals(const_cast<Bounds_t*>(&box), Boxed(MakeBounds({1 + 1e-6f, 2, 3}, {2, 4, 6}))); }},
        {"!= negates ==", [&] { return Bounds_op_Inequality(box, inverted) && !Bounds_op_Inequality(box, box); }},
        {"Equals a boxed copy", [&] { return Bounds_Equals(const_cast<Bounds_t*>(&box), Boxed(box)); }},
        {"Equals another type or null is false",
         [&] {
             // A boxed colour, a string and null each have to answer false without raising.
             Bounds_t copy = box;
             return !Bounds_Equals(&copy, Boxed(b)) && !Bounds_Equals(&copy, vurdel::NewString("box")) && !Bounds_Equals(&copy, nullptr);
         }},
        {"Equals on a boxed value, as the runtime calls it",
         [&] {
             // Goes through the method found by name and parameter count instead of the C++
             // function, so the declaration and the call on a boxed receiver are covered too.
             const CallResult result = Call(MethodOf(vurdel::ClassOf<Bounds_t>(), "Equals", 1), Boxed(box), {Boxed(box)});
             return result.exception == nullptr && result.As<bool>();
         }},
        {"Lerp at t = -1 is a", [&] { return Same(Color_Lerp(a, b, -1.0f), a); }},
        {"Lerp at t = 2 is b", [&] { return Same(Color_Lerp(a, b, 2.0f), b); }},
        {"Lerp at t = 0.5 is halfway", [&] { return Same(Color_Lerp(a, b, 0.5f), {0.5f, 0.5f, 0.5f, 0.5f}); }},
        {"Color to Color32 clamps and truncates", [&] { return Same(Color32_op_Implicit_FromColor({2, -1, 0.5f, 1}), {255, 0, 127, 255}); }},
        {"0.999 truncates to 254", [&] { return Color32_op_Implicit_FromColor({0.999f, 0, 0, 0}).r == 254; }},
        {"Color32 to Color divides by 255", [&] { return Same(Color32_op_Implicit_ToColor({255, 0, 127, 255}), {1, 0, 127.0f / 255.0f, 1}); }},
        {"127 / 255 is 0.498039", [&] { return std::fabs(Color32_op_Implicit_ToColor({0, 0, 127, 0}).b - 0.498039f) < 1e-6f; }},
        {"Color32 is r in the lowest byte",
         [&] {
             // Distinct bytes make a swapped channel visible: on a little-endian machine 0x11, at
             // the lowest address, becomes the low byte of the word.
             Color32_t c{0x11, 0x22, 0x33, 0x44};
             uint32_t word = 0;
             std::memcpy(&word, &c, sizeof(word));
             return word == 0x44332211u;
         }},
        {"1e-5 apart is not ==: the squared difference is the bound itself", [&] { return !Color_op_Equality(a, {1e-5f, 0, 0, 0}); }},
        {"5e-6 apart is ==", [&] { return Color_op_Equality(a, {5e-6f, 0, 0, 0}); }},
        {"NaN is not == itself", [&] { return !Color_op_Equality(nanColor, nanColor); }},
        {"NaN Equals a copy of itself", [&] { return Color_Equals(const_cast<Color_t*>(&nanColor), Boxed(nanColor)); }},
        {"Color Equals another type is false", [&] { return !Color_Equals(const_cast<Color_t*>(&b), Boxed(box)); }},
        {"a colour times a scalar scales alpha too", [&] { return Same(Color_op_Multiply({1, 0.5f, 0.25f, 1}, 2), {2, 1, 0.5f, 2}); }},
        {"the hash of zero bounds is 0",
         [&] {
             Bounds_t zero{};
             return Bounds_GetHashCode(&zero) == 0;
         }},
        {"the hash of white combines four equal patterns",
         [&] {
             // With p = 0x3F800000, the bits of 1.0f, the expected number equals p ^ (p << 2) ^ (p
             // >> 2) ^ (p >> 1) = 0xD1A00000 read as a signed int.
             Color_t white = Color_get_white();
             return Color_GetHashCode(&white) == -778043392;
         }},
        {"the hash of clear is 0",
         [&] {
             Color_t clear = Color_get_clear();
             return Color_GetHashCode(&clear) == 0;
         }},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.holds()) << c.what;
}

// The bounds text shows extents, half the size passed in, so a size of (2, 4, 6) prints as (1.0,
// 2.0, 3.0).
TEST_F(BoundsAndColorTest, TextFormsShowTheirPartsInOrder)
{
    Bounds_t box = MakeBounds({1, 2, 3}, {2, 4, 6});
    Color_t color{1, 0, 0.5f, 0.25f};
    Color32_t color32{255, 0, 127, 1};
    EXPECT_EQ(Text(Bounds_ToString(&box)), "Bounds(centre (1.0, 2.0, 3.0), extents (1.0, 2.0, 3.0))");
    EXPECT_EQ(Text(Color_ToString(&color)), "Color(1.000, 0.000, 0.500, 0.250)");
    EXPECT_EQ(Text(Color32_ToString(&color32)), "Color32(255, 0, 127, 1)");
}
}
