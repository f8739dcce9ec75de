/*
 * Carries script-facing mesh calls across to native code, with the checks that belong on the
 * script side in between. Thin wrappers hold the internal calls. Writes run from a list to its
 * backing array and count, then through the access check to the native channel call, while reads
 * run through the access check and a channel test and come back as typed arrays. Triangle and
 * index calls share a check of access and sub-mesh range. A vertex helper's whole set of lists can
 * skip that path and go over in one native write. The declarations at the end tie script
 * signatures to these functions and hold the message texts that the code fetches by name.
 */
#include "Scripts/Engine/Mesh.h"

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/Bindings/Rendering/RenderingBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
namespace
{
// Fixes the binding table, so a wrapper below gives only its signature string. It is undefined
// again once the wrappers end, which keeps the logic after them calling the wrappers and not the
// table.
#define MESH_ICALL(name) KESTU_ICALL(RenderingInternalCalls, name)

// Texture coordinate sets occupy channels 3 to 6 in a row, so this count bounds the index that is
// added to kMeshChannelTexCoord0.
constexpr int32_t kUVChannelCount = 4;
constexpr int32_t kLogTypeError = 0;

// ---- internal calls
void Mesh_Internal_Create(Mesh_t* self) { MESH_ICALL("KestuEngine.Mesh::Internal_Create(KestuEngine.Mesh)")(self); }
void Mesh_Clear(Mesh_t* self, bool keepVertexLayout) { MESH_ICALL("KestuEngine.Mesh::Clear(System.Boolean)")(self, keepVertexLayout); }
// The script's Clear without an argument keeps the vertex layout.
void Mesh_Clear0(Mesh_t* self) { Mesh_Clear(self, true); }
bool Mesh_get_canAccess(Mesh_t* self) { return MESH_ICALL("KestuEngine.Mesh::get_canAccess()")(self); }
void Mesh_PrintErrorCantAccessMesh(Mesh_t* self, int32_t channel)
{
    MESH_ICALL("KestuEngine.Mesh::PrintErrorCantAccessMesh(KestuEngine.Mesh/InternalShaderChannel)")(self, channel);
}
void Mesh_PrintErrorCantAccessMeshForIndices(Mesh_t* self) { MESH_ICALL("KestuEngine.Mesh::PrintErrorCantAccessMeshForIndices()")(self); }
void Mesh_PrintErrorBadSubmeshIndexTriangles(Mesh_t* self) { MESH_ICALL("KestuEngine.Mesh::PrintErrorBadSubmeshIndexTriangles()")(self); }
void Mesh_PrintErrorBadSubmeshIndexIndices(Mesh_t* self) { MESH_ICALL("KestuEngine.Mesh::PrintErrorBadSubmeshIndexIndices()")(self); }
// arraySize travels apart from the array because a list's backing array can be longer than the
// list: with 5 elements in an array of 8, 5 is what must be passed.
void Mesh_SetArrayForChannelImpl(Mesh_t* self, int32_t channel, int32_t format, int32_t dim, VurdelArray* values, int32_t arraySize)
{
    MESH_ICALL("KestuEngine.Mesh::SetArrayForChannelImpl(KestuEngine.Mesh/InternalShaderChannel,KestuEngine.Mesh/InternalVertexChannelType,System.Int32,"
               "System.Array,System.Int32)")(self, channel, format, dim, values, arraySize);
}
// The result is a plain System.Array whose element type follows from channel, format and dim.
// Mesh_GetAllocArrayFromChannel casts it to the type its caller expects.
VurdelArray* Mesh_GetAllocArrayFromChannelImpl(Mesh_t* self, int32_t channel, int32_t format, int32_t dim)
{
    return MESH_ICALL("KestuEngine.Mesh::GetAllocArrayFromChannelImpl(KestuEngine.Mesh/InternalShaderChannel,KestuEngine.Mesh/InternalVertexChannelType,"
                      "System.Int32)")(self, channel, format, dim);
}
bool Mesh_HasChannel(Mesh_t* self, int32_t channel) { return MESH_ICALL("KestuEngine.Mesh::HasChannel(KestuEngine.Mesh/InternalShaderChannel)")(self, channel); }
VurdelArray* Mesh_ExtractArrayFromList(VurdelObject* list) { return MESH_ICALL("KestuEngine.Mesh::ExtractArrayFromList(System.Object)")(list); }
VurdelArray* Mesh_GetIndicesImpl(Mesh_t* self, int32_t submesh) { return MESH_ICALL("KestuEngine.Mesh::GetIndicesImpl(System.Int32)")(self, submesh); }
void Mesh_SetTrianglesImpl(Mesh_t* self, int32_t submesh, VurdelArray* triangles, int32_t arraySize, bool calculateBounds)
{
    MESH_ICALL("KestuEngine.Mesh::SetTrianglesImpl(System.Int32,System.Array,System.Int32,System.Boolean)")(self, submesh, triangles, arraySize,
                                                                                                           calculateBounds);
}
void Mesh_RecalculateBounds(Mesh_t* self) { MESH_ICALL("KestuEngine.Mesh::RecalculateBounds()")(self); }
int32_t Mesh_get_subMeshCount(Mesh_t* self) { return MESH_ICALL("KestuEngine.Mesh::get_subMeshCount()")(self); }
#undef MESH_ICALL

// ---- managed logic
void Mesh_ctor(Mesh_t* self)
{
    VURDEL_METHOD_FRAME(Mesh_ctor);
    Mesh_Internal_Create(self);
}

// Takes the name of a string constant declared on the Mesh class below, not the message itself.
// Being noreturn, it may end a function that otherwise has to return a value, as in the default
// case of Mesh_DefaultDimensionForChannel.
[[noreturn]] void RaiseMeshArgument(const char* constantName) { RaiseArgumentLiteral(vurdel::ClassOf<Mesh_t>(), constantName); }

// Components per vertex when the channel is held as floats: three for vertices and normals, four
// for colours and tangents, two for the texture coordinate sets. The results match the Vector3,
// Vector4 and Vector2 element types of the accessors that rely on it, so a change here has to be
// made there too.
int32_t Mesh_DefaultDimensionForChannel(int32_t channel)
{
    switch (channel)
    {
    case 0:
    case 1:
        return 3;
    // The colour entry describes four floats. The Color32 accessors don't use it; they pass a
    // dimension of 1 with their own format.
    case 2:
    case 7:
        return 4;
    case 3:
    case 4:
    case 5:
    case 6:
        return 2;
    default:
        RaiseMeshArgument("ChannelError");
    }
}

// Index 0 gives channel 3 and index 3 gives channel 6; 4 raises. The addition works only while the
// texture coordinate channels stay consecutive.
int32_t Mesh_GetUVChannel(int32_t uvIndex)
{
    // Unsigned, so a negative index is out of range too.
    if (static_cast<uint32_t>(uvIndex) >= static_cast<uint32_t>(kUVChannelCount))
        RaiseMeshArgument("UVIndexError");
    return kMeshChannelTexCoord0 + uvIndex;
}

// A null list counts as empty, so callers can pass the length on without a test of their own.
int32_t Mesh_ListLengthOrZero(VurdelList* list) { return list != nullptr ? list->size : 0; }

// Gate for the index calls. It logs the reason itself, so on false a caller has only to stop or
// return an empty result. Access is tested first, and an unreadable mesh therefore gives the
// access message even when the sub-mesh number is also bad.
bool Mesh_CheckCanAccessSubmesh(Mesh_t* self, int32_t submesh, bool errorAboutTriangles)
{
    if (!Mesh_get_canAccess(self))
    {
        Mesh_PrintErrorCantAccessMeshForIndices(self);
        return false;
    }
    // The count is an exclusive bound: with two sub-meshes, 0 and 1 pass while 2 and -1 are
    // reported.
    if (submesh < 0 || submesh >= Mesh_get_subMeshCount(self))
    {
        // Chooses the wording only; the outcome is the same. Mesh_SetTrianglesBounds passes true
        // and Mesh_GetIndices false.
        if (errorAboutTriangles)
            Mesh_PrintErrorBadSubmeshIndexTriangles(self);
        else
            Mesh_PrintErrorBadSubmeshIndexIndices(self);
        return false;
    }
    return true;
}

// The channel setters meet here, which makes it the one place where their access check is made.
// Without access the mesh is left as it was and the channel is named in the log.
void Mesh_SetSizedArrayForChannel(Mesh_t* self, int32_t channel, int32_t format, int32_t dim, VurdelArray* values, int32_t valuesCount)
{
    if (Mesh_get_canAccess(self))
        Mesh_SetArrayForChannelImpl(self, channel, format, dim, values, valuesCount);
    else
        Mesh_PrintErrorCantAccessMesh(self, channel);
}

// The list goes over as its backing array and count, without a copy.
void Mesh_SetChannelFromList(Mesh_t* self, int32_t channel, int32_t format, int32_t dim, VurdelList* values)
{
    // Both values are worked out before the access check inside the call runs. The count must come
    // from the list and not from the array, whose spare slots past the count are no part of the
    // data.
    Mesh_SetSizedArrayForChannel(self, channel, format, dim, Mesh_ExtractArrayFromList(values), Mesh_ListLengthOrZero(values));
}
void Mesh_SetChannelFromListDefault(Mesh_t* self, int32_t channel, VurdelList* values)
{
    Mesh_SetChannelFromList(self, channel, kMeshChannelFloat, Mesh_DefaultDimensionForChannel(channel), values);
}

// elementClass serves twice: it types the empty arrays returned early, and it is the type the
// native result is cast to. Callers get a zero-length array rather than null when the mesh can't
// be read or lacks the channel.
VurdelArray* Mesh_GetAllocArrayFromChannel(Mesh_t* self, VurdelClass* elementClass, int32_t channel, int32_t format, int32_t dim)
{
    if (!Mesh_get_canAccess(self))
    {
        Mesh_PrintErrorCantAccessMesh(self, channel);
        return vurdel::NewArray(elementClass, 0);
    }
    // A channel the mesh doesn't have is an ordinary case, so it gives an empty array without a
    // log entry. Access has to be settled before this question is put to the native side.
    if (!Mesh_HasChannel(self, channel))
        return vurdel::NewArray(elementClass, 0);
    // The native call is declared to return System.Array, so the cast confirms the element type
    // before the array goes out as, say, Vector3[].
    return reinterpret_cast<VurdelArray*>(
        vurdel::CastClass(reinterpret_cast<VurdelObject*>(Mesh_GetAllocArrayFromChannelImpl(self, channel, format, dim)), vurdel::ArrayClassOf(elementClass)));
}
// Reader for float channels. T must have as many floats as Mesh_DefaultDimensionForChannel reports
// for the channel, for instance Vector3_t with the vertex channel's 3; the dimension is not
// derived from T.
template <typename T>
VurdelArray* ChannelArray(Mesh_t* self, int32_t channel)
{
    return Mesh_GetAllocArrayFromChannel(self, vurdel::ClassOf<T>(), channel, kMeshChannelFloat, Mesh_DefaultDimensionForChannel(channel));
}

void Mesh_SetUVChannelFromList(Mesh_t* self, int32_t uvIndex, int32_t dim, VurdelList* uvs)
{
    // The same range test as in Mesh_GetUVChannel, made earlier so that a bad index from SetUVs is
    // logged and ignored instead of raising. With index 4 nothing reaches the mesh; with index 1
    // the data goes to channel 4.
    if (static_cast<uint32_t>(uvIndex) >= static_cast<uint32_t>(kUVChannelCount))
    {
        LogThroughDebugHandler(kLogTypeError, ClassLiteral(vurdel::ClassOf<Mesh_t>(), "SetUVsError"), nullptr);
        return;
    }
    Mesh_SetChannelFromList(self, Mesh_GetUVChannel(uvIndex), kMeshChannelFloat, dim, uvs);
}

VurdelArray* Mesh_get_tangents(Mesh_t* self) { return ChannelArray<Vector4_t>(self, kMeshChannelTangent); }
// Script names count from one and channels from zero: uv is TexCoord0 at 3, so uv2 is 4, uv3 is 5
// and uv4 is 6. MeshChannel names only the first of them, hence the plain numbers.
VurdelArray* Mesh_get_uv2(Mesh_t* self) { return ChannelArray<Vector2_t>(self, 4); }
VurdelArray* Mesh_get_uv3(Mesh_t* self) { return ChannelArray<Vector2_t>(self, 5); }
VurdelArray* Mesh_get_uv4(Mesh_t* self) { return ChannelArray<Vector2_t>(self, 6); }
void Mesh_SetNormals(Mesh_t* self, VurdelList* inNormals) { Mesh_SetChannelFromListDefault(self, kMeshChannelNormal, inNormals); }
void Mesh_SetTangents(Mesh_t* self, VurdelList* inTangents) { Mesh_SetChannelFromListDefault(self, kMeshChannelTangent, inTangents); }
// Colours bypass the default dimension: a Color32 is one packed element per vertex, so the format
// is kMeshChannelColor32 and the dimension 1.
void Mesh_SetColors(Mesh_t* self, VurdelList* inColors) { Mesh_SetChannelFromList(self, kMeshChannelColor, kMeshChannelColor32, 1, inColors); }
}

