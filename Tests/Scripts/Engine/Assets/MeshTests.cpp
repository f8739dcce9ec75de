/*
 * Checks the script Mesh by the engine calls it makes: which channel number, format and dimension
 * each accessor passes on, and which error it reports when the mesh is unreadable or the submesh
 * is out of range. Answers() sets what the faked engine says about the mesh, and Recorded()
 * collects the calls that follow. Questions such as readability leave no line, so an empty record
 * means that nothing was read, written or reported. The record is shared, so the loops clear it
 * before each case.
 */
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Mesh.h"
#include "Tests/Scripts/Engine/Assets/RecordedCalls.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

using namespace KestuEngine;

namespace
{
class MeshScripts : public RecordedCallsTest
{
protected:
    void SetUp() override
    {
        RecordedCallsTest::SetUp();
        mesh = Keep(static_cast<Mesh_t*>(vurdel::NewObject(vurdel::ClassOf<Mesh_t>())));
    }
    // Builds a list of count zeroed values. The tests look at the count and at whether an array
    // went over, not at the contents.
    template <typename T>
    VurdelList* List(int32_t count)
    {
        // Both arms are compiled whatever T is, so ClassOf must be well formed for int32_t too,
        // even though that arm is not taken for it.
        VurdelClass* element = std::is_same_v<T, int32_t> ? vurdel::Corlib().int32 : vurdel::ClassOf<T>();
        VurdelList* list = Keep(vurdel::NewList(element));
        const T value{};
        for (int32_t i = 0; i < count; ++i)
            vurdel::ListAdd(list, &value);
        return list;
    }
    // The parameter count used to find the method is the number of arguments, so a getter is
    // called with an empty list.
    VurdelObject* Call(const char* name, std::vector<void*> arguments)
    {
        return InvokeMethod(vurdel::ClassOf<Mesh_t>(), name, static_cast<int32_t>(arguments.size()), mesh, arguments);
    }

    Mesh_t* mesh = nullptr;
};

// The unreadable mesh does have the channel, which shows that access is settled first: only the
// error is recorded and no read is tried. The length 2 in the last case is the size of the array
// that the faked read returns.
TEST_F(MeshScripts, ReadingAChannelChecksAccessFirst)
{
    const struct
    {
        const char* what;
        bool readable;
        bool hasChannel;
        std::vector<std::string> calls;
        uintptr_t length;
    } cases[] = {
        {"an unreadable mesh", false, true, {"PrintErrorCantAccessMesh 0"}, 0},
        {"a readable mesh without the channel", true, false, {}, 0},
        {"a readable mesh with it", true, true, {"GetAllocArrayFromChannelImpl 0 0 3"}, 2},
    };
    for (const auto& c : cases)
    {
        Recorded().clear();
        Answers().meshReadable = c.readable;
        Answers().meshHasChannel = c.hasChannel;
        VurdelArray* vertices = Mesh_get_vertices(mesh);
        ASSERT_NE(vertices, nullptr) << c.what;
        EXPECT_EQ(vurdel_array_length(vertices), c.length) << c.what;
        // A refused read must still give an array of the right class, so this also holds for the
        // two empty results.
        EXPECT_EQ(vurdel_object_get_class(reinterpret_cast<VurdelObject*>(vertices)), vurdel::ArrayClassOf(vurdel::ClassOf<Vector3_t>())) << c.what;
        EXPECT_EQ(Recorded(), c.calls) << c.what;
    }
}

// The three numbers are channel, format and dimension: "3 0 2" for get_uv is channel 3 in format 0
// with two components.
TEST_F(MeshScripts, EachChannelAsksForItsNumberFormatAndDimension)
{
    const struct
    {
        const char* getter;
        const char* call;
    } cases[] = {
        {"get_normals", "GetAllocArrayFromChannelImpl 1 0 3"}, {"get_uv", "GetAllocArrayFromChannelImpl 3 0 2"},
        {"get_uv2", "GetAllocArrayFromChannelImpl 4 0 2"},     {"get_uv4", "GetAllocArrayFromChannelImpl 6 0 2"},
        {"get_tangents", "GetAllocArrayFromChannelImpl 7 0 4"},
    };
    for (const auto& c : cases)
    {
        Recorded().clear();
        // The stand-in answers Vector3 values: only the normals take them.
        const CaughtScriptingException caught = CatchScriptingException([&] { Call(c.getter, {}); });
        // The call is recorded before the cast of its result fails, so the numbers can be checked
        // for the getters that throw as well.
        EXPECT_EQ(Recorded(), std::vector<std::string>{c.call}) << c.getter;
        EXPECT_EQ(caught.className, std::string(c.getter) == "get_normals" ? "" : "System.InvalidCastException") << c.getter;
    }
    Recorded().clear();
    EXPECT_EQ(CatchScriptingException([&] { Mesh_get_colors32(mesh); }).className, "System.InvalidCastException");
    EXPECT_EQ(Recorded(), std::vector<std::string>{"GetAllocArrayFromChannelImpl 2 2 1"});
}

// Each line ends with the list's count, sent separately because a list's backing array can be
// longer than the list. Texture coordinate set 1 goes to channel 4, one past the channel 3 that
// get_uv reads. A null list still reaches the engine, as a null array with count 0.
TEST_F(MeshScripts, ListsGoOverAsTheirArrayAndCount)
{
    Mesh_SetVertices(mesh, List<Vector3_t>(5));
    Call("SetColors", {List<Color32_t>(2)});
    Call("SetTangents", {List<Vector4_t>(1)});
    Mesh_SetUVs(mesh, 1, List<Vector2_t>(3));
    Mesh_SetVertices(mesh, nullptr);
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"SetArrayForChannelImpl 0 0 3 array 5", "SetArrayForChannelImpl 2 2 1 array 2",
                                                    "SetArrayForChannelImpl 7 0 4 array 1", "SetArrayForChannelImpl 4 0 2 array 3",
                                                    "SetArrayForChannelImpl 0 0 3 null 0"}));
    Recorded().clear();
    Answers().meshReadable = false;
    Mesh_SetVertices(mesh, List<Vector3_t>(5));
    EXPECT_EQ(Recorded(), std::vector<std::string>{"PrintErrorCantAccessMesh 0"});
}

