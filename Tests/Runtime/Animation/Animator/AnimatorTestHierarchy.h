#pragma once
#include <initializer_list>
#include <vector>

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"

// Game objects with transforms made for one case and destroyed with it.
class AnimatorTestHierarchy
{
public:
    AnimatorTestHierarchy() = default;
    AnimatorTestHierarchy(const AnimatorTestHierarchy&) = delete;
    AnimatorTestHierarchy& operator=(const AnimatorTestHierarchy&) = delete;
    ~AnimatorTestHierarchy();

    // Destroys what was made, the later roots first.
    void Clear();
    // A new game object, the last child of the parent's transform.
    Transform& Make(const char* name, Transform* parent = nullptr, std::initializer_list<const char*> components = {});

private:
    std::vector<InstanceID> m_Roots;
};

inline GameObject& GameObjectOf(Transform& transform) { return transform.GetGameObject(); }
