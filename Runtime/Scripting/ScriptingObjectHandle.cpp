#include "Runtime/Scripting/ScriptingObjectHandle.h"

#include "PlatformLayer/Vurdel/Vurdel.h"

void ScriptingObjectHandle::Acquire(ScriptingObjectPtr object, int32_t mode)
{
    m_Mode = mode;
    if (object == nullptr)
    {
        m_Handle = kNoHandle;
        m_Object = nullptr;
        return;
    }
    const VurdelGCHandle handle = mode == kWeak ? vurdel_gchandle_new_weakref(object, false) : vurdel_gchandle_new(object, true);
    m_Handle = handle != 0 ? handle : kNoHandle;
    m_Object = mode == kWeak ? nullptr : object;
}

void ScriptingObjectHandle::Release()
{
    if (m_Handle != kNoHandle)
        vurdel_gchandle_free(static_cast<VurdelGCHandle>(m_Handle));
    m_Handle = kNoHandle;
    m_Mode = kNone;
    m_Object = nullptr;
}

ScriptingObjectPtr ScriptingObjectHandle::GetTarget() const
{
    if (m_Mode == kStrongWithPointer)
        return m_Object;
    return ScriptingHandleGetTarget(m_Handle);
}

ScriptingObjectPtr ScriptingHandleGetTarget(uint64_t handle)
{
    return handle != ScriptingObjectHandle::kNoHandle ? vurdel_gchandle_get_target(static_cast<VurdelGCHandle>(handle)) : nullptr;
}
