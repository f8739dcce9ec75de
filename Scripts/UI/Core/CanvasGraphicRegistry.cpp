#include "Scripts/UI/Core/CanvasGraphicRegistry.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Core/Graphic.h"
#include "Scripts/UI/Core/ManagedCalls.h"

namespace KestuEngine::UI
{
namespace
{
using vurdel::GenericArgument;

VurdelClass* GraphicCollectionClass()
{
    static VurdelClass* klass = IndexedCollectionClassOf(vurdel::ClassOf<Graphic_t>());
    return klass;
}

CanvasGraphicRegistry_t* CanvasGraphicRegistryInstance()
{
    auto& statics = StaticsOf<CanvasGraphicRegistry_t>();
    if (statics.s_Instance == nullptr)
    {
        auto* registry = static_cast<CanvasGraphicRegistry_t*>(vurdel::NewObject(vurdel::ClassOf<CanvasGraphicRegistry_t>()));
        static VurdelClass* dictionary = vurdel_class_from_name(vurdel_get_corlib(), "System.Collections.Generic", "Dictionary`2");
        VurdelClass* klass = InflatedClass(dictionary, {vurdel::ClassOf<Canvas_t>(), GraphicCollectionClass()});
        registry->m_Graphics = static_cast<VurdelDictionary*>(vurdel::NewObject(klass));
        vurdel::Invoke(vurdel::FindMethod(klass, ".ctor", 0), registry->m_Graphics, nullptr);
        statics.s_Instance = registry;
    }
    return statics.s_Instance;
}

IndexedCollection_t* CollectionOf(CanvasGraphicRegistry_t* registry, Canvas_t* canvas)
{
    static const auto tryGetValue = LibraryBody<bool (*)(VurdelDictionary*, GenericArgument, GenericArgument)>(registry->m_Graphics, "TryGetValue", 2);
    IndexedCollection_t* collection = nullptr;
    if (!tryGetValue(registry->m_Graphics, GenericArgument{&canvas}, GenericArgument{&collection}))
        return nullptr;
    return collection;
}

void CanvasGraphicRegistry_cctor()
{
    VURDEL_METHOD_FRAME(CanvasGraphicRegistry_cctor);
    StaticStorageOf<CanvasGraphicRegistry_t>().s_EmptyList = IndexedCollection_New(GraphicCollectionClass());
}
}

void CanvasGraphicRegistry_AddGraphic(Canvas_t* canvas, Graphic_t* graphic)
{
    VURDEL_METHOD_FRAME(CanvasGraphicRegistry_AddGraphic);
    if (Object_op_Equality(canvas, nullptr))
        return;
    CanvasGraphicRegistry_t* registry = CanvasGraphicRegistryInstance();
    if (IndexedCollection_t* collection = CollectionOf(registry, canvas))
    {
        IndexedCollection_AppendIfAbsent(collection, graphic);
        return;
    }
    IndexedCollection_t* collection = IndexedCollection_New(GraphicCollectionClass());
    IndexedCollection_Append(collection, graphic);
    static const auto add = LibraryBody<void (*)(VurdelDictionary*, GenericArgument, GenericArgument)>(registry->m_Graphics, "Add", 2);
    add(registry->m_Graphics, GenericArgument{&canvas}, GenericArgument{&collection});
}

void CanvasGraphicRegistry_RemoveGraphic(Canvas_t* canvas, Graphic_t* graphic)
{
    VURDEL_METHOD_FRAME(CanvasGraphicRegistry_RemoveGraphic);
    if (Object_op_Equality(canvas, nullptr))
        return;
    CanvasGraphicRegistry_t* registry = CanvasGraphicRegistryInstance();
    IndexedCollection_t* collection = CollectionOf(registry, canvas);
    if (collection == nullptr)
        return;
    IndexedCollection_RemoveItem(collection, graphic);
    if (IndexedCollection_Count(collection) == 0)
    {
        static const auto remove = LibraryBody<bool (*)(VurdelDictionary*, GenericArgument)>(registry->m_Graphics, "Remove", 1);
        remove(registry->m_Graphics, GenericArgument{&canvas});
    }
}

VurdelObject* CanvasGraphicRegistry_GraphicsOnCanvas(Canvas_t* canvas)
{
    VURDEL_METHOD_FRAME(CanvasGraphicRegistry_GraphicsOnCanvas);
    if (IndexedCollection_t* collection = CollectionOf(CanvasGraphicRegistryInstance(), canvas))
        return collection;
    return StaticsOf<CanvasGraphicRegistry_t>().s_EmptyList;
}

VURDEL_CLASS(CanvasGraphicRegistry_t, "KestuEngine.UI.dll", "public class KestuEngine.UI.CanvasGraphicRegistry")
{
    VURDEL_STATIC_FIELD("private static CanvasGraphicRegistry s_Instance", s_Instance);
    VURDEL_STATIC_FIELD("private static readonly IndexedCollection<Graphic> s_EmptyList", s_EmptyList);
    VURDEL_FIELD("private readonly Dictionary<Canvas, IndexedCollection<Graphic>> m_Graphics", m_Graphics);
    VURDEL_METHOD("private static .cctor()", CanvasGraphicRegistry_cctor);
    VURDEL_METHOD("public static void AddGraphic(Canvas c, Graphic graphic)", CanvasGraphicRegistry_AddGraphic);
    VURDEL_METHOD("public static void RemoveGraphic(Canvas c, Graphic graphic)", CanvasGraphicRegistry_RemoveGraphic);
    VURDEL_METHOD("public static IndexedCollection<Graphic> GraphicsOnCanvas(Canvas canvas)", CanvasGraphicRegistry_GraphicsOnCanvas);
}
}