VurdelArray* Mesh_get_vertices(Mesh_t* self)
{
    VURDEL_METHOD_FRAME(Mesh_get_vertices);
    return ChannelArray<Vector3_t>(self, kMeshChannelVertex);
}
VurdelArray* Mesh_get_normals(Mesh_t* self) { return ChannelArray<Vector3_t>(self, kMeshChannelNormal); }
VurdelArray* Mesh_get_uv(Mesh_t* self) { return ChannelArray<Vector2_t>(self, kMeshChannelTexCoord0); }
VurdelArray* Mesh_get_colors32(Mesh_t* self)
{
    // Must use the same format and dimension as Mesh_SetColors, or the native array would not be
    // the Color32[] that the cast demands.
    return Mesh_GetAllocArrayFromChannel(self, vurdel::ClassOf<Color32_t>(), kMeshChannelColor, kMeshChannelColor32, 1);
}
void Mesh_SetVertices(Mesh_t* self, VurdelList* inVertices)
{
    VURDEL_METHOD_FRAME(Mesh_SetVertices);
    Mesh_SetChannelFromListDefault(self, kMeshChannelVertex, inVertices);
}
void Mesh_SetUVs(Mesh_t* self, int32_t channel, VurdelList* uvs)
{
    VURDEL_METHOD_FRAME(Mesh_SetUVs);
    // The dimension is 2 because the script signature accepts only List<Vector2>.
    Mesh_SetUVChannelFromList(self, channel, 2, uvs);
}
void Mesh_SetTrianglesBounds(Mesh_t* self, VurdelList* triangles, int32_t submesh, bool calculateBounds)
{
    VURDEL_METHOD_FRAME(Mesh_SetTrianglesBounds);
    // The list is unpacked only after the check passes, so a refused call touches neither the list
    // nor the mesh.
    if (Mesh_CheckCanAccessSubmesh(self, submesh, true))
        Mesh_SetTrianglesImpl(self, submesh, Mesh_ExtractArrayFromList(triangles), Mesh_ListLengthOrZero(triangles), calculateBounds);
}
// The short overload asks for the bounds to be recalculated; a caller that wants to put that off
// uses the longer one.
void Mesh_SetTriangles(Mesh_t* self, VurdelList* triangles, int32_t submesh) { Mesh_SetTrianglesBounds(self, triangles, submesh, true); }
bool Mesh_WriteUIVertexStreams(Mesh_t* self, VurdelList* positions, VurdelList* colors, VurdelList* uv0, VurdelList* uv1, VurdelList* uv2,
                               VurdelList* uv3, VurdelList* normals, VurdelList* tangents, VurdelList* indices)
{
    vurdel::CheckNotNull(self);
    // These two are tested apart from the rest: positions supplies the vertex count the others are
    // held to, while indices has a length of its own.
    if (positions == nullptr || indices == nullptr)
        return false;
    const int32_t count = positions->size;
    // The per-vertex lists must match exactly. Four positions need four entries in all seven lists
    // here, while six indices for two triangles are fine. If uv2 held three, the function would
    // return false before any native call.
    for (VurdelList* list : {colors, uv0, uv1, uv2, uv3, normals, tangents})
        if (list == nullptr || list->size != count)
            return false;
    // Backing arrays go over with explicit counts, as they can be longer than their lists. The
    // native result is returned as it is, so false can come from there as well.
    return ::MeshBindings::SetUIVertexStreamsImpl(self, positions->items, colors->items, uv0->items, uv1->items, uv2->items, uv3->items, normals->items,
                                       tangents->items, count, indices->items, indices->size);
}
VurdelArray* Mesh_GetIndices(Mesh_t* self, int32_t submesh)
{
    VURDEL_METHOD_FRAME(Mesh_GetIndices);
    // A failed check has already been logged, and the script receives an empty int[] it can loop
    // over rather than null.
    return Mesh_CheckCanAccessSubmesh(self, submesh, false) ? Mesh_GetIndicesImpl(self, submesh) : vurdel::NewArray(vurdel::Corlib().int32, 0);
}

