#include "Scripts/UI/Layout/LayoutComponents.h"

#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Layout/LayoutSnapshot.h"

namespace KestuEngine::UI
{
namespace
{
// The layout's own scratch lists: a gathering lives for one scope, scopes
// nest only as deep as the layout's calls, and the shared pool's take and
// return (a frame, a callback and a clear each way) cost a rebuild more than
// the gatherings' matching did. Lists stay rooted for the program's life;
// one goes back empty, holding no component.
std::vector<VurdelList*>& IdleComponentLists()
{
    thread_local std::vector<VurdelList*> idle;
    return idle;
}
VurdelList* TakeComponentList()
{
    std::vector<VurdelList*>& idle = IdleComponentLists();
    if (idle.empty())
    {
        VurdelList* list = vurdel::NewList(vurdel::ClassOf<Component_t>());
        vurdel_gchandle_new(list, false);
        return list;
    }
    VurdelList* list = idle.back();
    idle.pop_back();
    return list;
}
void ReturnComponentList(VurdelList* list)
{
    if (list->size != 0)
        ClearReferenceList(list);
    IdleComponentLists().push_back(list);
}

VurdelClass* RectTransformClass() { return vurdel::ClassOf<RectTransform_t>(); }
VurdelClass* BehaviourClass() { return vurdel::ClassOf<Behaviour_t>(); }
}

RectTransform_t* AsRectTransform(Transform_t* transform)
{
    if (transform == nullptr)
        return nullptr;
    return static_cast<RectTransform_t*>(CachedInstanceOf<&RectTransformClass>(transform));
}

RectTransform_t* CachedOwnRect(vurdel::Ref<RectTransform_t>& cache, Component_t* owner)
{
    if (Object_op_Equality(cache, nullptr))
        cache = AsRectTransform(Component_get_transform(owner));
    return cache;
}

void ClearReferenceList(VurdelList* list)
{
    for (int32_t i = 0; i < list->size; ++i)
        vurdel::ArrayAt<VurdelObject*>(list->items, i) = nullptr;
    list->size = 0;
    ++list->version;
}

LayoutChildren::LayoutChildren(RectTransform_t* rect) : m_Rect(rect), m_Snapshot(LayoutSnapshot::Current())
{
    m_Count = m_Snapshot != nullptr ? m_Snapshot->ChildCount(rect, &m_First) : Transform_get_childCount(rect);
}

RectTransform_t* LayoutChildren::At(int32_t index) const
{
    if (m_Snapshot == nullptr || index < 0 || index >= m_Count)
        return AsRectTransform(Transform_GetChild(m_Rect, index));  // raises for a bad index as the transform does
    return m_Snapshot->ChildAtSlot(m_First + index);
}

bool LayoutChildren::IsActiveAt(int32_t index, RectTransform_t* child) const
{
    if (m_Snapshot == nullptr || index < 0 || index >= m_Count)
        return GameObject_get_activeInHierarchy(Component_get_gameObject(child));
    return m_Snapshot->ChildActiveAtSlot(m_First + index, child);
}

void PooledComponents::GiveBack(VurdelList* list) { ReturnComponentList(list); }

void PooledComponents::CollectFromEngine(RectTransform_t* rect, VurdelClass* interfaceClass)
{
    if (m_List == nullptr)
        m_List = TakeComponentList();
    Component_GetComponentsList(rect, TypeObject(interfaceClass), m_List);
    m_Items = static_cast<VurdelObject**>(VurdelArrayElements(m_List->items));
    m_Count = m_List->size;
}

bool IsInactiveBehaviour(VurdelObject* component)
{
    auto* behaviour = static_cast<Behaviour_t*>(CachedInstanceOf<&BehaviourClass>(component));
    return behaviour != nullptr && !Behaviour_get_isActiveAndEnabled(behaviour);
}

// In place and in order, as List.RemoveAll does, without a predicate object.
void PooledComponents::DropInactiveListed()
{
    int32_t kept = 0;
    for (int32_t i = 0; i < m_Count; ++i)
    {
        if (IsInactive(i))
            continue;
        if (m_Items == m_Inline)
            m_InlineInactive[kept] = m_InlineInactive[i];
        m_Items[kept++] = m_Items[i];
    }
    for (int32_t i = kept; i < m_Count; ++i)
        m_Items[i] = nullptr;
    if (m_Items != m_Inline && kept != m_List->size)
    {
        ++m_List->version;
        m_List->size = kept;
    }
    m_Count = kept;
}
}
