#include "Runtime/Scripting/ScriptingObjects.h"

#include "PlatformLayer/Vurdel/Vurdel.h"

// Until the object model's counterpart handle and instance-ID map lock are
// in place, binding covers the managed side only: the managed object gets
// the native address. The native object does not yet take the managed one.
ScriptingObjectPtr BindScriptingWrapper(ScriptingObjectPtr managed, Object* nativeObject)
{
    // Only instances with room for the native pointer cache are bound.
    const int32_t minimumSize = static_cast<int32_t>(kVurdelObjectHeaderSize + sizeof(void*));
    if (managed != nullptr && vurdel_class_instance_size(vurdel_object_get_class(managed)) >= minimumSize)
        ScriptingObjectSetCachedPtr(managed, nativeObject);
    return managed;
}
