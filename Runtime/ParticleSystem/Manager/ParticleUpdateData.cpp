#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

ParticleUpdateData::ParticleUpdateData(ParticleSystem& owner)
    : system(&owner), mainSettings(&owner.GetMainSettings()), runtimeState(&owner.GetState())
{
}

ParticleUpdateData::~ParticleUpdateData() { ReleaseModuleData(); }

void ParticleUpdateData::ReleaseModuleData()
{
    // Most updates hold nothing: their record is left as the main thread
    // wrote it, which makes its next write there cheaper.
    if (entries == nullptr && forceFields == nullptr && collisionData == nullptr && triggerColliders == nullptr && entryCount == 0 &&
        forceFieldCount == 0 && collisionDataCount == 0 && triggerColliderCount == 0)
        return;
    // Entries are trivially destructible; the block goes whole.
    DeleteWithLabel(entries, kMemTempJobAlloc);
    DeleteWithLabel(forceFields, kMemTempJobAlloc);
    DeleteWithLabel(collisionData, kMemTempJobAlloc);
    DeleteWithLabel(triggerColliders, kMemTempJobAlloc);
    triggerColliders = nullptr;
    triggerColliderCount = 0;
    entries = birthEntries = collisionEntries = deathEntries = nullptr;
    entryCount = birthCount = collisionCount = deathCount = 0;
    forceFields = collisionData = nullptr;
    forceFieldCount = collisionDataCount = 0;
}
