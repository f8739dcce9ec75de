#pragma once
#include <vector>

#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObjectLimits.h"
#include "Runtime/Core/Objects/Object.h"

// Objects made for writing; destroyed when the file is written.
class MadeObjects
{
public:
    MadeObjects() = default;
    MadeObjects(const MadeObjects&) = delete;
    MadeObjects& operator=(const MadeObjects&) = delete;
    ~MadeObjects()
    {
        // Game objects take their components and children with them.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        {
            if (Object* object = Object::IDToPointer(*it))
                DestroyObjectChecked(object);
        }
    }

    // Without awake for objects that would start a kit (the audio manager).
    Object* Make(const TypeRecord* type, bool awake = true)
    {
        Object* object = Object::CreateFromType(type, kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
        if (object != nullptr)
        {
            object->Reset();
            if (awake)
                object->AwakeAfterLoad(kAwakeCreated);
            m_Objects.push_back(object->GetInstanceID());
        }
        return object;
    }
    void Keep(Object* object) { m_Objects.push_back(object->GetInstanceID()); }

private:
    std::vector<InstanceID> m_Objects;
};
