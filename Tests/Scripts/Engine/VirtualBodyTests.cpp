/*
 * Asks VirtualBody for the body of each of four methods on an object of each of four classes, and
 * expects the answers of vurdel_object_get_virtual_method. A hand-written table gives the expected
 * bodies; the runtime's lookup is held to it first, so a later mismatch points at VirtualBody. The
 * questions are then repeated in several orders, because a remembered answer can go wrong only
 * after another one has been stored. The classes are declared to the runtime by the macros below.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Tests/Scripts/Engine/ScriptEngineTest.h"

using namespace KestuEngine;

// A small hierarchy with overrides at each level and an interface met by an
// inherited virtual, to compare the remembered dispatch with the runtime's
// own lookup.
namespace VirtualBodyTests
{
// These structs add no fields; they give each declared class a C++ type for vurdel::ClassOf.
struct Shape_t : VurdelObject
{
};
struct Square_t : Shape_t
{
};
struct Tile_t : Square_t
{
};
struct Stranger_t : VurdelObject
{
};

// The case compares the addresses of these functions and does not call them. Their results differ
// so that a linker that merges identical functions cannot give two of them one address.
int32_t Shape_Sides(Shape_t*) { return 0; }
int32_t Square_Sides(Square_t*) { return 4; }
int32_t Shape_Weight(Shape_t*) { return 1; }
int32_t Tile_Weight(Tile_t*) { return 3; }
int32_t Stranger_Sides(Stranger_t*) { return -1; }

VURDEL_TYPE("KestuEngine.VirtualBodyTests.dll", "public interface KestuEngine.Tests.ICounted")
{
    // Shape supplies this method, and Square's override must answer calls through the interface as
    // well.
    VURDEL_ABSTRACT_METHOD("int Sides()");
}
VURDEL_CLASS(Shape_t, "KestuEngine.VirtualBodyTests.dll", "public class KestuEngine.Tests.Shape : ICounted")
{
    VURDEL_METHOD("public virtual int Sides()", Shape_Sides);
    VURDEL_METHOD("public virtual int Weight()", Shape_Weight);
}
VURDEL_CLASS(Square_t, "KestuEngine.VirtualBodyTests.dll", "public class KestuEngine.Tests.Square : Shape")
{
    // Weight is not overridden here, so a Square gives Shape's.
    VURDEL_METHOD("public override int Sides()", Square_Sides);
}
VURDEL_CLASS(Tile_t, "KestuEngine.VirtualBodyTests.dll", "public class KestuEngine.Tests.Tile : Square")
{
    // Tile takes Sides from Square, so its two answers come from different levels of the
    // hierarchy.
    VURDEL_METHOD("public override int Weight()", Tile_Weight);
}
VURDEL_CLASS(Stranger_t, "KestuEngine.VirtualBodyTests.dll", "public class KestuEngine.Tests.Stranger")
{
    // Same name and signature as Shape's method but no relation to it: a dispatch that matched by
    // name would wrongly accept one for the other.
    VURDEL_METHOD("public virtual int Sides()", Stranger_Sides);
}

class VirtualBodyTest : public ScriptEngineTest
{
protected:
    // The interface has no C++ struct to pass to ClassOf, so it is found by name in the image that
    // also holds Shape.
    static VurdelClass* Counted() { return vurdel_class_from_name(vurdel_class_get_image(vurdel::ClassOf<Shape_t>()), "KestuEngine.Tests", "ICounted"); }
    static const VurdelMethod* Declared(VurdelClass* klass, const char* name) { return vurdel::FindMethod(klass, name, 0); }

    // The body as the runtime's lookup gives it, or null where it gives none.
    static void* Looked(VurdelObject* object, const VurdelMethod* base)
    {
        const VurdelMethod* method = vurdel_object_get_virtual_method(object, base);
        return method != nullptr ? reinterpret_cast<void*>(method->body) : nullptr;
    }
    // The body VirtualBody gives, or null where it raises the missing
    // method with the method's name.
    static void* Dispatched(VurdelObject* object, const VurdelMethod* base)
    {
        // The catcher returns the exception, so the body has to leave the lambda through this
        // variable.
        void* body = nullptr;
        const CaughtScriptingException caught = CatchScriptingException([&] { body = VirtualBody(object, base); });
        if (!caught.Raised())
            return body;
        // EXPECT rather than ASSERT, since a function that returns a value cannot use gtest's
        // fatal checks.
        EXPECT_EQ(caught.className, "System.MissingMethodException");
        EXPECT_EQ(caught.message, base->name);
        return nullptr;
    }
};

TEST_F(VirtualBodyTest, RememberedAnswersStayTheRuntimesForEveryClassAndMethodInAnyOrder)
{
    // The order here gives the rows of the table below, and the order of bases gives its columns.
    std::vector<VurdelObject*> objects{vurdel::NewObject(vurdel::ClassOf<Shape_t>()), vurdel::NewObject(vurdel::ClassOf<Square_t>()),
                                       vurdel::NewObject(vurdel::ClassOf<Tile_t>()), vurdel::NewObject(vurdel::ClassOf<Stranger_t>())};
    const std::vector<const VurdelMethod*> bases{Declared(vurdel::ClassOf<Shape_t>(), "Sides"), Declared(vurdel::ClassOf<Shape_t>(), "Weight"),
                                                 Declared(Counted(), "Sides"), Declared(vurdel::ClassOf<Stranger_t>(), "Sides")};
    // Dispatched reads base->name, so a method that was not found must end the case here.
    for (const VurdelMethod* base : bases)
        ASSERT_NE(base, nullptr);

    // What each class gives each declared method, from the runtime's lookup.
    const void* const sides = reinterpret_cast<void*>(&Shape_Sides);
    const void* const square = reinterpret_cast<void*>(&Square_Sides);
    const void* const weight = reinterpret_cast<void*>(&Shape_Weight);
    const void* const tile = reinterpret_cast<void*>(&Tile_Weight);
    const void* const stranger = reinterpret_cast<void*>(&Stranger_Sides);
    // Read by row: a Tile gives Square's Sides, its own Weight and Square's Sides again through
    // the interface. Stranger has none of the first three methods, and the other classes lack
    // Stranger's.
    const void* const expected[4][4] = {
        {sides, weight, sides, nullptr},
        {square, weight, square, nullptr},
        {square, tile, square, nullptr},
        {nullptr, nullptr, nullptr, stranger},
    };
    // Fatal, because the comparisons below mean nothing if the table and the runtime disagree.
    for (size_t o = 0; o < objects.size(); ++o)
        for (size_t b = 0; b < bases.size(); ++b)
            ASSERT_EQ(Looked(objects[o], bases[b]), expected[o][b]) << "object " << o << ", method " << b;

    // Asked over and over, by object first and by method first, each answer
    // is the lookup's; where the lookup gives none it raises every time.
    for (int round = 0; round < 3; ++round)
    {
        // The first round can fill the memory and the later ones read it. Here the method changes
        // at each step while the object stays.
        for (size_t o = 0; o < objects.size(); ++o)
            for (size_t b = 0; b < bases.size(); ++b)
                EXPECT_EQ(Dispatched(objects[o], bases[b]), expected[o][b]) << "round " << round << ", object " << o << ", method " << b;
        // Now the class changes under one method, which catches an answer remembered without its
        // class: Tile's Weight followed by Square's must go from Tile_Weight back to Shape_Weight.
        // Testing before the decrement lets the unsigned index run 3, 2, 1, 0 and stop without
        // wrapping.
        for (size_t b = 0; b < bases.size(); ++b)
            for (size_t o = objects.size(); o-- > 0;)
                EXPECT_EQ(Dispatched(objects[o], bases[b]), expected[o][b]) << "round " << round << ", method " << b << ", object " << o;
    }
    // A null object is reported as such even though answers for this method are already
    // remembered.
    const CaughtScriptingException caught = CatchScriptingException([] { VirtualBody(nullptr, Declared(vurdel::ClassOf<Shape_t>(), "Sides")); });
    EXPECT_EQ(caught.className, "System.NullReferenceException");
}
}
