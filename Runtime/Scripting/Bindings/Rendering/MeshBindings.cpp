/*
 * Moves mesh data between script arrays and native meshes, and forwards the simpler mesh calls.
 * Writers resolve self, check that the script array holds the claimed number of values, and only
 * then hand a raw pointer into that array to the mesh code. Readers go the other way: the mesh
 * fills a temporary native buffer, which is copied into a new script array. The helpers at the top
 * supply the byte sizes of channel values, so they must agree with what the mesh code reads and
 * writes.
 */
#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/GameObjectLimits.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Geometry/MeshScripting.h"
#include "Runtime/Scripting/Bindings/Rendering/RenderingBindings.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingLists.h"
#include "Runtime/Scripting/ScriptingObjects.h"

namespace
{

// The array methods call this first, so a bad self raises before any array is looked at.
Mesh& SelfMesh(ScriptingObjectPtr& self) { return *ScriptingObjectToNativeOrThrow<Mesh>(&self); }

// The script's element type of a channel's values and its size: colours as
// 8-bit or float colours, every other channel as vectors of the dimension
// (none for a dimension other than 2 to 4).
struct ChannelElement
{
    // Null marks a combination with no script type. It has to be tested before anything is divided
    // by the size, which is then 0.
    ScriptingClassPtr elementClass = nullptr;
    size_t size = 0;
};

// The type matters for colours alone. A texture coordinate channel of dimension 2 gives vector2
// and 8 bytes, and dimension 5 gives the empty element.
ChannelElement ChannelElementOf(int32_t channel, int32_t type, int32_t dimension)
{
    const CoreModuleScriptingClasses& classes = GetCoreModuleScriptingClasses();
    if (channel == kShaderChannelColor)
        return type != 0 ? ChannelElement{classes.color32, sizeof(ColorRGBA32)} : ChannelElement{classes.color, sizeof(ColorRGBAf)};
    // Computed before the dimension is checked. A negative dimension makes a meaningless size
    // here, but the default case below drops it.
    const size_t size = sizeof(float) * static_cast<size_t>(dimension);
    switch (dimension)
    {
        case 2: return ChannelElement{classes.vector2, size};
        case 3: return ChannelElement{classes.vector3, size};
        case 4: return ChannelElement{classes.vector4, size};
        default: return ChannelElement{};
    }
}

// The bytes of one value the mesh reads from a channel's array: the
// channel's own element (positions and normals three floats, tangents four,
// colours 8-bit or float), a texture coordinate's dimension. The public
// setters pass the right dimension; the internal call is open to any script,
// so a dimension outside 2 to 4 is refused for the other channels too, and
// does nothing for texture coordinates (nothing is read).
size_t ChannelValueSize(int32_t channel, int32_t type, int32_t dimension)
{
    // The range test relies on the texture coordinate channels having consecutive numbers.
    const bool uv = channel >= kShaderChannelTexCoord0 && channel <= kShaderChannelTexCoord3;
    if (uv)
        return dimension >= 2 && dimension <= 4 ? sizeof(float) * static_cast<size_t>(dimension) : 0;
    // Colours are exempt because their size follows from the type alone.
    if (channel != kShaderChannelColor && (dimension < 2 || dimension > 4))
        RaiseArgumentException("The dimension %d of channel %d is not 2, 3 or 4.", dimension, channel);
    // From here the size depends on the channel and not on the dimension. Normals passed with
    // dimension 2 are still counted as three floats each, 12 bytes and not 8, so the length check
    // covers everything the mesh reads.
    switch (channel)
    {
        case kShaderChannelVertex:
        case kShaderChannelNormal: return sizeof(Vector3f);
        case kShaderChannelTangent: return sizeof(Vector4f);
        case kShaderChannelColor: return type != 0 ? sizeof(ColorRGBA32) : sizeof(ColorRGBAf);
        default: return 0;
    }
}

// The first of `count` elements of `elementSize` bytes the script array
// holds; a count the array's bytes cannot hold raises (no read past it).
const void* ArrayValuesOrRaise(ScriptingArrayPtr array, int32_t count, size_t elementSize)
{
    // The comparison is made in bytes, so the array's element type need not match the values:
    // three vectors of 12 bytes need 36 bytes, which an array of nine floats also holds.
    const size_t bytes = ScriptingArrayByteLength(array);
    // The sign is tested before the cast, because a negative count would turn into a huge unsigned
    // one. With an element size of 0 the product would still be 0 and the count would pass.
    if (count < 0 || static_cast<size_t>(count) * elementSize > bytes)
        RaiseArgumentOutOfRangeException("%d values of %zu bytes do not fit the array of %u elements.", count, elementSize, ScriptingArrayLength(array));
    // An empty array has no first element to address, so it yields null. At index 0 the element
    // size does not affect the address, and 1 serves for every type.
    return bytes != 0 ? ScriptingArrayElementAddress(array, 0, 1) : nullptr;
}

// The raw copy suits only plain value types whose script layout equals the native one, such as the
// vectors, colours and integers used here. Types holding managed references must not go through
// it.
ScriptingArrayPtr NewArrayOf(ScriptingClassPtr elementClass, const void* values, size_t count, size_t elementSize)
{
    ScriptingArrayPtr array = ScriptingArrayNew(elementClass, count);
    // A null array is handed back to the caller as null. An empty one is returned without asking
    // for the address of an element it does not have.
    if (array != nullptr && count != 0)
        std::memcpy(ScriptingArrayElementAddress(array, 0, elementSize), values, count * elementSize);
    return array;
}
}

