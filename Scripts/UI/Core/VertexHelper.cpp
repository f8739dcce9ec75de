/*
 * Collects UI geometry in nine pooled lists, eight holding one vertex channel each and one holding
 * triangle indices, and writes them out to a mesh. Construction takes the lists from the shared
 * pools, the append functions fill them, WriteToMesh copies them out, and ReleaseLists gives them
 * back and leaves the fields null. An appended vertex adds one element to each of the eight
 * channel lists, so that one index names the same vertex in all of them. Quads are written
 * straight into free list storage when there is room in every list; otherwise they need the slower
 * adds, which can grow the lists.
 */
#include "Scripts/UI/Core/VertexHelper.h"

#include <algorithm>
#include <cstring>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "Runtime/Core/Math/Geometry/QuadTriangles.h"
#include "Runtime/Core/Math/Simd/Float4.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Core/ManagedCalls.h"
#include "Scripts/UI/Core/Pools.h"

namespace KestuEngine::UI
{
namespace
{
// Room for count more elements in place, as many Adds would fill it: the
// first free slot, or null when the list is null or too full (then the
// callers take the one-by-one path, which grows the list or raises).
template <typename T>
T* FreeSlots(VurdelList* list, int32_t count)
{
    VurdelArray* items = list != nullptr ? list->items : nullptr;
    // The sum is made in pointer width so that it cannot overflow 32 bits. With size 6 and count
    // 4, an array of 8 is too small (10 > 8) and one of 10 just fits.
    if (items == nullptr || static_cast<uintptr_t>(list->size) + static_cast<uintptr_t>(count) > items->maxLength)
        return nullptr;
    // The list does not count these slots yet: the caller fills them and then calls CountAdded.
    // The pointer belongs to the present array, so nothing may grow the list in between.
    return static_cast<T*>(VurdelArrayElements(items)) + list->size;
}
// Makes elements already written through FreeSlots part of the list. Calling it before the writes
// would expose stale elements.
void CountAdded(VurdelList* list, int32_t count)
{
    list->size += count;
    list->version += count;
}

InstancePool_t* PoolOf(VurdelClass* elementClass) { return SharedListPoolOf(elementClass); }
// The pool is looked up on the first call and kept in the static, as in the three getters after it
// and IndexPool. The four texture coordinate lists share this one.
InstancePool_t* Vector2Pool()
{
    static InstancePool_t* pool = PoolOf(vurdel::ClassOf<Vector2_t>());
    return pool;
}
InstancePool_t* Vector3Pool()
{
    static InstancePool_t* pool = PoolOf(vurdel::ClassOf<Vector3_t>());
    return pool;
}
InstancePool_t* Vector4Pool()
{
    static InstancePool_t* pool = PoolOf(vurdel::ClassOf<Vector4_t>());
    return pool;
}
InstancePool_t* Color32Pool()
{
    static InstancePool_t* pool = PoolOf(vurdel::ClassOf<Color32_t>());
    return pool;
}
InstancePool_t* IndexPool()
{
    static InstancePool_t* pool = PoolOf(vurdel::Corlib().int32);
    return pool;
}

// Hands the list back after the null check so that the check can stand inside an expression. Lists
// are null after ReleaseLists.
VurdelList* Checked(VurdelList* list)
{
    vurdel::CheckNotNull(list);
    return list;
}

// List<T>.Clear of one of the helper's lists: the constructors take them
// all from the pools of Vector2, Vector3, Vector4, Color32 and int lists,
// whose elements hold no references, so clearing leaves the elements as they
// are (as the library's Clear does for such lists) and only empties the list
// and counts the change. Reading the element class to learn that again would
// reach two objects more per list, on every graphic's rebuild.
void ClearKeepingCapacity(VurdelList* list)
{
    list->size = 0;
    ++list->version;
}

// Finds the body of a Mesh method by name and parameter count. The caller supplies the function
// type, which has to match that method's real signature, as the call is made through it.
template <typename Function>
Function MeshBody(const char* name, int32_t parameterCount)
{
    return ClassBody<Function>(vurdel::ClassOf<Mesh_t>(), name, parameterCount);
}

// Returns a reference, so ReadVertex and WriteVertex can share it.
template <typename T>
T& ElementAt(VurdelList* list, int32_t index)
{
    // The bound is the list's size, not its capacity: spare slots past the size count as out of
    // range. A negative index is refused before the list is looked at.
    if (index < 0 || index >= Checked(list)->size)
        vurdel::RaiseIndexOutOfRange();
    return *static_cast<T*>(vurdel::ListElementAddress(list, index));
}

// A null array adds nothing, so a channel the mesh does not supply leaves its list as it was.
template <typename T>
void AppendArray(VurdelList* list, VurdelArray* values)
{
    if (values == nullptr)
        return;
    const auto length = static_cast<intptr_t>(vurdel_array_length(values));
    for (intptr_t i = 0; i < length; ++i)
        vurdel::ListAdd(list, &vurdel::ArrayAt<T>(values, i));
}

// Sets the normal and tangent that the short form of AppendVertex gives to its vertices.
void VertexHelper_cctor()
{
    auto& statics = StaticStorageOf<VertexHelper_t>();
    statics.kBackNormal = {0.0f, 0.0f, -1.0f};
    statics.kUnitTangent = {1.0f, 0.0f, 0.0f, -1.0f};
}

// Takes the nine lists together, and ReleaseLists returns them together; other functions rely on
// this when they test m_PositionList alone. A list added here also needs its return there, to the
// pool of the same element class.
void VertexHelper_ctor(VertexHelper_t* self)
{
    VURDEL_METHOD_FRAME(VertexHelper_ctor);
    self->m_PositionList = SharedListPool_TakeList(Vector3Pool());
    self->m_ColorList = SharedListPool_TakeList(Color32Pool());
    self->m_Uv0List = SharedListPool_TakeList(Vector2Pool());
    self->m_Uv1List = SharedListPool_TakeList(Vector2Pool());
    self->m_Uv2List = SharedListPool_TakeList(Vector2Pool());
    self->m_Uv3List = SharedListPool_TakeList(Vector2Pool());
    self->m_NormalList = SharedListPool_TakeList(Vector3Pool());
    self->m_TangentList = SharedListPool_TakeList(Vector4Pool());
    self->m_IndexList = SharedListPool_TakeList(IndexPool());
}

}

void VertexHelper_ctorFromMesh(VertexHelper_t* self, Mesh_t* mesh)
{
    VURDEL_METHOD_FRAME(VertexHelper_ctorFromMesh);
    // VertexHelper_NewFromMesh arrives with the lists already taken, while the managed constructor
    // arrives without them. Taking them again would overwrite nine pooled lists that were not
    // returned.
    if (self->m_PositionList == nullptr)
        VertexHelper_ctor(self);
    vurdel::CheckNotNull(mesh);
    // The getters called through pointers are resolved once, on the first call, and reused for
    // later meshes.
    static const auto tangents = MeshBody<VurdelArray* (*)(Mesh_t*)>("get_tangents", 0);
    static const auto uv2 = MeshBody<VurdelArray* (*)(Mesh_t*)>("get_uv2", 0);
    static const auto uv3 = MeshBody<VurdelArray* (*)(Mesh_t*)>("get_uv3", 0);
    static const auto uv4 = MeshBody<VurdelArray* (*)(Mesh_t*)>("get_uv4", 0);
    AppendArray<Vector3_t>(self->m_PositionList, Mesh_get_vertices(mesh));
    AppendArray<Color32_t>(self->m_ColorList, Mesh_get_colors32(mesh));
    AppendArray<Vector2_t>(self->m_Uv0List, Mesh_get_uv(mesh));
    // The mesh's numbering runs one ahead of the helper's: uv, uv2, uv3 and uv4 go to m_Uv0List,
    // m_Uv1List, m_Uv2List and m_Uv3List.
    AppendArray<Vector2_t>(self->m_Uv1List, uv2(mesh));
    AppendArray<Vector2_t>(self->m_Uv2List, uv3(mesh));
    AppendArray<Vector2_t>(self->m_Uv3List, uv4(mesh));
    AppendArray<Vector3_t>(self->m_NormalList, Mesh_get_normals(mesh));
    AppendArray<Vector4_t>(self->m_TangentList, tangents(mesh));
    // Indices are read from submesh 0 alone. They are copied unshifted, so they fit the vertices
    // just when the lists were empty before, as they are for a freshly made helper.
    AppendArray<int32_t>(self->m_IndexList, Mesh_GetIndices(mesh, 0));
}

// Creates a helper from native code; the constructor has to be called by hand, since it is what
// gives the new object its lists.
VertexHelper_t* VertexHelper_New()
{
    auto* self = static_cast<VertexHelper_t*>(vurdel::NewObject(vurdel::ClassOf<VertexHelper_t>()));
    VertexHelper_ctor(self);
    return self;
}

// The position list stands for the vertex count. Appending code reads it before adding, because
// that value is the index of the next vertex.
int32_t VertexHelper_get_vertexCount(VertexHelper_t* self) { VURDEL_RECEIVER(VertexHelper_get_vertexCount); return Checked(self->m_PositionList)->size; }
int32_t VertexHelper_get_indexCount(VertexHelper_t* self) { VURDEL_RECEIVER(VertexHelper_get_indexCount); return Checked(self->m_IndexList)->size; }

// The fraction is cut off, not rounded: 0.5 * 255 = 127.5 becomes 127, and just 1 and above give
// 255. The clamp comes first because converting a float outside the byte's range is undefined in
// C++.
Color32_t ColorToBytes(Color_t color)
{
    auto channel = [](float value) { return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f); };
    return Color32_t{channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

// The lists are taken by VertexHelper_New, so the mesh constructor finds them present and goes
// straight to copying.
VertexHelper_t* VertexHelper_NewFromMesh(Mesh_t* mesh)
{
    VertexHelper_t* self = VertexHelper_New();
    VertexHelper_ctorFromMesh(self, mesh);
    return self;
}

// Empties the helper for another fill but keeps its lists and their storage, so a refill of
// similar size can use the in-place paths. It needs a helper whose lists have not been released.
void VertexHelper_Reset(VertexHelper_t* self)
{
    VURDEL_RECEIVER(VertexHelper_Reset);
    for (VurdelList* list : {self->m_PositionList, self->m_ColorList, self->m_Uv0List, self->m_Uv1List, self->m_Uv2List, self->m_Uv3List,
                             self->m_NormalList, self->m_TangentList, self->m_IndexList})
        ClearKeepingCapacity(Checked(list));
}

void VertexHelper_AppendVertexFull(VertexHelper_t* self, Vector3_t position, Color32_t color, Vector2_t uv0, Vector2_t uv1, Vector3_t normal,
                                   Vector4_t tangent)
{
    // The second and third extra coordinate sets are not parameters here, yet they still get an
    // element, or their lists would fall behind and an index would no longer name the same vertex
    // in them.
    const Vector2_t zero{0.0f, 0.0f};
    // Checking the position list is enough for all eight, because they are taken and released
    // together.
    vurdel::ListAddInPlace(Checked(self->m_PositionList), position);
    vurdel::ListAddInPlace(self->m_ColorList, color);
    vurdel::ListAddInPlace(self->m_Uv0List, uv0);
    vurdel::ListAddInPlace(self->m_Uv1List, uv1);
    vurdel::ListAddInPlace(self->m_Uv2List, zero);
    vurdel::ListAddInPlace(self->m_Uv3List, zero);
    vurdel::ListAddInPlace(self->m_NormalList, normal);
    vurdel::ListAddInPlace(self->m_TangentList, tangent);
}

// Gives a flat vertex the shared default normal and tangent and a zero second coordinate set, then
// appends it through the full form.
void VertexHelper_AppendVertex(VertexHelper_t* self, Vector3_t position, Color32_t color, Vector2_t uv0)
{
    VURDEL_RECEIVER(VertexHelper_AppendVertex);
    const auto& statics = StaticsOf<VertexHelper_t>();
    VertexHelper_AppendVertexFull(self, position, color, uv0, Vector2_t{0.0f, 0.0f}, statics.kBackNormal, statics.kUnitTangent);
}

// The indices are absolute positions in the vertex lists and are not compared with the vertex
// count here. Callers adding a shape read the count first and offset their corners by it.
void VertexHelper_AppendTriangle(VertexHelper_t* self, int32_t index0, int32_t index1, int32_t index2)
{
    VURDEL_RECEIVER(VertexHelper_AppendTriangle);
    VurdelList* indices = Checked(self->m_IndexList);
    vurdel::ListAddInPlace(indices, index0);
    vurdel::ListAddInPlace(indices, index1);
    vurdel::ListAddInPlace(indices, index2);
}

// Position, color, uv0, uv1, normal and tangent are carried over; the record's uv2 and uv3 are
// not, and the new vertex has zeros there. WriteVertex can set them afterwards.
void VertexHelper_AppendUIVertex(VertexHelper_t* self, const UIVertex_t& vertex)
{
    VertexHelper_AppendVertexFull(self, vertex.position, vertex.color, vertex.uv0, vertex.uv1, vertex.normal, vertex.tangent);
}
// The managed signature passes the record by value, so this body takes a copy and forwards it to
// the native form, which takes a reference.
void AppendUIVertex_Body(VertexHelper_t* self, UIVertex_t vertex) { VURDEL_RECEIVER(AppendUIVertex_Body); VertexHelper_AppendUIVertex(self, vertex); }

// The four vertices and two triangles of a quad written straight into lists
// that have the room; false (nothing written) when one has not.
bool AppendQuadInPlace(VertexHelper_t* self, const UIVertex_t* quad, int32_t start)
{
    // Room is asked of all nine lists before the first write, so a refusal leaves the helper
    // unchanged and the caller can start over with the one-by-one adds.
    Vector3_t* positions = FreeSlots<Vector3_t>(self->m_PositionList, 4);
    Color32_t* colors = FreeSlots<Color32_t>(self->m_ColorList, 4);
    Vector2_t* uv0 = FreeSlots<Vector2_t>(self->m_Uv0List, 4);
    Vector2_t* uv1 = FreeSlots<Vector2_t>(self->m_Uv1List, 4);
    Vector2_t* uv2 = FreeSlots<Vector2_t>(self->m_Uv2List, 4);
    Vector2_t* uv3 = FreeSlots<Vector2_t>(self->m_Uv3List, 4);
    Vector3_t* normals = FreeSlots<Vector3_t>(self->m_NormalList, 4);
    Vector4_t* tangents = FreeSlots<Vector4_t>(self->m_TangentList, 4);
    int32_t* indices = FreeSlots<int32_t>(self->m_IndexList, 6);
    if (positions == nullptr || colors == nullptr || uv0 == nullptr || uv1 == nullptr || uv2 == nullptr || uv3 == nullptr || normals == nullptr ||
        tangents == nullptr || indices == nullptr)
        return false;
    for (int32_t i = 0; i < 4; ++i)
    {
        positions[i] = quad[i].position;
        colors[i] = quad[i].color;
        uv0[i] = quad[i].uv0;
        uv1[i] = quad[i].uv1;
        uv2[i] = Vector2_t{0.0f, 0.0f};
        uv3[i] = Vector2_t{0.0f, 0.0f};
        normals[i] = quad[i].normal;
        tangents[i] = quad[i].tangent;
    }
    // The six indices must come out as the two triangles that AppendQuad's slower path adds, so
    // that a quad looks the same whichever path it takes.
    int32_t triangles[6];
    QuadTriangles(start, triangles);
    std::copy(triangles, triangles + 6, indices);
    // The sizes move after the data is in place: four for each vertex channel, and six for the
    // indices below.
    for (VurdelList* list : {self->m_PositionList, self->m_ColorList, self->m_Uv0List, self->m_Uv1List, self->m_Uv2List, self->m_Uv3List,
                             self->m_NormalList, self->m_TangentList})
        CountAdded(list, 4);
    CountAdded(self->m_IndexList, 6);
    return true;
}

namespace
{
// Where the appended vertices' channels go: the free slots of the eight lists.
struct VertexSlots
{
    // Each pointer starts at the first free slot, so element 0 is the first appended vertex and
    // not the first of the list.
    Vector3_t* positions;
    Color32_t* colors;
    Vector2_t* uv0;
    Vector2_t* uv1;
    Vector2_t* uv2;
    Vector2_t* uv3;
    Vector3_t* normals;
    Vector4_t* tangents;
};

// One pass over whole quads, two vertices at a time, each pair going into
// every list in the order of the lists: the records are the generator's and
// no list's storage, so no write changes a record read after it, and lists
// that were one list would end as the channel-by-channel writes leave them.
// The pass is bound by its stores, so the pairs' colors, texture
// coordinates and zeroed sets each go in one store, uv0 and uv1 split from
// the two records' adjacent pairs. A record's position and normal are read
// as 16 bytes (the next field's first four ride along) and written so into
// their lists, where those four land on the next vertex's slot, written
// after; the last vertex writes its 12 bytes alone. GCC would split the
// pass back into one loop per list and gather the records' strided fields
// into vectors, which costs more than it saves on quads of a text.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-vectorize", "no-tree-loop-distribution")))
#endif
void WriteScaledVertices(const UIVertex_t* __restrict records, int32_t vertexCount, float scale, Vector2_t offset, bool moves, VertexSlots slots)
{
    // Scaling covers x, y and z, the shift just x and y. A position of (10, 20, 0) with scale 0.5
    // and offset (3, 4) lands on (8, 14, 0). The fourth lane is not part of the position, so it is
    // multiplied by 1 and shifted by 0.
    const simd::Float4 scales = simd::Set(scale, scale, scale, 1.0f);
    const simd::Float4 shift = simd::Set(offset.x, offset.y, 0.0f, 0.0f);
    const simd::Float4 zero = simd::Splat(0.0f);
    // Adding zero would turn -0 into 0: a text that does not move adds nothing.
    auto placed = [&](const UIVertex_t& record) {
        const simd::Float4 position = simd::Mul(simd::Load(&record.position.x), scales);
        return moves ? simd::Add(position, shift) : position;
    };
    // Everything of vertices i and i + 1 but the second one's position and normal.
    auto writePair = [&](const UIVertex_t& first, const UIVertex_t& second, int32_t i) {
        // This store and the next run four bytes into slot i + 1. The caller must therefore write
        // that vertex's position and normal after this call, not before.
        simd::Store(&slots.positions[i].x, placed(first));
        simd::Store(&slots.normals[i].x, simd::Load(&first.normal.x));
        // Each color is moved as one 32-bit unit, and the two go out together as eight bytes. The
        // copies through memcpy avoid reading the color through an unrelated type.
        uint32_t colors[2];
        std::memcpy(&colors[0], &first.color, sizeof(uint32_t));
        std::memcpy(&colors[1], &second.color, sizeof(uint32_t));
        std::memcpy(&slots.colors[i], colors, sizeof(colors));
        // One load from uv0 takes in uv1 as well, which requires the two to be neighbours in
        // UIVertex_t. The low halves of both records then form the uv0 pair and the high halves
        // the uv1 pair.
        const simd::Float4 firstUVs = simd::Load(&first.uv0.x);
        const simd::Float4 secondUVs = simd::Load(&second.uv0.x);
        simd::Store(&slots.uv0[i].x, simd::LowHalves(firstUVs, secondUVs));
        simd::Store(&slots.uv1[i].x, simd::HighHalves(firstUVs, secondUVs));
        // A store of four floats zeroes the two-float slots of both vertices.
        simd::Store(&slots.uv2[i].x, zero);
        simd::Store(&slots.uv3[i].x, zero);
        // A tangent is four floats wide, so these stores fill their slots exactly and their order
        // does not matter.
        simd::Store(&slots.tangents[i].x, simd::Load(&first.tangent.x));
        simd::Store(&slots.tangents[i + 1].x, simd::Load(&second.tangent.x));
    };
    int32_t i = 0;
    // The bound holds back the last pair for the code after the loop. With 4 vertices the loop
    // runs for 0 and 1, and the tail writes 2 and 3. This needs an even count of at least 2, which
    // the caller ensures by passing a positive number of quads times 4.
    for (; i + 2 < vertexCount; i += 2)
    {
        writePair(records[i], records[i + 1], i);
        // Overwrites the four bytes that the pair's first vertex spilled here; its own spill falls
        // on slot i + 2, which the next round or the tail writes.
        simd::Store(&slots.positions[i + 1].x, placed(records[i + 1]));
        simd::Store(&slots.normals[i + 1].x, simd::Load(&records[i + 1].normal.x));
    }
    writePair(records[i], records[i + 1], i);
    // The narrow store keeps the final write inside the reserved slots, since a full one would
    // reach past the last vertex, possibly past the end of the array.
    simd::Store3(&slots.positions[i + 1], placed(records[i + 1]));
    slots.normals[i + 1] = records[i + 1].normal;
}

// The triangles of each quad from vertex start on, a pair of quads to three
// stores.
void WriteQuadTriangles(int32_t* indices, int32_t quadCount, int32_t start)
{
    QuadTrianglePairs pairs(start);
    int32_t quad = 0;
    // Two quads make 12 indices, hence three stores of four. The pairs object starts at the first
    // vertex and is advanced once per round to the next two quads.
    for (; quad + 2 <= quadCount; quad += 2, pairs.Advance())
        for (int lane = 0; lane < 3; ++lane)
            simd::StoreInt(indices + quad * 6 + lane * 4, pairs.lanes[lane]);
    // An odd count leaves one quad. With 5 quads the loop writes the first four, and the last goes
    // to indices + 24 with its vertices starting at start + 16.
    if (quad < quadCount)
    {
        int32_t triangles[6];
        QuadTriangles(start + quad * 4, triangles);
        std::memcpy(indices + quad * 6, triangles, sizeof(triangles));
    }
}
}

// Appends quadCount quads from records, which must hold four vertices for each quad and must not
// lie in the helper's own lists. False means that some list lacked room and nothing was written,
// leaving the caller to add the quads another way.
bool VertexHelper_AppendScaledQuads(VertexHelper_t* self, const UIVertex_t* records, int32_t quadCount, float scale, Vector2_t offset, bool moves)
{
    // No quads counts as success. The test also protects WriteScaledVertices, whose tail writes a
    // pair without asking whether there is one.
    if (quadCount <= 0)
        return true;
    const int32_t vertexCount = quadCount * 4;
    // Read before anything is added: the new triangles have to point at the first appended vertex.
    const int32_t start = VertexHelper_get_vertexCount(self);
    Vector3_t* positions = FreeSlots<Vector3_t>(self->m_PositionList, vertexCount);
    Color32_t* colors = FreeSlots<Color32_t>(self->m_ColorList, vertexCount);
    Vector2_t* uv0 = FreeSlots<Vector2_t>(self->m_Uv0List, vertexCount);
    Vector2_t* uv1 = FreeSlots<Vector2_t>(self->m_Uv1List, vertexCount);
    Vector2_t* uv2 = FreeSlots<Vector2_t>(self->m_Uv2List, vertexCount);
    Vector2_t* uv3 = FreeSlots<Vector2_t>(self->m_Uv3List, vertexCount);
    Vector3_t* normals = FreeSlots<Vector3_t>(self->m_NormalList, vertexCount);
    Vector4_t* tangents = FreeSlots<Vector4_t>(self->m_TangentList, vertexCount);
    int32_t* indices = FreeSlots<int32_t>(self->m_IndexList, quadCount * 6);
    if (positions == nullptr || colors == nullptr || uv0 == nullptr || uv1 == nullptr || uv2 == nullptr || uv3 == nullptr || normals == nullptr ||
        tangents == nullptr || indices == nullptr)
        return false;
    WriteScaledVertices(records, vertexCount, scale, offset, moves, {positions, colors, uv0, uv1, uv2, uv3, normals, tangents});
    WriteQuadTriangles(indices, quadCount, start);
    // The version counts one per element added, as the adds one by one do.
    for (VurdelList* list : {self->m_PositionList, self->m_ColorList, self->m_Uv0List, self->m_Uv1List, self->m_Uv2List, self->m_Uv3List,
                             self->m_NormalList, self->m_TangentList})
        CountAdded(list, vertexCount);
    CountAdded(self->m_IndexList, quadCount * 6);
    return true;
}

// Appends the first four elements of the array as a quad; further elements are ignored.
void VertexHelper_AppendQuad(VertexHelper_t* self, VurdelArray* vertices)
{
    VURDEL_RECEIVER(VertexHelper_AppendQuad);
    vurdel::CheckNotNull(vertices);
    const int32_t start = VertexHelper_get_vertexCount(self);
    // The length is tested first because the in-place path reads four records without checking. A
    // shorter array goes to the loop below, which appends the vertices it has and then raises,
    // before any triangle is added.
    if (vertices->maxLength >= 4 && AppendQuadInPlace(self, static_cast<const UIVertex_t*>(VurdelArrayElements(vertices)), start))
        return;
    for (intptr_t i = 0; i < 4; ++i)
    {
        if (static_cast<uintptr_t>(i) >= vurdel_array_length(vertices))
            vurdel::RaiseIndexOutOfRange();
        VertexHelper_AppendUIVertex(self, vurdel::ArrayAt<UIVertex_t>(vertices, i));
    }
    // The two triangles share the diagonal between corners 0 and 2. With start 8 they are 8, 9, 10
    // and 10, 11, 8.
    VertexHelper_AppendTriangle(self, start, start + 1, start + 2);
    VertexHelper_AppendTriangle(self, start + 2, start + 3, start);
}

// Gathers one vertex from the eight channel lists. The position is read first, so an index at or
// past the vertex count raises before the caller's record is touched.
void VertexHelper_ReadVertex(VertexHelper_t* self, UIVertex_t* vertex, int32_t index)
{
    VURDEL_RECEIVER(VertexHelper_ReadVertex);
    vertex->position = ElementAt<Vector3_t>(self->m_PositionList, index);
    vertex->normal = ElementAt<Vector3_t>(self->m_NormalList, index);
    vertex->tangent = ElementAt<Vector4_t>(self->m_TangentList, index);
    vertex->color = ElementAt<Color32_t>(self->m_ColorList, index);
    vertex->uv0 = ElementAt<Vector2_t>(self->m_Uv0List, index);
    vertex->uv1 = ElementAt<Vector2_t>(self->m_Uv1List, index);
    vertex->uv2 = ElementAt<Vector2_t>(self->m_Uv2List, index);
    vertex->uv3 = ElementAt<Vector2_t>(self->m_Uv3List, index);
}

// Replaces a vertex that already exists and adds none. Unlike the append functions, it stores uv2
// and uv3 from the record.
void VertexHelper_WriteVertex(VertexHelper_t* self, UIVertex_t vertex, int32_t index)
{
    VURDEL_RECEIVER(VertexHelper_WriteVertex);
    ElementAt<Vector3_t>(self->m_PositionList, index) = vertex.position;
    ElementAt<Vector3_t>(self->m_NormalList, index) = vertex.normal;
    ElementAt<Vector4_t>(self->m_TangentList, index) = vertex.tangent;
    ElementAt<Color32_t>(self->m_ColorList, index) = vertex.color;
    ElementAt<Vector2_t>(self->m_Uv0List, index) = vertex.uv0;
    ElementAt<Vector2_t>(self->m_Uv1List, index) = vertex.uv1;
    ElementAt<Vector2_t>(self->m_Uv2List, index) = vertex.uv2;
    ElementAt<Vector2_t>(self->m_Uv3List, index) = vertex.uv3;
}

// Hands the stream and the nine lists to the canvas renderer, which splits the stream's vertices
// into them. A null stream leaves the helper as it is.
void VertexHelper_LoadTriangleStream(VertexHelper_t* self, VurdelList* stream)
{
    VURDEL_RECEIVER(VertexHelper_LoadTriangleStream);
    if (stream == nullptr)
        return;
    CanvasRenderer_SplitUIVertexStreams(stream, self->m_PositionList, self->m_ColorList, self->m_Uv0List, self->m_Uv1List, self->m_Uv2List,
                                        self->m_Uv3List, self->m_NormalList, self->m_TangentList, self->m_IndexList);
}

// The opposite direction: the renderer builds the stream from the helper's lists. A null stream is
// ignored.
void VertexHelper_ExportTriangleStream(VertexHelper_t* self, VurdelList* stream)
{
    VURDEL_RECEIVER(VertexHelper_ExportTriangleStream);
    if (stream == nullptr)
        return;
    CanvasRenderer_CreateUIVertexStream(stream, self->m_PositionList, self->m_ColorList, self->m_Uv0List, self->m_Uv1List, self->m_Uv2List,
                                        self->m_Uv3List, self->m_NormalList, self->m_TangentList, self->m_IndexList);
}

void VertexHelper_WriteToMesh(VertexHelper_t* self, Mesh_t* mesh)
{
    VURDEL_METHOD_FRAME(VertexHelper_WriteToMesh);
    // These bodies are looked up on the first call and kept for later ones, as the function runs
    // for many rebuilds.
    static const auto clear = MeshBody<void (*)(Mesh_t*)>("Clear", 0);
    static const auto setColors = MeshBody<void (*)(Mesh_t*, VurdelList*)>("SetColors", 1);
    static const auto setNormals = MeshBody<void (*)(Mesh_t*, VurdelList*)>("SetNormals", 1);
    static const auto setTangents = MeshBody<void (*)(Mesh_t*, VurdelList*)>("SetTangents", 1);
    static const auto recalculateBounds = MeshBody<void (*)(Mesh_t*)>("RecalculateBounds", 0);
    vurdel::CheckNotNull(mesh);
    // A count equal to the limit is refused as well. The mesh is cleared before the raise, so it
    // ends up empty rather than keeping its earlier geometry.
    if (VertexHelper_get_vertexCount(self) >= kMaxMeshVertices)
    {
        clear(mesh);
        vurdel::RaiseArgument("Mesh can not have more than 65000 vertices");
    }
    // One native write of every stream, the block kept when it fits; the
    // calls one by one below leave the same mesh, and take the cases that
    // write leaves to them (an empty helper, an unreadable mesh, bad indices).
    if (Mesh_WriteUIVertexStreams(mesh, self->m_PositionList, self->m_ColorList, self->m_Uv0List, self->m_Uv1List, self->m_Uv2List, self->m_Uv3List,
                                  self->m_NormalList, self->m_TangentList, self->m_IndexList))
        return;
    // The old contents go first, so that no earlier channel or triangle remains beside the new
    // vertices. The positions follow, as the other channels and the indices refer to them.
    clear(mesh);
    Mesh_SetVertices(mesh, self->m_PositionList);
    setColors(mesh, self->m_ColorList);
    Mesh_SetUVs(mesh, 0, self->m_Uv0List);
    Mesh_SetUVs(mesh, 1, self->m_Uv1List);
    Mesh_SetUVs(mesh, 2, self->m_Uv2List);
    Mesh_SetUVs(mesh, 3, self->m_Uv3List);
    setNormals(mesh, self->m_NormalList);
    setTangents(mesh, self->m_TangentList);
    // The bounds follow from every vertex once, below: the triangles' own
    // bounds of the one submesh would be the same pass over the same vertices.
    Mesh_SetTrianglesBounds(mesh, self->m_IndexList, 0, false);
    // Runs once the positions are in the mesh, because the triangle call above was told not to
    // compute bounds.
    recalculateBounds(mesh);
}

// Gives the lists back to their pools. It serves as Dispose too, so a helper may be released
// twice.
void VertexHelper_ReleaseLists(VertexHelper_t* self)
{
    VURDEL_RECEIVER(VertexHelper_ReleaseLists);
    // A null position list means that the nine are already gone; without this test a second call
    // would hand null lists to the pools.
    if (self->m_PositionList == nullptr)
        return;
    SharedListPool_ReturnList(Vector3Pool(), self->m_PositionList);
    SharedListPool_ReturnList(Color32Pool(), self->m_ColorList);
    SharedListPool_ReturnList(Vector2Pool(), self->m_Uv0List);
    SharedListPool_ReturnList(Vector2Pool(), self->m_Uv1List);
    SharedListPool_ReturnList(Vector2Pool(), self->m_Uv2List);
    SharedListPool_ReturnList(Vector2Pool(), self->m_Uv3List);
    SharedListPool_ReturnList(Vector3Pool(), self->m_NormalList);
    SharedListPool_ReturnList(Vector4Pool(), self->m_TangentList);
    SharedListPool_ReturnList(IndexPool(), self->m_IndexList);
    // Once returned, a list can be handed to another helper. Keeping the reference would let two
    // helpers write into the same list, so the fields are nulled, which also arms the test above
    // and the one in the mesh constructor.
    self->m_PositionList = self->m_ColorList = self->m_Uv0List = self->m_Uv1List = self->m_Uv2List = self->m_Uv3List = nullptr;
    self->m_NormalList = self->m_TangentList = self->m_IndexList = nullptr;
}

VURDEL_CLASS(VertexHelper_t, "KestuEngine.UI.dll", "public class KestuEngine.UI.VertexHelper : IDisposable")
{
    VURDEL_STATIC_FIELD("private static readonly Vector3 kBackNormal", kBackNormal);
    VURDEL_STATIC_FIELD("private static readonly Vector4 kUnitTangent", kUnitTangent);
    VURDEL_FIELD("private List<Vector3> m_PositionList", m_PositionList);
    VURDEL_FIELD("private List<Color32> m_ColorList", m_ColorList);
    VURDEL_FIELD("private List<Vector2> m_Uv0List", m_Uv0List);
    VURDEL_FIELD("private List<Vector2> m_Uv1List", m_Uv1List);
    VURDEL_FIELD("private List<Vector2> m_Uv2List", m_Uv2List);
    VURDEL_FIELD("private List<Vector2> m_Uv3List", m_Uv3List);
    VURDEL_FIELD("private List<Vector3> m_NormalList", m_NormalList);
    VURDEL_FIELD("private List<Vector4> m_TangentList", m_TangentList);
    VURDEL_FIELD("private List<int> m_IndexList", m_IndexList);
    VURDEL_METHOD("private static .cctor()", VertexHelper_cctor);
    VURDEL_METHOD("public .ctor()", VertexHelper_ctor);
    VURDEL_METHOD("public .ctor(Mesh m)", VertexHelper_ctorFromMesh);
    VURDEL_METHOD("public int get_vertexCount()", VertexHelper_get_vertexCount);
    VURDEL_METHOD("public int get_indexCount()", VertexHelper_get_indexCount);
    VURDEL_METHOD("public void Reset()", VertexHelper_Reset);
    // The managed overloads share one name and are told apart by their parameters, while each has
    // its own native function.
    VURDEL_METHOD("public void AppendVertex(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector3 normal, Vector4 tangent)",
                  VertexHelper_AppendVertexFull);
    VURDEL_METHOD("public void AppendVertex(Vector3 position, Color32 color, Vector2 uv0)", VertexHelper_AppendVertex);
    VURDEL_METHOD("public void AppendVertex(UIVertex v)", AppendUIVertex_Body);
    VURDEL_METHOD("public void AppendQuad(UIVertex[] verts)", VertexHelper_AppendQuad);
    VURDEL_METHOD("public void ReadVertex(ref UIVertex vertex, int i)", VertexHelper_ReadVertex);
    VURDEL_METHOD("public void WriteVertex(UIVertex vertex, int i)", VertexHelper_WriteVertex);
    VURDEL_METHOD("public void LoadTriangleStream(List<UIVertex> verts)", VertexHelper_LoadTriangleStream);
    VURDEL_METHOD("public void ExportTriangleStream(List<UIVertex> stream)", VertexHelper_ExportTriangleStream);
    VURDEL_METHOD("public void AppendTriangle(int idx0, int idx1, int idx2)", VertexHelper_AppendTriangle);
    VURDEL_METHOD("public void WriteToMesh(Mesh mesh)", VertexHelper_WriteToMesh);
    VURDEL_METHOD("public void ReleaseLists()", VertexHelper_ReleaseLists);
    VURDEL_METHOD("public void Dispose()", VertexHelper_ReleaseLists);
}
}
