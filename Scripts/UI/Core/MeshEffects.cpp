/*
 * Rewrites a graphic's vertices after it has built them, to add a drop shadow, an outline, or
 * positions in the second UV set. Shadow and outline export the helper's mesh as a flat triangle
 * stream, grow it with shifted copies, then empty the helper and load the stream back. Changes to
 * an effect do not touch the mesh themselves: they mark the graphic's geometry dirty, and the new
 * settings are read when ModifyMesh next runs. The outline has no settings of its own and uses the
 * shadow's colour, offset and alpha switch.
 */
#include "Scripts/UI/Core/MeshEffects.h"

#include <algorithm>
#include <string_view>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Vector.h"
#include "Scripts/UI/Core/ManagedCalls.h"
#include "Scripts/UI/Core/Pools.h"

namespace KestuEngine::UI
{
namespace
{
InstancePool_t* StreamPool()
{
    static InstancePool_t* pool = SharedListPoolOf(vurdel::ClassOf<UIVertex_t>());
    return pool;
}

struct PooledStream : PooledList
{
    PooledStream() : PooledList(StreamPool()) {}
};

// Only ever raises the capacity. A list that is already larger is left alone, so a pooled list
// keeps the room it gained earlier.
void EnsureCapacity(VurdelList* list, int32_t capacity)
{
    static const auto getCapacity = LibraryBody<int32_t (*)(VurdelList*)>(list, "get_Capacity", 0);
    static const auto setCapacity = LibraryBody<void (*)(VurdelList*, int32_t)>(list, "set_Capacity", 1);
    if (getCapacity(list) < capacity)
        setCapacity(list, capacity);
}

// The reference points into the list's storage and goes stale when an append reallocates it.
// Callers that append should hold a copy of the vertex, as AppendShadowCopies does.
UIVertex_t& StreamAt(VurdelList* list, int32_t index) { return *static_cast<UIVertex_t*>(vurdel::ListElementAddress(list, index)); }

// In place: the range becomes the shifted, tinted copies and the unchanged
// sources move to the end, so the copies draw beneath them.
void AppendShadowCopies(Shadow_t* self, VurdelList* stream, Color32_t color, int32_t start, int32_t end, float dx, float dy)
{
    // Reserves room for the whole range at once instead of letting the list grow during the loop.
    EnsureCapacity(stream, stream->size + (end - start));
    for (int32_t i = start; i < end; ++i)
    {
        UIVertex_t vertex = StreamAt(stream, i);
        // Appended before the shift and tint, so the copy at the end is the untouched source. For
        // the range 0 to 6 of a six-vertex stream, the sources land in 6 to 11 and slots 0 to 5
        // become the shadow.
        vurdel::ListAdd(stream, &vertex);
        vertex.position.x += dx;
        vertex.position.y += dy;
        // Slot i still holds the source here, as it is overwritten only two lines below. The
        // product is computed as int, so it cannot overflow a byte before the division: shadow
        // alpha 128 over vertex alpha 128 gives 16384 / 255 = 64. A faded graphic thus fades its
        // shadow with it.
        const uint8_t alpha = self->m_ShadowUsesGraphicAlpha ? static_cast<uint8_t>(color.a * StreamAt(stream, i).color.a / 255) : color.a;
        vertex.color = Color32_t{color.r, color.g, color.b, alpha};
        StreamAt(stream, i) = vertex;
    }
}

// An effect with no graphic beside it has nothing to rebuild, and the call does nothing.
void MarkGraphic(BaseMeshEffect_t* self)
{
    if (Graphic_t* graphic = BaseMeshEffect_get_effectGraphic(self); !Object_op_Equality(graphic, nullptr))
        Graphic_MarkGeometryDirty(graphic);
}

// One body serves enabling, disabling and animated property changes, since each needs only a
// rebuild. After disabling, that rebuild drops the shadow or outline, because their ModifyMesh
// leaves the mesh alone when not live.
void BaseMeshEffect_Message(BaseMeshEffect_t* self) { VURDEL_RECEIVER(BaseMeshEffect_Message); MarkGraphic(self); }

const VurdelMethod* ModifyHelperMethod()
{
    static const VurdelMethod* method = [] {
        void* iterator = nullptr;
        // ModifyMesh has two overloads of one parameter each, for Mesh and VertexHelper, so name
        // and parameter count cannot tell them apart and the parameter's type decides. The name is
        // tested first, so parameter 0 is not asked of unrelated methods that may have none.
        while (const VurdelMethod* m = vurdel_class_get_methods(vurdel::ClassOf<BaseMeshEffect_t>(), &iterator))
            if (std::string_view(vurdel_method_get_name(m)) == "ModifyMesh" &&
                vurdel_class_from_type(vurdel_method_get_param(m, 0)) == vurdel::ClassOf<VertexHelper_t>())
                return m;
        return static_cast<const VurdelMethod*>(nullptr);
    }();
    return method;
}

// The obsolete path: the mesh through a helper of its own, released on
// every way out.
void BaseMeshEffect_ModifyMeshOnMesh(BaseMeshEffect_t* self, Mesh_t* mesh)
{
    VURDEL_METHOD_FRAME(BaseMeshEffect_ModifyMeshOnMesh);
    struct Released
    {
        vurdel::Ref<VertexHelper_t> helper;
        ~Released() { VertexHelper_ReleaseLists(helper); }
    } held{VertexHelper_NewFromMesh(mesh)};
    // Dispatches to the derived class's helper overload, so an effect implements just that one and
    // this path follows. The result is written to the same mesh the helper was filled from.
    BaseMeshEffect_ModifyMesh(self, held.helper);
    VertexHelper_WriteToMesh(held.helper, mesh);
}

void Shadow_ModifyMesh(Shadow_t* self, VertexHelper_t* vertexHelper)
{
    VURDEL_METHOD_FRAME(Shadow_ModifyMesh);
    if (!UIComponent_IsLive(self))
        return;
    PooledStream stream;
    VertexHelper_ExportTriangleStream(vertexHelper, stream.list);
    // The end is passed by value before anything is appended, so the loop covers just the original
    // vertices and the stream finishes at twice its size.
    AppendShadowCopies(self, stream.list, ColorToBytes(self->m_ShadowColor), 0, stream.list->size, self->m_ShadowOffset.x, self->m_ShadowOffset.y);
    // The stream already holds the sources along with their copies, so the helper's old contents
    // must go before it is loaded.
    VertexHelper_Reset(vertexHelper);
    VertexHelper_LoadTriangleStream(vertexHelper, stream.list);
}

void Outline_ModifyMesh(Outline_t* self, VertexHelper_t* vertexHelper)
{
    VURDEL_METHOD_FRAME(Outline_ModifyMesh);
    if (!UIComponent_IsLive(self))
        return;
    PooledStream stream;
    VertexHelper_ExportTriangleStream(vertexHelper, stream.list);
    // Taken before the passes, because the size grows with each one while the ranges are measured
    // in the original count.
    const int32_t n = stream.list->size;
    // The final size is the sources plus four copies, so the reservations inside the passes find
    // enough room already.
    EnsureCapacity(stream.list, 5 * n);
    const float x = self->m_ShadowOffset.x, y = self->m_ShadowOffset.y;
    const float offsets[4][2] = {{x, y}, {x, -y}, {-x, y}, {-x, -y}};
    // Each pass works on the sources that the previous one moved to the end. With n = 6 the ranges
    // are 0-5, 6-11, 12-17 and 18-23, and the sources finish in 24-29, drawn over the four copies.
    // Because sources are moved unchanged, each copy takes its offset and alpha from the original,
    // not from another copy.
    for (int32_t copy = 0; copy < 4; ++copy)
        AppendShadowCopies(self, stream.list, ColorToBytes(self->m_ShadowColor), copy * n, (copy + 1) * n, offsets[copy][0], offsets[copy][1]);
    VertexHelper_Reset(vertexHelper);
    VertexHelper_LoadTriangleStream(vertexHelper, stream.list);
}

// Works vertex by vertex in place, with no stream, since no vertices are added. Each is read whole
// and written back, so fields other than uv1 keep their values.
void PositionAsUV1_ModifyMesh(PositionAsUV1_t*, VertexHelper_t* vertexHelper)
{
    UIVertex_t vertex{};
    for (int32_t i = 0; i < VertexHelper_get_vertexCount(vertexHelper); ++i)
    {
        VertexHelper_ReadVertex(vertexHelper, &vertex, i);
        vertex.uv1 = Vector2_t{vertex.position.x, vertex.position.y};
        VertexHelper_WriteVertex(vertexHelper, vertex, i);
    }
}

Color_t Shadow_get_effectColor(Shadow_t* self) { VURDEL_RECEIVER(Shadow_get_effectColor); return self->m_ShadowColor; }
bool Shadow_get_useGraphicAlpha(Shadow_t* self) { VURDEL_RECEIVER(Shadow_get_useGraphicAlpha); return self->m_ShadowUsesGraphicAlpha; }
void PositionAsUV1_ctor(PositionAsUV1_t* self) { VURDEL_RECEIVER(PositionAsUV1_ctor); BaseMeshEffect_ctor(self); }
void Outline_ctor(Outline_t* self) { VURDEL_RECEIVER(Outline_ctor); Shadow_ctor(self); }
}

void BaseMeshEffect_ctor(BaseMeshEffect_t*) {}

void Shadow_ctor(Shadow_t* self)
{
    VURDEL_RECEIVER(Shadow_ctor);
    BaseMeshEffect_ctor(self);
    // Set directly rather than through the setters, which would look for a graphic to mark while
    // the object is still being constructed. The default is half-transparent black, one unit right
    // and one down.
    self->m_ShadowColor = Color_t{0.0f, 0.0f, 0.0f, 0.5f};
    self->m_ShadowOffset = Vector2_t{1.0f, -1.0f};
    self->m_ShadowUsesGraphicAlpha = true;
}

Graphic_t* BaseMeshEffect_get_effectGraphic(BaseMeshEffect_t* self)
{
    VURDEL_RECEIVER(BaseMeshEffect_get_effectGraphic);
    // Found on first need and then kept. A miss is not remembered: while the field compares equal
    // to null, each call searches again, so a graphic added later is picked up.
    if (Object_op_Equality(self->m_EffectGraphic, nullptr))
    {
        static VurdelReflectionType* type = TypeObject(vurdel::ClassOf<Graphic_t>());
        self->m_EffectGraphic = static_cast<Graphic_t*>(Component_GetComponent(self, type));
    }
    return self->m_EffectGraphic;
}

// Calls the override of the object's actual class; the base declares this overload abstract and
// has no body for it.
void BaseMeshEffect_ModifyMesh(BaseMeshEffect_t* self, VertexHelper_t* vertexHelper)
{
    reinterpret_cast<void (*)(BaseMeshEffect_t*, VertexHelper_t*)>(VirtualBody(self, ModifyHelperMethod()))(self, vertexHelper);
}

Vector2_t Shadow_get_effectDistance(Shadow_t* self) { VURDEL_RECEIVER(Shadow_get_effectDistance); return self->m_ShadowOffset; }

void Shadow_set_effectDistance(Shadow_t* self, Vector2_t value)
{
    VURDEL_RECEIVER(Shadow_set_effectDistance);
    // Clamped before the comparison, so with the offset already at the limit, a still larger value
    // equals the stored one and queues no rebuild. Each axis is limited separately, which can
    // change the direction of the offset.
    const Vector2_t clamped{std::clamp(value.x, -kMaxShadowOffset, kMaxShadowOffset), std::clamp(value.y, -kMaxShadowOffset, kMaxShadowOffset)};
    if (Vector2_op_Equality(self->m_ShadowOffset, clamped))
        return;
    self->m_ShadowOffset = clamped;
    MarkGraphic(self);
}

void Shadow_set_effectColor(Shadow_t* self, Color_t value)
{
    VURDEL_RECEIVER(Shadow_set_effectColor);
    // Stored without comparing, so assigning the same colour still queues a rebuild; the alpha
    // switch below behaves alike.
    self->m_ShadowColor = value;
    MarkGraphic(self);
}

void Shadow_set_useGraphicAlpha(Shadow_t* self, bool value)
{
    VURDEL_RECEIVER(Shadow_set_useGraphicAlpha);
    self->m_ShadowUsesGraphicAlpha = value;
    MarkGraphic(self);
}

VURDEL_CLASS(BaseMeshEffect_t, "KestuEngine.UI.dll", "public abstract class KestuEngine.UI.BaseMeshEffect : UIComponent, IMeshModifier")
{
    VURDEL_FIELD("private Graphic m_EffectGraphic", m_EffectGraphic);
    VURDEL_METHOD("protected .ctor()", BaseMeshEffect_ctor);
    VURDEL_METHOD("protected Graphic get_effectGraphic()", BaseMeshEffect_get_effectGraphic);
    VURDEL_METHOD("protected override void OnEnable()", BaseMeshEffect_Message);
    VURDEL_METHOD("protected override void OnDisable()", BaseMeshEffect_Message);
    VURDEL_METHOD("protected override void OnDidApplyAnimationProperties()", BaseMeshEffect_Message);
    VURDEL_METHOD("[Obsolete] public virtual void ModifyMesh(Mesh mesh)", BaseMeshEffect_ModifyMeshOnMesh);
    VURDEL_ABSTRACT_METHOD("public abstract void ModifyMesh(VertexHelper vh)");
}

// The managed properties are named shadowColor and shadowOffset, while their native bodies say
// effectColor and effectDistance.
VURDEL_CLASS(Shadow_t, "KestuEngine.UI.dll", "public class KestuEngine.UI.Shadow : BaseMeshEffect")
{
    VURDEL_FIELD("[SerializeField] private Color m_ShadowColor", m_ShadowColor);
    VURDEL_FIELD("[SerializeField] private Vector2 m_ShadowOffset", m_ShadowOffset);
    VURDEL_FIELD("[SerializeField] private bool m_ShadowUsesGraphicAlpha", m_ShadowUsesGraphicAlpha);
    VURDEL_METHOD("protected .ctor()", Shadow_ctor);
    VURDEL_METHOD("public Color get_shadowColor()", Shadow_get_effectColor);
    VURDEL_METHOD("public void set_shadowColor(Color value)", Shadow_set_effectColor);
    VURDEL_METHOD("public Vector2 get_shadowOffset()", Shadow_get_effectDistance);
    VURDEL_METHOD("public void set_shadowOffset(Vector2 value)", Shadow_set_effectDistance);
    VURDEL_METHOD("public bool get_shadowUsesGraphicAlpha()", Shadow_get_useGraphicAlpha);
    VURDEL_METHOD("public void set_shadowUsesGraphicAlpha(bool value)", Shadow_set_useGraphicAlpha);
    VURDEL_METHOD("public override void ModifyMesh(VertexHelper vh)", Shadow_ModifyMesh);
}

// Declares no fields: Outline_ModifyMesh reads those inherited from Shadow, and the inherited
// setters already mark the graphic.
VURDEL_CLASS(Outline_t, "KestuEngine.UI.dll", "public class KestuEngine.UI.Outline : Shadow")
{
    VURDEL_METHOD("protected .ctor()", Outline_ctor);
    VURDEL_METHOD("public override void ModifyMesh(VertexHelper vh)", Outline_ModifyMesh);
}

VURDEL_CLASS(PositionAsUV1_t, "KestuEngine.UI.dll",
             "public class KestuEngine.UI.PositionAsUV1 : BaseMeshEffect")
{
    VURDEL_METHOD("protected .ctor()", PositionAsUV1_ctor);
    VURDEL_METHOD("public override void ModifyMesh(VertexHelper vh)", PositionAsUV1_ModifyMesh);
}
}
