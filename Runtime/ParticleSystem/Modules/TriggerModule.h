#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleBuffer;
struct ParticleUpdateData;

namespace Kestu
{
class Component;
}

// What happens to particles inside, outside, entering or leaving the collision shapes.
class TriggerModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(TriggerModule)

public:
    static constexpr int kShapeCount = 6;

    TriggerModule() { Reset(); }
    // After every read: the radius scale at least 0.01.
    void CheckConsistency();
    // Main thread, before the update job: the first collider of each live
    // referenced game object, in field order, into the update data.
    void Prepare(ParticleUpdateData& data) const;
    // The event pass of a step: each particle from `first` on tested against
    // the colliders over its motion in the step, then the four actions.
    void Update(ParticleUpdateData& data, ParticleBuffer& buffer, size_t first, float stepTime) const;
    void Reset()
    {
        enabled = false;
        for (PPtr<Kestu::Component>& shape : collisionShapes)
            shape = PPtr<Kestu::Component>();
        inside = 1;
        outside = 0;
        enter = 0;
        exit = 0;
        radiusScale = 1.0f;
    }

    PPtr<Kestu::Component> collisionShapes[kShapeCount]; // collisionShape0 .. collisionShape5
    int32_t inside = 0;
    int32_t outside = 0;
    int32_t enter = 0;
    int32_t exit = 0;
    float radiusScale = 0.0f;
};
