/*
 * Owns the single physics object and its registries of scenes and materials, and creates actors
 * and cooking objects. Both registries are pointer arrays grown through the foundation's
 * allocator; scenes are kept packed, while a material stays in the slot that is its index. Scenes
 * and materials take themselves out through forgetScene and forgetMaterial when released, and
 * PxPhysics::release relies on this to empty both before it frees the arrays and itself.
 */
#include <algorithm>
#include <cstdlib>
#include <new>

#include "PlatformLayer/PhysX/Bullet/KitCore.h"
#include "PlatformLayer/PhysX/PxCooking.h"
#include "PlatformLayer/PhysX/PxExtensions.h"
#include "PlatformLayer/PhysX/PxKitLimits.h"
#include "PlatformLayer/PhysX/PxMaterial.h"
#include "PlatformLayer/PhysX/PxPhysics.h"

namespace physx
{
namespace
{
// Set by PxCreateBasePhysics and cleared by release, so a new object can be made after the old one
// has gone.
PxPhysics* s_Physics = nullptr;

// Kit-owned arrays of pointers grow through the foundation's allocator.
template <class T>
bool Grow(T**& items, PxU32& capacity, PxU32 needed)
{
    if (needed <= capacity)
        return true;
    // Doubles from a floor of 8: a full array of 8 that needs 9 becomes 16. If the allocation
    // fails, items and capacity keep their old values.
    PxU32 newCapacity = std::max<PxU32>(8, capacity * 2);
    while (newCapacity < needed)
        newCapacity *= 2;
    PxAllocatorCallback& allocator = PxGetFoundation()->getAllocatorCallback();
    T** grown = static_cast<T**>(allocator.allocate(sizeof(T*) * newCapacity, "PxPhysics", __FILE__, __LINE__));
    if (grown == nullptr)
        return false;
    // Unused slots must read as null, because createMaterial and the material loops take null for
    // a free slot.
    std::fill(grown, grown + newCapacity, nullptr);
    if (items != nullptr)
    {
        std::copy(items, items + capacity, grown);
        allocator.deallocate(items);
    }
    items = grown;
    capacity = newCapacity;
    return true;
}

template <class T>
void FreeArray(T**& items)
{
    if (items != nullptr)
        PxGetFoundation()->getAllocatorCallback().deallocate(items);
    items = nullptr;
}
}

// Refuses a wrong version, an invalid scale or a second object, each with an error and a null
// result. The last two parameters are not used.
PxPhysics* PxCreateBasePhysics(PxU32 version, PxFoundation& foundation, const PxTolerancesScale& scale, bool, PxProfileZoneManager*)
{
    if (version != PX_PHYSICS_VERSION || !scale.isValid())
    {
        foundation.error(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "PxCreatePhysics: wrong version or invalid tolerances scale");
        return nullptr;
    }
    if (s_Physics != nullptr)
    {
        foundation.error(PxErrorCode::eINVALID_OPERATION, __FILE__, __LINE__, "PxCreatePhysics: a physics object exists already");
        return nullptr;
    }
    // The memory comes from the foundation's allocator, so release has to run the destructor by
    // hand and give the block back to the same allocator.
    void* memory = foundation.getAllocatorCallback().allocate(sizeof(PxPhysics), "PxPhysics", __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    s_Physics = new (memory) PxPhysics(foundation, scale);
    return s_Physics;
}

void PxRegisterArticulations(PxPhysics&) {}
void PxRegisterHeightFields(PxPhysics&) {}

PxPhysics* PxCreatePhysics(PxU32 version, PxFoundation& foundation, const PxTolerancesScale& scale, bool track, PxProfileZoneManager* profile)
{
    PxPhysics* physics = PxCreateBasePhysics(version, foundation, scale, track, profile);
    if (physics != nullptr)
    {
        PxRegisterArticulations(*physics);
        PxRegisterHeightFields(*physics);
    }
    return physics;
}

PxPhysics* PxGetPhysics() { return s_Physics; }

void PxPhysics::release()
{
    // Ends because a released scene calls forgetScene, which lowers m_SceneCount. Going from the
    // back means nothing has to be moved up.
    while (m_SceneCount > 0)
        m_Scenes[m_SceneCount - 1]->release();
    // A plain index loop works here since forgetMaterial clears a slot without moving the others.
    for (PxU32 i = 0; i < m_MaterialSlots; ++i)
    {
        if (m_Materials[i] != nullptr)
            m_Materials[i]->release();
    }
    FreeArray(m_Scenes);
    FreeArray(m_Materials);
    // Fetched before the destructor runs, as m_Foundation cannot be read after it.
    PxAllocatorCallback& allocator = m_Foundation.getAllocatorCallback();
    s_Physics = nullptr;
    this->~PxPhysics();
    allocator.deallocate(this);
}

PxScene* PxPhysics::createScene(const PxSceneDesc& desc)
{
    if (!desc.isValid())
    {
        m_Foundation.error(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "PxPhysics::createScene: invalid scene descriptor");
        return nullptr;
    }
    // Room is made first, so a failed growth returns before any scene exists.
    if (!Grow(m_Scenes, m_SceneCapacity, m_SceneCount + 1))
        return nullptr;
    PxScene* scene = new PxScene(*this, desc);
    m_Scenes[m_SceneCount++] = scene;
    return scene;
}

PxU32 PxPhysics::getScenes(PxScene** buffer, PxU32 bufferSize, PxU32 startIndex) const
{
    PxU32 written = 0;
    for (PxU32 i = startIndex; i < m_SceneCount && written < bufferSize; ++i)
        buffer[written++] = m_Scenes[i];
    return written;
}

void PxPhysics::forgetScene(PxScene& scene)
{
    for (PxU32 i = 0; i < m_SceneCount; ++i)
    {
        if (m_Scenes[i] == &scene)
        {
            // Closes the gap and keeps the order of the remaining scenes, which getScenes exposes
            // through startIndex.
            std::copy(m_Scenes + i + 1, m_Scenes + m_SceneCount, m_Scenes + i);
            --m_SceneCount;
            return;
        }
    }
}

// The actor belongs to no scene until PxScene::addActor takes it.
PxRigidStatic* PxPhysics::createRigidStatic(const PxTransform& pose)
{
    if (!pose.isValid())
    {
        m_Foundation.error(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "PxPhysics::createRigidStatic: invalid pose");
        return nullptr;
    }
    return new PxRigidStatic(*this, pose);
}

PxRigidDynamic* PxPhysics::createRigidDynamic(const PxTransform& pose)
{
    if (!pose.isValid())
    {
        m_Foundation.error(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "PxPhysics::createRigidDynamic: invalid pose");
        return nullptr;
    }
    return new PxRigidDynamic(*this, pose);
}

PxMaterial* PxPhysics::createMaterial(PxReal staticFriction, PxReal dynamicFriction, PxReal restitution)
{
    if (m_MaterialCount >= kMaxMaterialCount)
    {
        m_Foundation.error(PxErrorCode::eOUT_OF_MEMORY, __FILE__, __LINE__, "PxPhysics::createMaterial: at most %u materials can exist",
                           kMaxMaterialCount);
        return nullptr;
    }
    // The lowest free index, so the first material made is index 0.
    PxU32 index = m_FirstFreeMaterial;
    // m_FirstFreeMaterial is a lower bound: no slot below it is free. If it is 5 and material 2
    // goes, it drops to 2, the next material gets index 2, and the search after that starts at 3
    // and steps over used slots.
    while (index < m_MaterialSlots && m_Materials[index] != nullptr)
        ++index;
    if (index == m_MaterialSlots && !Grow(m_Materials, m_MaterialSlots, index + 1))
        return nullptr;
    PxMaterial* material = new PxMaterial(*this, static_cast<PxU16>(index), staticFriction, dynamicFriction, restitution);
    m_Materials[index] = material;
    ++m_MaterialCount;
    m_FirstFreeMaterial = index + 1;
    return material;
}

// startIndex counts existing materials, not slots. With slots A, empty, B, a startIndex of 1 gives
// B.
PxU32 PxPhysics::getMaterials(PxMaterial** buffer, PxU32 bufferSize, PxU32 startIndex) const
{
    PxU32 written = 0;
    PxU32 seen = 0;
    for (PxU32 i = 0; i < m_MaterialSlots && written < bufferSize; ++i)
    {
        if (m_Materials[i] == nullptr)
            continue;
        if (seen++ >= startIndex)
            buffer[written++] = m_Materials[i];
    }
    return written;
}

void PxPhysics::forgetMaterial(PxMaterial& material)
{
    // The slot must hold this very material, so an index that is out of range or used by another
    // changes nothing.
    if (material.m_Index < m_MaterialSlots && m_Materials[material.m_Index] == &material)
    {
        m_Materials[material.m_Index] = nullptr;
        --m_MaterialCount;
        m_FirstFreeMaterial = std::min<PxU32>(m_FirstFreeMaterial, material.m_Index);
    }
}

void PxMaterial::release()
{
    // The slot is cleared before the delete, while m_Index can still be read.
    m_Physics.forgetMaterial(*this);
    delete this;
}

// The mode with the greater enum value decides for both sides, so the result does not depend on
// the order of the materials. Averaging is the fallback: 0.2 and 0.6 give 0.4.
PxReal PxCombineMaterialValues(PxReal a, PxCombineMode::Enum modeA, PxReal b, PxCombineMode::Enum modeB)
{
    switch (std::max(modeA, modeB))
    {
        case PxCombineMode::eMIN: return std::min(a, b);
        case PxCombineMode::eMULTIPLY: return a * b;
        case PxCombineMode::eMAX: return std::max(a, b);
        default: return (a + b) * 0.5f;
    }
}

// Looks at the trigger attribute alone and ignores the filter data. One trigger is enough to make
// the pair a trigger pair.
PxFilterFlags PxDefaultSimulationFilterShader(PxFilterObjectAttributes attributes0, PxFilterData, PxFilterObjectAttributes attributes1, PxFilterData,
                                              PxPairFlags& pairFlags, const void*, PxU32)
{
    pairFlags = PxFilterObjectIsTrigger(attributes0) || PxFilterObjectIsTrigger(attributes1) ? PxPairFlag::eTRIGGER_DEFAULT
                                                                                             : PxPairFlag::eCONTACT_DEFAULT;
    return PxFilterFlag::eDEFAULT;
}

bool PxInitExtensions(PxPhysics&) { return true; }
void PxCloseExtensions() {}

// The foundation serves to report a wrong version and is not passed on to the cooking object.
PxCooking* PxCreateCooking(PxU32 version, PxFoundation& foundation, const PxCookingParams& params)
{
    if (version != PX_PHYSICS_VERSION)
    {
        foundation.error(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "PxCreateCooking: wrong version");
        return nullptr;
    }
    return new PxCooking(params);
}

void PxCooking::release() { delete this; }
}
