#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Scripting/Bindings/UICanvas/UICanvasBindings.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingLists.h"
#include "Runtime/TextRendering/UIVertex.h"

// Lists are read through their items arrays in place: a list's elements are
// items[0..size), and a size beyond the array (never made by scripts) is cut
// to the array so nothing is read past it.
namespace
{
VurdelList& ListOrThrow(ScriptingObjectPtr list)
{
    return *reinterpret_cast<VurdelList*>(ThrowIfNullWithNullText(list));
}

uint32_t ListCount(const VurdelList& list)
{
    const uint32_t size = list.size > 0 ? static_cast<uint32_t>(list.size) : 0;
    const uint32_t length = ScriptingArrayLength(list.items);
    return size < length ? size : length;
}

template <class T>
const T* ListElements(const VurdelList& list)
{
    return ListCount(list) != 0 ? static_cast<const T*>(ScriptingArrayElementAddress(list.items, 0, sizeof(T))) : nullptr;
}

// Fills the list with the n values (the list-fill rule of
// PrepareScriptingListForResults); a missing element class leaves it unchanged.
template <class T>
void FillList(ScriptingObjectPtr list, ScriptingClassPtr elementClass, const T* values, uint32_t count)
{
    ListOrThrow(list);
    if (elementClass != nullptr)
        FillScriptingList(list, elementClass, values, count, sizeof(T));
}

// One channel of the vertices gathered into a temporary array, then given to its list.
template <class T, class Member>
void FillChannel(ScriptingObjectPtr list, ScriptingClassPtr elementClass, const UIVertex* vertices, uint32_t count, Member member)
{
    dynamic_array<T> values(kMemTempAlloc);
    values.resize_uninitialized(count);
    for (uint32_t i = 0; i < count; ++i)
        values[i] = vertices[i].*member;
    FillList(list, elementClass, values.data(), count);
}

// A channel's entries with the count the indices are checked against.
template <class T>
struct Channel
{
    explicit Channel(ScriptingObjectPtr list) : source(ListOrThrow(list)), values(ListElements<T>(source)), count(ListCount(source)) {}
    const VurdelList& source;
    const T* values;
    uint32_t count;
};
}

void CanvasRendererBindings::SplitUIVertexStreamsInternal(ScriptingObjectPtr vertices, ScriptingObjectPtr positions, ScriptingObjectPtr colors,
                                                          ScriptingObjectPtr uv0S, ScriptingObjectPtr uv1S, ScriptingObjectPtr uv2S,
                                                          ScriptingObjectPtr uv3S, ScriptingObjectPtr normals, ScriptingObjectPtr tangents)
{
    const VurdelList& source = ListOrThrow(vertices);
    const uint32_t count = ListCount(source);
    const UIVertex* read = ListElements<UIVertex>(source);
    const CoreModuleScriptingClasses& core = GetCoreModuleScriptingClasses();
    FillChannel<Vector3f>(positions, core.vector3, read, count, &UIVertex::position);
    FillChannel<Vector3f>(normals, core.vector3, read, count, &UIVertex::normal);
    FillChannel<ColorRGBA32>(colors, core.color32, read, count, &UIVertex::color);
    FillChannel<Vector2f>(uv0S, core.vector2, read, count, &UIVertex::uv0);
    FillChannel<Vector2f>(uv1S, core.vector2, read, count, &UIVertex::uv1);
    FillChannel<Vector2f>(uv2S, core.vector2, read, count, &UIVertex::uv2);
    FillChannel<Vector2f>(uv3S, core.vector2, read, count, &UIVertex::uv3);
    FillChannel<Vector4f>(tangents, core.vector4, read, count, &UIVertex::tangent);
}

void CanvasRendererBindings::SplitIndicesStreamsInternal(ScriptingObjectPtr vertices, ScriptingObjectPtr indices)
{
    const uint32_t count = ListCount(ListOrThrow(vertices));
    dynamic_array<int32_t> values(kMemTempAlloc);
    values.resize_uninitialized(count);
    for (uint32_t i = 0; i < count; ++i)
        values[i] = static_cast<int32_t>(i);
    FillList(indices, GetCommonScriptingClasses().int32, values.data(), count);
}

void CanvasRendererBindings::CreateUIVertexStreamInternal(ScriptingObjectPtr vertices, ScriptingObjectPtr positions, ScriptingObjectPtr colors,
                                                          ScriptingObjectPtr uv0S, ScriptingObjectPtr uv1S, ScriptingObjectPtr uv2S,
                                                          ScriptingObjectPtr uv3S, ScriptingObjectPtr normals, ScriptingObjectPtr tangents,
                                                          ScriptingObjectPtr indices)
{
    ListOrThrow(vertices);
    const Channel<Vector3f> position(positions);
    const Channel<ColorRGBA32> color(colors);
    const Channel<Vector2f> uv0(uv0S), uv1(uv1S), uv2(uv2S), uv3(uv3S);
    const Channel<Vector3f> normal(normals);
    const Channel<Vector4f> tangent(tangents);
    const Channel<int32_t> index(indices);
    const uint32_t channelCounts[] = {position.count, color.count, uv0.count, uv1.count, uv2.count, uv3.count, normal.count, tangent.count};
    uint32_t shortest = channelCounts[0];
    for (uint32_t channelCount : channelCounts)
        shortest = channelCount < shortest ? channelCount : shortest;

    dynamic_array<UIVertex> built(kMemTempAlloc);
    built.resize_uninitialized(index.count);
    for (uint32_t k = 0; k < index.count; ++k)
    {
        const int32_t m = index.values[k];
        if (m < 0 || static_cast<uint32_t>(m) >= shortest)
            RaiseArgumentOutOfRangeException("Index was out of range. Must be non-negative and less than the size of the collection.");
        UIVertex& vertex = built[k];
        vertex.position = position.values[m];
        vertex.normal = normal.values[m];
        vertex.color = color.values[m];
        vertex.uv0 = uv0.values[m];
        vertex.uv1 = uv1.values[m];
        vertex.uv2 = uv2.values[m];
        vertex.uv3 = uv3.values[m];
        vertex.tangent = tangent.values[m];
    }
    FillList(vertices, GetTextRenderingModuleScriptingClasses().uIVertex, built.data(), index.count);
}