// 4 is the first set past the valid range and -1 the last one before it. The record must hold the
// log line alone, so no array was sent.
TEST_F(MeshScripts, AnUnknownUVSetIsLoggedAndSetsNothing)
{
    for (int32_t channel : {4, -1, 100})
    {
        Recorded().clear();
        Mesh_SetUVs(mesh, channel, List<Vector2_t>(3));
        EXPECT_EQ(Recorded(), std::vector<std::string>{"Log 0 SetUVs takes texture coordinate sets 0 to 3; nothing was set. none"}) << channel;
    }
}

TEST_F(MeshScripts, TrianglesAndIndicesCheckTheMeshAndTheSubmesh)
{
    // With two submeshes the valid indices are 0 and 1, so 2 is the first that SetTriangles must
    // refuse.
    Answers().subMeshCount = 2;
    const struct
    {
        const char* what;
        bool readable;
        // The call is wrapped so that it runs inside the loop, after the record is cleared and
        // readability is set.
        std::function<void()> run;
        std::vector<std::string> calls;
    } cases[] = {
        {"SetTriangles(null, 0)", true, [&] { Mesh_SetTriangles(mesh, nullptr, 0); }, {"SetTrianglesImpl 0 null 0 1"}},
        {"SetTriangles(list, 1, false)", true, [&] { Mesh_SetTrianglesBounds(mesh, List<int32_t>(6), 1, false); }, {"SetTrianglesImpl 1 array 6 0"}},
        {"SetTriangles past the submeshes", true, [&] { Mesh_SetTriangles(mesh, List<int32_t>(3), 2); }, {"PrintErrorBadSubmeshIndexTriangles"}},
        {"SetTriangles of an unreadable mesh", false, [&] { Mesh_SetTriangles(mesh, List<int32_t>(3), 0); }, {"PrintErrorCantAccessMeshForIndices"}},
        {"GetIndices(0)", true, [&] { Mesh_GetIndices(mesh, 0); }, {"GetIndicesImpl 0"}},
        {"GetIndices(-1)", true, [&] { Mesh_GetIndices(mesh, -1); }, {"PrintErrorBadSubmeshIndexIndices"}},
        {"GetIndices of an unreadable mesh", false, [&] { Mesh_GetIndices(mesh, 0); }, {"PrintErrorCantAccessMeshForIndices"}},
    };
    for (const auto& c : cases)
    {
        Recorded().clear();
        Answers().meshReadable = c.readable;
        c.run();
        EXPECT_EQ(Recorded(), c.calls) << c.what;
    }
    // The last case left the mesh unreadable. It is made readable again so that index 5 is refused
    // for being past the submeshes.
    Answers().meshReadable = true;
    VurdelArray* none = Mesh_GetIndices(mesh, 5);
    EXPECT_EQ(vurdel_array_length(none), 0u);
    // A refused GetIndices gives an empty int array, so callers can take its length without a null
    // check.
    EXPECT_EQ(vurdel_object_get_class(reinterpret_cast<VurdelObject*>(none)), vurdel::ArrayClassOf(vurdel::Corlib().int32));
}
}
