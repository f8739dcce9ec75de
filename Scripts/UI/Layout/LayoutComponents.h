#pragma once
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Scripts/Engine/EngineObject.h"
#include "Scripts/Engine/RectTransform.h"

// What the layout queries and rebuilds share: scratch component lists of one
// object filtered to the live ones. Main thread.
namespace KestuEngine::UI
{
// The transform as a RectTransform, or null when it is none or no rect
// transform.
RectTransform_t* AsRectTransform(Transform_t* transform);

// The component's own rect, kept in the cache and looked up again whenever
// the cached one compares equal to none.
RectTransform_t* CachedOwnRect(RectTransform_t*& cache, Component_t* owner);

// A List<Component> from the layout's scratch lists, filled with the
// components of the rect's game object that implement the interface; it goes
// back, emptied, when the scope ends, on every path.
class PooledComponents
{
public:
    PooledComponents();
    ~PooledComponents();
    PooledComponents(const PooledComponents&) = delete;
    PooledComponents& operator=(const PooledComponents&) = delete;

    // Replaces the content with the rect's components of the interface.
    void Collect(RectTransform_t* rect, VurdelClass* interfaceClass);
    // Removes every behaviour that is not active and enabled; components
    // that are no behaviours stay.
    void DropInactiveBehaviours();

    int32_t Count() const { return m_List->size; }
    VurdelObject* At(int32_t index) const { return vurdel::ArrayAt<VurdelObject*>(m_List->items, index); }

private:
    VurdelList* m_List;
};

// A behaviour that is not active and enabled.
bool IsInactiveBehaviour(VurdelObject* component);
}