// The numbers must agree with MeshChannel in the header and with the bare 4, 5 and 6 used by the
// uv2 to uv4 readers, since channels cross to native code as plain integers.
VURDEL_TYPE("KestuEngine.dll", "internal enum KestuEngine.Mesh/InternalShaderChannel { Vertex = 0, Normal = 1, Color = 2, TexCoord0 = 3, TexCoord1 = 4, "
                               "TexCoord2 = 5, TexCoord3 = 6, Tangent = 7 }") {}
// Float and Color here are kMeshChannelFloat and kMeshChannelColor32 in the header; the values
// have to stay equal.
VURDEL_TYPE("KestuEngine.dll", "internal enum KestuEngine.Mesh/InternalVertexChannelType { Float = 0, Color = 2 }") {}

VURDEL_CLASS(Mesh_t, "KestuEngine.dll", "public sealed class KestuEngine.Mesh : Object")
{
    // This constant and the next are fetched by name through RaiseMeshArgument, and SetUVsError
    // through ClassLiteral. A constant renamed here must be renamed in the string at its use as
    // well.
    VURDEL_CONSTANT("private const string ChannelError = \"This mesh channel has no default dimension.\"");
    VURDEL_CONSTANT("private const string UVIndexError = \"A mesh has texture coordinate sets 0 to 3.\"");
    VURDEL_CONSTANT("private const string SetUVsError = \"SetUVs takes texture coordinate sets 0 to 3; nothing was set.\"");
    VURDEL_METHOD("public .ctor()", Mesh_ctor);
    VURDEL_METHOD("private static void Internal_Create(Mesh self)", Mesh_Internal_Create);
    VURDEL_METHOD("public void Clear(bool keepVertexLayout)", Mesh_Clear);
    // Scripts see two overloads of Clear, told apart by signature. The C++ functions need distinct
    // names, as with SetTriangles further down.
    VURDEL_METHOD("public void Clear()", Mesh_Clear0);
    VURDEL_METHOD("internal bool get_canAccess()", Mesh_get_canAccess);
    VURDEL_METHOD("private void PrintErrorCantAccessMesh(Mesh/InternalShaderChannel channel)", Mesh_PrintErrorCantAccessMesh);
    VURDEL_METHOD("private void PrintErrorCantAccessMeshForIndices()", Mesh_PrintErrorCantAccessMeshForIndices);
    VURDEL_METHOD("private void PrintErrorBadSubmeshIndexTriangles()", Mesh_PrintErrorBadSubmeshIndexTriangles);
    VURDEL_METHOD("private void PrintErrorBadSubmeshIndexIndices()", Mesh_PrintErrorBadSubmeshIndexIndices);
    VURDEL_METHOD("private void SetArrayForChannelImpl(Mesh/InternalShaderChannel channel, Mesh/InternalVertexChannelType format, int dim, Array values, "
                  "int arraySize)",
                  Mesh_SetArrayForChannelImpl);
    VURDEL_METHOD("private Array GetAllocArrayFromChannelImpl(Mesh/InternalShaderChannel channel, Mesh/InternalVertexChannelType format, int dim)",
                  Mesh_GetAllocArrayFromChannelImpl);
    VURDEL_METHOD("internal bool HasChannel(Mesh/InternalShaderChannel channel)", Mesh_HasChannel);
    VURDEL_METHOD("private static Array ExtractArrayFromList(object list)", Mesh_ExtractArrayFromList);
    VURDEL_METHOD("private int[] GetIndicesImpl(int submesh)", Mesh_GetIndicesImpl);
    VURDEL_METHOD("private void SetTrianglesImpl(int submesh, Array triangles, int arraySize, bool calculateBounds)", Mesh_SetTrianglesImpl);
    VURDEL_METHOD("public void RecalculateBounds()", Mesh_RecalculateBounds);
    VURDEL_METHOD("public int get_subMeshCount()", Mesh_get_subMeshCount);
    VURDEL_METHOD("internal static int DefaultDimensionForChannel(Mesh/InternalShaderChannel channel)", Mesh_DefaultDimensionForChannel);
    VURDEL_METHOD("private static int GetUVChannel(int uvIndex)", Mesh_GetUVChannel);
    VURDEL_METHOD("private bool CheckCanAccessSubmesh(int submesh, bool errorAboutTriangles)", Mesh_CheckCanAccessSubmesh);
    VURDEL_METHOD("private void SetSizedArrayForChannel(Mesh/InternalShaderChannel channel, Mesh/InternalVertexChannelType format, int dim, "
                  "Array values, int valuesCount)",
                  Mesh_SetSizedArrayForChannel);
    VURDEL_METHOD("public Vector3[] get_vertices()", Mesh_get_vertices);
    VURDEL_METHOD("public Vector3[] get_normals()", Mesh_get_normals);
    VURDEL_METHOD("public Vector4[] get_tangents()", Mesh_get_tangents);
    VURDEL_METHOD("public Vector2[] get_uv()", Mesh_get_uv);
    VURDEL_METHOD("public Vector2[] get_uv2()", Mesh_get_uv2);
    VURDEL_METHOD("public Vector2[] get_uv3()", Mesh_get_uv3);
    VURDEL_METHOD("public Vector2[] get_uv4()", Mesh_get_uv4);
    VURDEL_METHOD("public Color32[] get_colors32()", Mesh_get_colors32);
    VURDEL_METHOD("public void SetVertices(List<Vector3> inVertices)", Mesh_SetVertices);
    VURDEL_METHOD("public void SetNormals(List<Vector3> inNormals)", Mesh_SetNormals);
    VURDEL_METHOD("public void SetTangents(List<Vector4> inTangents)", Mesh_SetTangents);
    VURDEL_METHOD("public void SetColors(List<Color32> inColors)", Mesh_SetColors);
    VURDEL_METHOD("public void SetUVs(int channel, List<Vector2> uvs)", Mesh_SetUVs);
    VURDEL_METHOD("public void SetTriangles(List<int> triangles, int submesh)", Mesh_SetTriangles);
    VURDEL_METHOD("public void SetTriangles(List<int> triangles, int submesh, bool calculateBounds)", Mesh_SetTrianglesBounds);
    VURDEL_METHOD("public int[] GetIndices(int submesh)", Mesh_GetIndices);
}
}
