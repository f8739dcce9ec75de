/*
 * Chooses between immediate and deferred destruction from the application's state: one entry asks
 * whether play is running, the other whether the code runs in the editor.
 */
#include "Scripts/UI/Core/ObjectDestroyTools.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"

namespace KestuEngine::UI
{
void ObjectDestroyTools_DestroySafely(Object_t* object)
{
    if (Object_op_Equality(object, nullptr))
        return;
    if (!Application_get_isPlaying())
    {
        Object_DestroyImmediate1(object);
        return;
    }
    // Deferred destruction would leave the object among its parent's children until the frame
    // ends, so it is detached first. A component fails the class test and stays where it is.
    if (auto* gameObject = static_cast<GameObject_t*>(vurdel_object_isinst(object, vurdel::ClassOf<GameObject_t>())))
        Transform_set_parent(GameObject_get_transform(gameObject), nullptr);
    Object_Destroy1(object);
}

void ObjectDestroyTools_DestroyNow(Object_t* object)
{
    if (Object_op_Equality(object, nullptr))
        return;
    if (Application_get_isEditor())
        Object_DestroyImmediate1(object);
    else
        Object_Destroy1(object);
}

VURDEL_TYPE("KestuEngine.UI.dll", "public static class KestuEngine.UI.Collections.ObjectDestroyTools")
{
    VURDEL_METHOD("public static void DestroySafely(Object obj)", ObjectDestroyTools_DestroySafely);
    VURDEL_METHOD("public static void DestroyNow(Object obj)", ObjectDestroyTools_DestroyNow);
}
}
