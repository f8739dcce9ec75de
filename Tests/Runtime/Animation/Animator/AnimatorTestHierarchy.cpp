/*
 * Builds game objects for tests and records only the parentless ones, since destroying a root
 * takes its children along.
 */
#include "Tests/Runtime/Animation/Animator/AnimatorTestHierarchy.h"

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"

AnimatorTestHierarchy::~AnimatorTestHierarchy() { Clear(); }

void AnimatorTestHierarchy::Clear()
{
    for (auto it = m_Roots.rbegin(); it != m_Roots.rend(); ++it)
    {
        // Roots are kept as instance IDs, so one that a test has already destroyed resolves to
        // null and is skipped.
        if (Object* object = Object::IDToPointer(*it))
            DestroyGameObjectHierarchy(static_cast<GameObject&>(*object));
    }
    m_Roots.clear();
}

Transform& AnimatorTestHierarchy::Make(const char* name, Transform* parent, std::initializer_list<const char*> components)
{
    GameObject* gameObject = CreateGameObject(name, true, 0, {"Transform"});
    AddComponentsByName(*gameObject, components);
    Transform& transform = *gameObject->QueryComponent<Transform>();
    // A parented object isn't recorded, or Clear would meet it twice.
    if (parent != nullptr)
        transform.SetParent(parent, kKeepLocal);
    else
        m_Roots.push_back(gameObject->GetInstanceID());
    return transform;
}
