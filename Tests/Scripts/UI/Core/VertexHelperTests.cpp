/*
 * Drives the vertex helper through appending, reading, triangle streams and mesh writing, and runs
 * the mesh effects on it. The fixture keeps one managed helper alive through a handle; cases
 * usually fill it with AppendQuad, apply one operation and read the result back with Vertex. The
 * last case compares a bulk append with a step-by-step one on a second helper, list by list. A
 * helper's lists have to be released before its handle is freed and the world is torn down.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Core/MeshEffects.h"
#include "Scripts/UI/Core/VertexHelper.h"
#include "Tests/Scripts/UI/Core/UICoreTest.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;

namespace
{
class VertexHelperTest : public UICoreTest
{
protected:
    // Members are initialised in declaration order, so the helper exists before the handle is made
    // for it. The handle keeps the helper reachable for the collector while the fixture has only a
    // raw pointer.
    VertexHelperTest() : helper(VertexHelper_New()), held(vurdel_gchandle_new(helper, false)) {}
    // The helper's lists go back to their pools while the runtime still holds them.
    void TearDown() override
    {
        VertexHelper_ReleaseLists(helper);
        vurdel_gchandle_free(held);
        UICoreTest::TearDown();
    }

    void AppendQuad(float size, uint8_t alpha = 255)
    {
        // The triangles are numbered from the count before this quad, so quads can follow one
        // another. With four vertices already held, s is 4 and the triangles are 4, 5, 6 and 6, 7,
        // 4.
        const int32_t s = VertexHelper_get_vertexCount(helper);
        const Color32_t color{255, 255, 255, alpha};
        VertexHelper_AppendVertex(helper, Vector3_t{0, 0, 0}, color, Vector2_t{0, 0});
        VertexHelper_AppendVertex(helper, Vector3_t{0, size, 0}, color, Vector2_t{0, 1});
        VertexHelper_AppendVertex(helper, Vector3_t{size, size, 0}, color, Vector2_t{1, 1});
        VertexHelper_AppendVertex(helper, Vector3_t{size, 0, 0}, color, Vector2_t{1, 0});
        VertexHelper_AppendTriangle(helper, s, s + 1, s + 2);
        VertexHelper_AppendTriangle(helper, s + 2, s + 3, s);
    }
    // Hands back a copy, so a vertex read earlier keeps its values when the helper is changed or
    // reset.
    UIVertex_t Vertex(int32_t index)
    {
        UIVertex_t vertex{};
        VertexHelper_ReadVertex(helper, &vertex, index);
        return vertex;
    }
    // An effect component of the UI image's class on a new game object.
    template <typename Effect>
    Effect* AddEffect(const char* className)
    {
        GameObject& gameObject = MakeGameObject(className);
        auto* behaviour = static_cast<VurdelBehaviour*>(AddComponent(gameObject, &NativeType::VurdelBehaviour, UIClass("KestuEngine.UI", className)));
        // The cast is unchecked: the template argument must be the instance type that belongs to
        // the class name passed in.
        return static_cast<Effect*>(behaviour->GetInstance());
    }
    static VurdelList* NewStream() { return vurdel::NewList(vurdel::ClassOf<UIVertex_t>()); }

    VertexHelper_t* helper;
    VurdelGCHandle held;
};

TEST_F(VertexHelperTest, AQuadExportsSixStreamRecordsAndLoadsBackAsSixVertices)
{
    AppendQuad(10);
    VurdelList* stream = NewStream();
    VertexHelper_ExportTriangleStream(helper, stream);
    ASSERT_EQ(stream->size, 6);
    // The stream follows the index list, so the corners 0 and 2, shared by both triangles, appear
    // twice and four vertices become six records.
    const int32_t order[6] = {0, 1, 2, 2, 3, 0};
    for (int32_t i = 0; i < 6; ++i)
    {
        const UIVertex_t& record = *static_cast<UIVertex_t*>(vurdel::ListElementAddress(stream, i));
        EXPECT_EQ(record.position.x, Vertex(order[i]).position.x) << i;
        EXPECT_EQ(record.position.y, Vertex(order[i]).position.y) << i;
    }
    // The stream holds its own records, so the helper can be emptied and filled from it. Loading
    // does not merge the shared corners again: each record becomes a vertex and the indices simply
    // run from 0 to 5.
    VertexHelper_Reset(helper);
    VertexHelper_LoadTriangleStream(helper, stream);
    EXPECT_EQ(VertexHelper_get_vertexCount(helper), 6);
    ASSERT_EQ(VertexHelper_get_indexCount(helper), 6);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(*static_cast<int32_t*>(vurdel::ListElementAddress(helper->m_IndexList, i)), i);
    VertexHelper_ExportTriangleStream(helper, nullptr);
    VertexHelper_LoadTriangleStream(helper, nullptr);
    EXPECT_EQ(VertexHelper_get_vertexCount(helper), 6) << "a missing list is ignored";
}

TEST_F(VertexHelperTest, AppendingARecordDropsItsThirdAndFourthTextureCoordinates)
{
    UIVertex_t record{};
    record.position = {1, 2, 3};
    record.uv1 = {5, 6};
    record.uv2 = {3, 4};
    record.uv3 = {7, 8};
    VertexHelper_AppendUIVertex(helper, record);
    // The second coordinates (5, 6) are kept, while (3, 4) and (7, 8) read back as zeros.
    const UIVertex_t stored = Vertex(0);
    EXPECT_EQ(stored.uv1.x, 5);
    EXPECT_EQ(stored.uv2.x, 0);
    EXPECT_EQ(stored.uv2.y, 0);
    EXPECT_EQ(stored.uv3.x, 0);
}

TEST_F(VertexHelperTest, WriteToMeshTakesUpTo64999Vertices)
{
    // Creating the object does not run its constructor, so the constructor is invoked by hand
    // before the mesh is used.
    Mesh_t* mesh = static_cast<Mesh_t*>(vurdel::NewObject(vurdel::ClassOf<Mesh_t>()));
    vurdel::Invoke(vurdel::FindMethod(vurdel::ClassOf<Mesh_t>(), ".ctor", 0), mesh, nullptr);
    struct Case
    {
        int32_t vertices;
        bool written;
    };
    for (const Case& c : {Case{64999, true}, Case{65000, false}})
    {
        SCOPED_TRACE(c.vertices);
        VertexHelper_Reset(helper);
        AppendQuad(1);
        // Counting starts at 4 because the quad supplied the first four vertices. The rest belong
        // to no triangle and only bring the count to the limit.
        for (int32_t i = 4; i < c.vertices; ++i)
            VertexHelper_AppendVertex(helper, Vector3_t{0, 0, 0}, Color32_t{}, Vector2_t{});
        bool failed = false;
        // A managed exception arrives here as a C++ one. It is turned into a flag so that a
        // missing failure is reported as well as an unexpected one.
        try
        {
            VertexHelper_WriteToMesh(helper, mesh);
        }
        catch (const VurdelManagedException&)
        {
            failed = true;
        }
        EXPECT_EQ(failed, !c.written);
        // Both rounds use one mesh, which holds 64999 vertices when the second begins. Expecting 0
        // there means that a refused write leaves the mesh empty, not with its former contents.
        EXPECT_EQ(static_cast<int32_t>(vurdel_array_length(Mesh_get_vertices(mesh))), c.written ? c.vertices : 0);
    }
    // The mesh was made directly and not through the fixture's object helpers, so the case
    // destroys its native object itself.
    DestroyObjectChecked(static_cast<Object*>(mesh->m_NativePtr), true);
}

// Written again and again into one mesh, growing, emptied and refilled: the
// mesh holds each time exactly the helper's vertices, colours, texture
// coordinates and triangles.
TEST_F(VertexHelperTest, WriteToMeshRewritesTheMeshEachTimeWhateverItHeldBefore)
{
    Mesh_t* mesh = static_cast<Mesh_t*>(vurdel::NewObject(vurdel::ClassOf<Mesh_t>()));
    vurdel::Invoke(vurdel::FindMethod(vurdel::ClassOf<Mesh_t>(), ".ctor", 0), mesh, nullptr);
    // The vertex count goes 4, 8, 0, 4, which covers growing, emptying and refilling the same
    // mesh.
    for (const int quads : {1, 2, 0, 1})
    {
        SCOPED_TRACE(quads);
        VertexHelper_Reset(helper);
        // Each quad gets its own size and alpha, 10 with 100 and then 20 with 101, so data left
        // from an earlier write or taken from the wrong quad shows up.
        for (int q = 0; q < quads; ++q)
            AppendQuad(static_cast<float>(10 * (q + 1)), static_cast<uint8_t>(100 + q));
        VertexHelper_WriteToMesh(helper, mesh);
        VurdelArray* positions = Mesh_get_vertices(mesh);
        VurdelArray* colors = Mesh_get_colors32(mesh);
        VurdelArray* uvs = Mesh_get_uv(mesh);
        VurdelArray* indices = Mesh_GetIndices(mesh, 0);
        ASSERT_EQ(static_cast<int>(vurdel_array_length(positions)), 4 * quads);
        ASSERT_EQ(static_cast<int>(vurdel_array_length(colors)), 4 * quads);
        ASSERT_EQ(static_cast<int>(vurdel_array_length(uvs)), 4 * quads);
        ASSERT_EQ(static_cast<int>(vurdel_array_length(indices)), 6 * quads);
        for (int i = 0; i < 4 * quads; ++i)
        {
            const UIVertex_t expected = Vertex(i);
            EXPECT_EQ(vurdel::ArrayAt<Vector3_t>(positions, i).x, expected.position.x) << i;
            EXPECT_EQ(vurdel::ArrayAt<Vector3_t>(positions, i).y, expected.position.y) << i;
            EXPECT_EQ(vurdel::ArrayAt<Color32_t>(colors, i).a, expected.color.a) << i;
            EXPECT_EQ(vurdel::ArrayAt<Vector2_t>(uvs, i).y, expected.uv0.y) << i;
        }
        for (int i = 0; i < 6 * quads; ++i)
            EXPECT_EQ(vurdel::ArrayAt<int32_t>(indices, i), *static_cast<int32_t*>(vurdel::ListElementAddress(helper->m_IndexList, i))) << i;
    }
    DestroyObjectChecked(static_cast<Object*>(mesh->m_NativePtr), true);
}

TEST_F(VertexHelperTest, AShadowPutsTintedOffsetCopiesBeneathTheQuad)
{
    struct Case
    {
        bool usesGraphicAlpha;
        uint8_t sourceAlpha;
        uint8_t copyAlpha;
    };
    // The effect's alpha is 128. When the graphic's alpha is used, the two are multiplied: 128 *
    // 100 / 255 is about 50, and a source of 255 leaves 128. Otherwise the copy has 128 whatever
    // the source has.
    const Case cases[] = {{true, 255, 128}, {true, 100, 50}, {false, 255, 128}, {false, 100, 128}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.usesGraphicAlpha) + " " + std::to_string(c.sourceAlpha));
        Shadow_t* shadow = AddEffect<Shadow_t>("Shadow");
        Shadow_set_effectColor(shadow, Color_t{0, 0, 0, 128.0f / 255.0f});
        Shadow_set_useGraphicAlpha(shadow, c.usesGraphicAlpha);
        Shadow_set_effectDistance(shadow, Vector2_t{2, -3});
        VertexHelper_Reset(helper);
        AppendQuad(10, c.sourceAlpha);
        BaseMeshEffect_ModifyMesh(shadow, helper);
        // The effect works on the triangle stream: the quad's four vertices become six records,
        // and one shadow copy doubles them to 12.
        ASSERT_EQ(VertexHelper_get_vertexCount(helper), 12);
        for (int32_t i = 0; i < 6; ++i)
        {
            // The copy takes the first six places and the source the last six. Earlier triangles
            // are drawn first, which puts the shadow beneath.
            const UIVertex_t copy = Vertex(i), source = Vertex(i + 6);
            EXPECT_EQ(copy.position.x, source.position.x + 2) << i;
            EXPECT_EQ(copy.position.y, source.position.y - 3) << i;
            EXPECT_EQ(copy.color.a, c.copyAlpha) << i;
            EXPECT_EQ(copy.color.r, 0) << i;
            EXPECT_EQ(source.color.a, c.sourceAlpha) << i;
        }
    }
}

TEST_F(VertexHelperTest, AnOutlineMakesFourCopiesInItsOrderThenTheSource)
{
    Outline_t* outline = AddEffect<Outline_t>("Outline");
    Shadow_set_effectDistance(outline, Vector2_t{1, 2});
    AppendQuad(10);
    BaseMeshEffect_ModifyMesh(outline, helper);
    // Six stream records for each of four copies and the source make 30.
    ASSERT_EQ(VertexHelper_get_vertexCount(helper), 30);
    // The rows give the sign pattern of the distance (1, 2) in the order the copies are written.
    // The source comes last, from index 24, and is what the other offsets are measured from.
    const float offsets[5][2] = {{1, 2}, {1, -2}, {-1, 2}, {-1, -2}, {0, 0}};
    for (int32_t copy = 0; copy < 5; ++copy)
        for (int32_t i = 0; i < 6; ++i)
        {
            const UIVertex_t vertex = Vertex(copy * 6 + i), source = Vertex(24 + i);
            EXPECT_EQ(vertex.position.x - source.position.x, offsets[copy][0]) << copy << " " << i;
            EXPECT_EQ(vertex.position.y - source.position.y, offsets[copy][1]) << copy << " " << i;
        }
}

TEST_F(VertexHelperTest, TheShadowOffsetIsClampedTo600)
{
    Shadow_t* shadow = AddEffect<Shadow_t>("Shadow");
    // Each axis is limited on its own and keeps its sign, so 700 becomes 600 and -800 becomes
    // -600.
    Shadow_set_effectDistance(shadow, Vector2_t{700, -800});
    EXPECT_EQ(Shadow_get_effectDistance(shadow).x, 600);
    EXPECT_EQ(Shadow_get_effectDistance(shadow).y, -600);
}

TEST_F(VertexHelperTest, PositionAsUV1CopiesPositionsIntoTheSecondCoordinates)
{
    auto* effect = AddEffect<PositionAsUV1_t>("PositionAsUV1");
    // There is a vertex but no triangle, so the effect has to visit the vertices themselves and
    // not records reached through indices. Only x and y fit into the second coordinates; z stays
    // in the position alone.
    VertexHelper_AppendVertex(helper, Vector3_t{10, 20, 5}, Color32_t{}, Vector2_t{0.25f, 0.5f});
    BaseMeshEffect_ModifyMesh(effect, helper);
    const UIVertex_t vertex = Vertex(0);
    EXPECT_EQ(vertex.uv1.x, 10);
    EXPECT_EQ(vertex.uv1.y, 20);
    EXPECT_EQ(vertex.position.z, 5);
    EXPECT_EQ(vertex.uv0.x, 0.25f);
}
// The helper's nine lists, indices last.
std::vector<VurdelList*> ListsOf(VertexHelper_t* helper)
{
    // The order is shared with the element sizes in ExpectSameLists, which are matched by
    // position; a change here needs the same change there.
    return {helper->m_PositionList, helper->m_ColorList, helper->m_Uv0List,     helper->m_Uv1List,  helper->m_Uv2List,
            helper->m_Uv3List,      helper->m_NormalList, helper->m_TangentList, helper->m_IndexList};
}
// A list's version moves as the list is modified. The two helpers have different pasts, so a
// snapshot lets a test compare the steps taken since then instead of the absolute numbers.
std::vector<int32_t> VersionsOf(VertexHelper_t* helper)
{
    std::vector<int32_t> versions;
    for (VurdelList* list : ListsOf(helper))
        versions.push_back(list->version);
    return versions;
}

// Every list's contents and count as a second helper's, and as many version
// steps since the given versions.
void ExpectSameLists(VertexHelper_t* a, const std::vector<int32_t>& aSince, VertexHelper_t* b, const std::vector<int32_t>& bSince)
{
    static const size_t kElementSizes[] = {sizeof(Vector3_t), sizeof(Color32_t), sizeof(Vector2_t), sizeof(Vector2_t), sizeof(Vector2_t),
                                           sizeof(Vector2_t), sizeof(Vector3_t),  sizeof(Vector4_t), sizeof(int32_t)};
    const std::vector<VurdelList*> x = ListsOf(a);
    const std::vector<VurdelList*> y = ListsOf(b);
    for (size_t i = 0; i < x.size(); ++i)
    {
        SCOPED_TRACE(i);
        // The byte comparison below uses one size for both lists, so a difference has to stop the
        // function here. A fatal assertion returns from this function only, and the calling test
        // goes on.
        ASSERT_EQ(x[i]->size, y[i]->size);
        EXPECT_EQ(x[i]->version - aSince[i], y[i]->version - bSince[i]);
        // Only the bytes of the elements in use are compared; spare capacity behind them may
        // differ.
        EXPECT_EQ(std::memcmp(VurdelArrayElements(x[i]->items), VurdelArrayElements(y[i]->items), kElementSizes[i] * static_cast<size_t>(x[i]->size)), 0);
    }
}

// Quads appended at once, scaled and moved or not, after what a helper held
// already, leave the lists as appending each scaled record quad by quad
// does; a helper without the room takes nothing and answers false.
TEST_F(VertexHelperTest, ScaledQuadsAtOnceLeaveWhatAppendingEachQuadLeaves)
{
    constexpr int32_t kQuads = 5;
    UIVertex_t records[kQuads * 4];
    // The values vary with the index, so a swapped vertex or field is noticed. The third and
    // fourth coordinates are set to non-zero values so that both ways of appending must treat them
    // alike.
    for (int32_t i = 0; i < kQuads * 4; ++i)
    {
        const float f = static_cast<float>(i);
        records[i].position = Vector3_t{f, -2.0f * f, 0.5f * f + 1.0f};
        records[i].normal = Vector3_t{0.0f, f, -1.0f};
        records[i].tangent = Vector4_t{1.0f, f, 0.0f, -1.0f};
        records[i].color = Color32_t{static_cast<uint8_t>(i), static_cast<uint8_t>(2 * i), 7, 255};
        records[i].uv0 = Vector2_t{f / 8.0f, 1.0f - f / 8.0f};
        records[i].uv1 = Vector2_t{f, f + 0.25f};
        records[i].uv2 = Vector2_t{9.0f, 9.0f};
        records[i].uv3 = Vector2_t{-9.0f, 3.0f};
    }
    struct Case
    {
        const char* name;
        int32_t quads;
        float scale;
        bool moves;
        int32_t heldBefore;
    };
    // Quads held before the append make the new triangle indices start above zero: after two quads
    // they start at 8. With no quads to add, the contents and versions must stay as they were.
    const Case cases[] = {
        {"unscaled", kQuads, 1.0f, false, 0},
        {"scaled", kQuads, 2.5f, false, 0},
        {"scaled and moved", kQuads, 0.5f, true, 0},
        {"after two quads", 3, 2.0f, true, 2},
        {"no quads", 0, 2.0f, true, 1},
    };
    const Vector2_t offset{3.25f, -1.5f};
    VertexHelper_t* stepwise = VertexHelper_New();
    // The fixture's handle covers only its own helper, so the second one needs a handle too.
    const uint32_t heldStepwise = vurdel_gchandle_new(stepwise, false);
    VurdelArray* quad = vurdel::NewArray(vurdel::ClassOf<UIVertex_t>(), 4);
    // Room for every case: lists keep their capacity through a reset.
    for (int32_t q = 0; q < kQuads + 2; ++q)
        AppendQuad(1.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VertexHelper_Reset(helper);
        VertexHelper_Reset(stepwise);
        // The snapshots follow the resets, so whatever a reset does to a version is left out of
        // the comparison.
        const std::vector<int32_t> helperSince = VersionsOf(helper);
        const std::vector<int32_t> stepwiseSince = VersionsOf(stepwise);
        for (int32_t q = 0; q < c.heldBefore; ++q)
        {
            // AppendQuad always writes to the fixture's helper, so the second helper takes its
            // place for one call. The swap back has to follow at once, because the rest of the
            // case and TearDown rely on the member pointing at the original.
            std::swap(helper, stepwise);
            AppendQuad(10.0f + static_cast<float>(q));
            std::swap(helper, stepwise);
            AppendQuad(10.0f + static_cast<float>(q));
        }
        for (int32_t i = 0; i < c.quads * 4; ++i)
        {
            UIVertex_t placed = records[i];
            // Scaling comes before moving, and the move leaves z alone. For record 1 at (1, -2,
            // 1.5), a scale of 0.5 and the offset (3.25, -1.5) give (3.75, -2.5, 0.75).
            placed.position = Vector3_t{placed.position.x * c.scale, placed.position.y * c.scale, placed.position.z * c.scale};
            if (c.moves)
            {
                placed.position.x += offset.x;
                placed.position.y += offset.y;
            }
            // The low two bits of i are the corner within the quad, so i = 6 is corner 2 of the
            // second quad. The array is reused and appended each time its fourth corner is filled.
            vurdel::ArrayAt<UIVertex_t>(quad, i & 3) = placed;
            if ((i & 3) == 3)
                VertexHelper_AppendQuad(stepwise, quad);
        }
        // The bulk append does not make room itself. No case needs more than five quads in total,
        // and the seven appended before the loop left enough capacity.
        ASSERT_TRUE(VertexHelper_AppendScaledQuads(helper, records, c.quads, c.scale, offset, c.moves));
        ExpectSameLists(helper, helperSince, stepwise, stepwiseSince);
    }

    // No room: one quad more than the position list holds.
    VertexHelper_Reset(helper);
    // Rounding down and adding one always goes past the capacity: a list with room for 32 vertices
    // gives 9 quads, which need 36.
    const int32_t quads = static_cast<int32_t>(helper->m_PositionList->items->maxLength / 4) + 1;
    const std::vector<UIVertex_t> many(static_cast<size_t>(quads) * 4, records[0]);
    EXPECT_FALSE(VertexHelper_AppendScaledQuads(helper, many.data(), quads, 1.0f, offset, false));
    // Both counts still at zero show that the refusal came before anything was written, not
    // halfway through.
    EXPECT_EQ(VertexHelper_get_vertexCount(helper), 0);
    EXPECT_EQ(VertexHelper_get_indexCount(helper), 0);
    // TearDown looks after the fixture's helper only. This one is let go in the same order, lists
    // first and then the handle.
    VertexHelper_ReleaseLists(stepwise);
    vurdel_gchandle_free(heldStepwise);
}
}
