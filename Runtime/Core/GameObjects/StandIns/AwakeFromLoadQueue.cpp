#include "Runtime/Core/GameObjects/StandIns/AwakeFromLoadQueue.h"

#include "Runtime/Core/Objects/Object.h"

void AwakeFromLoadQueue::Add(Object& object)
{
    m_Entries.push_back({&object, object.GetInstanceID()});
}

void AwakeFromLoadQueue::AwakeAll(int mode)
{
    // An awake call may add to or destroy what follows; indices stay valid.
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        Object* object = Object::IDToPointer(m_Entries[i].instanceID);
        if (object != nullptr && object == m_Entries[i].object)
            object->AwakeAfterLoad(mode);
    }
}
