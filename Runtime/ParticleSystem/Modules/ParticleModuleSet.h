#pragma once
#include "Runtime/ParticleSystem/Modules/ClampVelocityModule.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/ColorBySpeedModule.h"
#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/Modules/CustomDataModule.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/ExternalForcesModule.h"
#include "Runtime/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/ParticleSystem/Modules/InheritVelocityModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/LightsModule.h"
#include "Runtime/ParticleSystem/Modules/NoiseModule.h"
#include "Runtime/ParticleSystem/Modules/RotationBySpeedModule.h"
#include "Runtime/ParticleSystem/Modules/RotationModule.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/Modules/SizeBySpeedModule.h"
#include "Runtime/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/ParticleSystem/Modules/TrailModule.h"
#include "Runtime/ParticleSystem/Modules/TriggerModule.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/Modules/VelocityModule.h"

// All 22 modules of one system in one block. Members are built in this
// order and destroyed in reverse (CustomData first, Initial last); a
// constructor that fails unwinds the modules already built.
struct alignas(16) ParticleModuleSet
{
    static constexpr int kModuleCount = 22;

    InitialModule initial;
    ShapeModule shape;
    EmissionModule emission;
    SizeModule size;
    RotationModule rotation;
    ColorModule color;
    UVModule uv;
    VelocityModule velocity;
    InheritVelocityModule inheritVelocity;
    ForceModule force;
    ExternalForcesModule externalForces;
    ClampVelocityModule clampVelocity;
    NoiseModule noise;
    SizeBySpeedModule sizeBySpeed;
    RotationBySpeedModule rotationBySpeed;
    ColorBySpeedModule colorBySpeed;
    CollisionModule collision;
    TrailModule trail;
    TriggerModule trigger;
    SubModule sub;
    LightsModule lights;
    CustomDataModule customData;

    // Whether a module of the velocity pass adds to the particles' animated
    // velocity this step.
    bool AddsAnimatedVelocity() const { return velocity.enabled || inheritVelocity.enabled || noise.enabled; }

    // The modules in the set's (construction) order.
    template <typename Visit>
    void ForEachModule(Visit&& visit)
    {
        ParticleSystemModule* const modules[kModuleCount] = {
            &initial, &shape, &emission, &size, &rotation, &color, &uv, &velocity,
            &inheritVelocity, &force, &externalForces, &clampVelocity, &noise, &sizeBySpeed,
            &rotationBySpeed, &colorBySpeed, &collision, &trail, &trigger, &sub, &lights, &customData};
        for (ParticleSystemModule* module : modules)
            visit(*module);
    }
};
