/*
 * Moves module settings between memory and storage, with one body of code for reading and writing.
 * The order of the Transfer calls is the order of the stored fields, and the Align calls after the
 * flags are part of that layout, so neither can be rearranged without changing the format. Data of
 * older versions is recognised only while reading and is converted on the spot into the current
 * members; writing takes the current form.
 */
#pragma once
// The stored forms of the Collision, Trigger and Sub modules. Included by
// ParticleSystemTransfer.h, where the transfers are instantiated.
#include <cstdio>

#include "Runtime/Core/GameObjects/Component.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Utilities/BitField.h"
#include "Runtime/ParticleSystem/MinMaxCurveTransfer.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/ParticleSystem/Modules/TriggerModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Runtime/Serialize/SerializeTraitsBitField.h"

// Six references named prefix0 .. prefix5.
template <class T, class TransferFunction>
void TransferNumberedReferences(PPtr<T> (&references)[6], const char* prefix, TransferFunction& transfer)
{
    // The name is rebuilt in a stack buffer on each pass, so it is valid only during that Transfer
    // call. The longest one used here, collisionShape5, takes 16 bytes with its terminator and
    // fits; a prefix too long for the buffer would be cut short and lose its digit.
    for (int i = 0; i < 6; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "%s%d", prefix, i);
        transfer.Transfer(references[i], name);
    }
}

template <class TransferFunction>
void CollisionModule::Transfer(TransferFunction& transfer)
{
    // Raise this number whenever the stored form changes, and add a StoredVersionAtMost branch for
    // the form left behind.
    transfer.SetVersion(3);
    const bool reading = transfer.IsReading();
    transfer.Transfer(enabled, "enabled");
    transfer.Align();
    transfer.Transfer(type, "type");
    transfer.Transfer(collisionMode, "collisionMode");
    transfer.Transfer(colliderForce, "colliderForce");
    transfer.Transfer(multiplyColliderForceByParticleSize, "multiplyColliderForceByParticleSize");
    transfer.Transfer(multiplyColliderForceByParticleSpeed, "multiplyColliderForceByParticleSpeed");
    transfer.Transfer(multiplyColliderForceByCollisionAngle, "multiplyColliderForceByCollisionAngle");
    transfer.Align();
    TransferNumberedReferences(planes, "plane", transfer);
    // Writing falls through to the else branch, whatever version the data was once read from.
    if (reading && transfer.StoredVersionAtMost(1))
    {
        // Plain fractions then.
        MinMaxCurve* const curves[3] = {&m_Dampen, &m_Bounce, &m_EnergyLossOnCollision};
        static const char* const kNames[3] = {"dampen", "bounce", "energyLossOnCollision"};
        for (int i = 0; i < 3; ++i)
        {
            // Starts from the curve's present scalar, so a transfer that leaves the variable
            // untouched leaves the setting as it was.
            float value = curves[i]->GetScalar();
            transfer.Transfer(value, kNames[i]);
            curves[i]->SetScalar(value);
            curves[i]->RebuildReady();
        }
    }
    else
    {
        transfer.Transfer(m_Dampen, "m_Dampen");
        transfer.Transfer(m_Bounce, "m_Bounce");
        transfer.Transfer(m_EnergyLossOnCollision, "m_EnergyLossOnCollision");
    }
    transfer.Transfer(minKillSpeed, "minKillSpeed");
    transfer.Transfer(maxKillSpeed, "maxKillSpeed");
    // In data of version 2 or older, the value read here is replaced at the end of the function
    // for 3D world collision. That step needs type and collisionMode, so it has to stay behind
    // their transfers as well as this one.
    transfer.Transfer(radiusScale, "radiusScale");
    // The mask is a plain member but is stored as a BitField. Copying it in before the transfer
    // and out after it lets the same lines serve both reading and writing.
    BitField layers;
    layers.m_Bits = collidesWith;
    transfer.Transfer(layers, "collidesWith");
    collidesWith = layers.m_Bits;
    transfer.Transfer(maxCollisionShapes, "maxCollisionShapes");
    transfer.Transfer(quality, "quality");
    transfer.Transfer(voxelSize, "voxelSize");
    transfer.Transfer(collisionMessages, "collisionMessages");
    transfer.Transfer(collidesWithDynamic, "collidesWithDynamic");
    transfer.Transfer(interiorCollisions, "interiorCollisions");
    transfer.Align();
    // The radius was in world units for world collision in 3D.
    if (reading && transfer.StoredVersionAtMost(2) && type == kParticleCollisionWorld && collisionMode == kParticleCollision3D)
        radiusScale = 0.01f;
}

template <class TransferFunction>
void TriggerModule::Transfer(TransferFunction& transfer)
{
    // No version is set for this module, and its fields go through the same path in both
    // directions.
    transfer.Transfer(enabled, "enabled");
    transfer.Align();
    TransferNumberedReferences(collisionShapes, "collisionShape", transfer);
    transfer.Transfer(inside, "inside");
    transfer.Transfer(outside, "outside");
    transfer.Transfer(enter, "enter");
    transfer.Transfer(exit, "exit");
    transfer.Transfer(radiusScale, "radiusScale");
}

template <class TransferFunction>
void SubEmitterData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(emitter, "emitter");
    transfer.Transfer(type, "type");
    transfer.Transfer(properties, "properties");
}

template <class TransferFunction>
void SubModule::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(enabled, "enabled");
    transfer.Align();
    // Version 1 data is rebuilt into the list that the current form stores directly.
    if (transfer.IsReading() && transfer.StoredVersionAtMost(1))
    {
        // Two references per event then, each its own field.
        static const char* const kNames[6] = {"subEmitterBirth", "subEmitterBirth1", "subEmitterCollision", "subEmitterCollision1", "subEmitterDeath",
                                              "subEmitterDeath1"};
        // Emptied first because the loop appends; entries already in the module would otherwise
        // stay in front of those read.
        subEmitters.resize_initialized(0);
        for (int i = 0; i < 6; ++i)
        {
            PPtr<ParticleSystem> emitter;
            transfer.Transfer(emitter, kNames[i]);
            // Fields that were absent or hold no reference add no entry. The names come in pairs,
            // so i / 2 gives the event type: 0 for the two birth fields, 1 for collision (i = 2
            // and 3) and 2 for death (i = 4 and 5).
            if (transfer.DidReadLastField() && emitter.GetInstanceID() != kInstanceIDNone)
                subEmitters.push_back(SubEmitterData{emitter, i / 2, 0});
        }
        // Old data without a single reference still ends up with one default entry, not an empty
        // list.
        if (subEmitters.empty())
            subEmitters.push_back(SubEmitterData{});
        // The list field below belongs to the newer form, so the old path must not go on to read
        // it.
        return;
    }
    transfer.Transfer(subEmitters, "subEmitters");
    transfer.Align();
}