void MeshBindings::Internal_Create(ScriptingObjectPtr self)
{
    auto* mesh = static_cast<Mesh*>(Object::CreateFromType(Mesh::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    // The order matters: the mesh is reset before the script object can reach it, and it has its
    // wrapper by the time AwakeAfterLoad runs.
    mesh->Reset();
    BindScriptingWrapper(self, mesh);
    mesh->AwakeAfterLoad(kAwakeCreated);
}

void MeshBindings::Clear(ScriptingObjectPtr self, bool keepVertexLayout) { SelfMesh(self).Clear(keepVertexLayout); }
bool MeshBindings::get_canAccess(ScriptingObjectPtr self) { return SelfMesh(self).IsReadable(); }
void MeshBindings::PrintErrorCantAccessMesh(ScriptingObjectPtr self, int32_t channel) { Mesh_PrintErrorCantAccessMesh(SelfMesh(self), channel); }
void MeshBindings::PrintErrorCantAccessMeshForIndices(ScriptingObjectPtr self) { Mesh_PrintErrorCantAccessMeshForIndices(SelfMesh(self)); }

void MeshBindings::PrintErrorBadSubmeshIndexTriangles(ScriptingObjectPtr self)
{
    // Uses the lookup that allows null in place of SelfMesh, so that reporting one error does not
    // raise another.
    Mesh_PrintErrorBadSubmeshIndexTriangles(ScriptingObjectToNativeOrNull<Mesh>(self));
}

void MeshBindings::PrintErrorBadSubmeshIndexIndices(ScriptingObjectPtr self)
{
    Mesh_PrintErrorBadSubmeshIndexIndices(ScriptingObjectToNativeOrNull<Mesh>(self));
}

void MeshBindings::SetArrayForChannelImpl(ScriptingObjectPtr self, int32_t channel, int32_t type, int32_t dimension, ScriptingArrayPtr values,
                                          int32_t count)
{
    Mesh& mesh = SelfMesh(self);
    // The pointer leads into the script array itself, not into a copy. Once this line has passed,
    // the count is known not to be negative, which the cast to unsigned below relies on.
    const void* data = ArrayValuesOrRaise(values, count, ChannelValueSize(channel, type, dimension));
    Mesh_SetArrayForChannel(mesh, channel, type, dimension, data, static_cast<uint32_t>(count));
}

ScriptingArrayPtr MeshBindings::GetAllocArrayFromChannelImpl(ScriptingObjectPtr self, int32_t channel, int32_t type, int32_t dimension)
{
    const Mesh& mesh = SelfMesh(self);
    const ChannelElement element = ChannelElementOf(channel, type, dimension);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    // The class test comes first, so the mesh is not asked for a combination that has no script
    // type, and the division below never sees a size of 0. The script also gets null when the mesh
    // reports failure.
    if (element.elementClass == nullptr || !Mesh_GetArrayFromChannel(mesh, channel, type, dimension, bytes))
        return nullptr;
    // The buffer is counted in bytes: 48 bytes of three-float vectors, 12 bytes each, become an
    // array of 4 elements.
    return NewArrayOf(element.elementClass, bytes.data(), bytes.size() / element.size, element.size);
}

bool MeshBindings::HasChannel(ScriptingObjectPtr self, int32_t channel) { return Mesh_HasChannel(SelfMesh(self), channel); }

// A list's item array can be longer than the list because it includes spare capacity. A caller
// passing it to a setter has to give the list's own count, not the array's length.
ScriptingArrayPtr MeshBindings::ExtractArrayFromList(ScriptingObjectPtr list) { return GetScriptingListItems(list); }

ScriptingArrayPtr MeshBindings::GetIndicesImpl(ScriptingObjectPtr self, int32_t subMesh)
{
    const Mesh& mesh = SelfMesh(self);
    dynamic_array<int32_t> indices(kMemTempAlloc);
    mesh.GetIndices(indices, subMesh);
    // When the mesh yields no indices the script gets an empty array, unlike the channel getter,
    // which returns null on failure.
    return NewArrayOf(GetCommonScriptingClasses().int32, indices.data(), indices.size(), sizeof(int32_t));
}

void MeshBindings::SetTrianglesImpl(ScriptingObjectPtr self, int32_t subMesh, ScriptingArrayPtr triangles, int32_t count, bool calculateBounds)
{
    Mesh& mesh = SelfMesh(self);
    // The count is in indices, not triangles: two triangles are a count of 6 and need 24 bytes.
    const auto* indices = static_cast<const int32_t*>(ArrayValuesOrRaise(triangles, count, sizeof(int32_t)));
    Mesh_SetTrianglesImpl(mesh, subMesh, indices, static_cast<uint32_t>(count), calculateBounds);
}

void MeshBindings::RecalculateBounds(ScriptingObjectPtr self) { Mesh_RecalculateBounds(SelfMesh(self)); }
int32_t MeshBindings::get_subMeshCount(ScriptingObjectPtr self) { return SelfMesh(self).GetSubMeshCount(); }

bool MeshBindings::SetUIVertexStreamsImpl(ScriptingObjectPtr self, ScriptingArrayPtr positions, ScriptingArrayPtr colors, ScriptingArrayPtr uv0,
                                          ScriptingArrayPtr uv1, ScriptingArrayPtr uv2, ScriptingArrayPtr uv3, ScriptingArrayPtr normals,
                                          ScriptingArrayPtr tangents, int32_t vertexCount, ScriptingArrayPtr indices, int32_t indexCount)
{
    Mesh& mesh = SelfMesh(self);
    MeshUIVertexStreams streams;
    // Each array is checked before the mesh is written, so one that is too short raises with the
    // mesh still unchanged.
    streams.positions = static_cast<const Vector3f*>(ArrayValuesOrRaise(positions, vertexCount, sizeof(Vector3f)));
    streams.colors = static_cast<const ColorRGBA32*>(ArrayValuesOrRaise(colors, vertexCount, sizeof(ColorRGBA32)));
    ScriptingArrayPtr uvs[4] = {uv0, uv1, uv2, uv3};
    // Texture coordinates are fixed at two floats here, so 4 vertices need 32 bytes in each set.
    // Sets of another dimension have to go through SetArrayForChannelImpl.
    for (int set = 0; set < 4; ++set)
        streams.uvs[set] = static_cast<const Vector2f*>(ArrayValuesOrRaise(uvs[set], vertexCount, sizeof(Vector2f)));
    streams.normals = static_cast<const Vector3f*>(ArrayValuesOrRaise(normals, vertexCount, sizeof(Vector3f)));
    streams.tangents = static_cast<const Vector4f*>(ArrayValuesOrRaise(tangents, vertexCount, sizeof(Vector4f)));
    streams.vertexCount = static_cast<uint32_t>(vertexCount);
    streams.indices = static_cast<const int32_t*>(ArrayValuesOrRaise(indices, indexCount, sizeof(int32_t)));
    streams.indexCount = static_cast<uint32_t>(indexCount);
    // The streams own nothing: they point into the script arrays and are meant for this call only.
    return Mesh_SetUIVertexStreams(mesh, streams);
}
