/*
 * Keeps each physic material's friction and bounce values in step with a material object of the
 * kit. AwakeAfterLoad makes the kit object when there is none and then writes the values into it,
 * so it has to run after a change made directly to the fields. ReleaseKitMaterial drops the kit
 * object but keeps the values, which lets the two functions at the end clear and rebuild the kit
 * side of all materials.
 */
#include "Runtime/Physics/PhysicMaterial.h"

#include <algorithm>

#include "PlatformLayer/PhysX/PxPhysicsAPI.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsKit.h"
#include "Runtime/Physics/PhysicsManager.h"

namespace
{
// The stored number is handed on as it is, so it has to follow the kit's own numbering of combine
// modes.
physx::PxCombineMode::Enum ToCombineMode(int32_t mode) { return static_cast<physx::PxCombineMode::Enum>(mode); }

PhysicMaterial* NewMaterial(const char* name)
{
    Object* object = Object::CreateFromType(PhysicMaterial::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    PhysicMaterial* material = static_cast<PhysicMaterial*>(object);
    material->Reset();
    material->SetName(name);
    return material;
}
}

PhysicMaterial::PhysicMaterial(MemoryLabel label) : NamedObject(label) { SetDefaults(); }

PhysicMaterial::~PhysicMaterial() = default;

void PhysicMaterial::SetDefaults()
{
    frictionCombine = 0;
    bounceCombine = 0;
    dynamicFriction = 0.6f;
    staticFriction = 0.6f;
    bounciness = 0.0f;
}

void PhysicMaterial::Reset()
{
    Super::Reset();
    SetDefaults();
}

void PhysicMaterial::MainThreadCleanup()
{
    ReleaseKitMaterial();
    Super::MainThreadCleanup();
}

void PhysicMaterial::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    physx::PxPhysics* kit = GetPhysicsKit();
    if (kit == nullptr)
        return;
    // Made only once; later calls reuse the object and just refresh its values. If the kit
    // refuses, the pointer stays null and the next call tries again.
    if (m_KitMaterial == nullptr)
    {
        m_KitMaterial = kit->createMaterial(staticFriction, dynamicFriction, std::clamp(bounciness, 0.0f, 1.0f));
        if (m_KitMaterial == nullptr)
            ErrorStringObject("Could not create Material. Maybe you have too many materials in your scene. Only 65535 are allowed.", GetInstanceID());
    }
    ApplyPhysicMaterialToKit(*this);
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    physx::PxMaterial* kitDefault = nullptr;
    // Asks for one material from index 0, so this relies on the kit's default being first in its
    // list.
    if (manager != nullptr && manager->GetDefaultMaterialObject() == this && kit->getMaterials(&kitDefault, 1, 0) != 0)
        ApplyPhysicMaterialToKit(*this, kitDefault);
}

void PhysicMaterial::ReleaseKitMaterial()
{
    // With the kit already gone the pointer is only forgotten, not released.
    if (m_KitMaterial != nullptr && GetPhysicsKit() != nullptr)
        m_KitMaterial->release();
    m_KitMaterial = nullptr;
}

// A material owned by another collider is copied again, so two colliders do not share an instance;
// the suffix then repeats, as in "Ice (Instance) (Instance)".
PhysicMaterial* PhysicMaterial::GetInstanceMaterial(PhysicMaterial* shared, const Collider& collider)
{
    if (shared != nullptr && shared->m_Owner == collider.GetInstanceID())
        return shared;
    core::string name = shared != nullptr ? core::string(shared->GetName()) + " (Instance)" : core::string("Default (Instance)");
    PhysicMaterial* copy = NewMaterial(name.c_str());
    if (copy == nullptr)
        return nullptr;
    if (shared != nullptr)
    {
        copy->frictionCombine = shared->frictionCombine;
        copy->bounceCombine = shared->bounceCombine;
        copy->dynamicFriction = shared->dynamicFriction;
        copy->staticFriction = shared->staticFriction;
        copy->bounciness = shared->bounciness;
    }
    // The owner is what makes the next request return this copy. The values must be in place
    // before the awake call, which builds the kit material from them.
    copy->m_Owner = collider.GetInstanceID();
    copy->AwakeAfterLoad(0);
    return copy;
}

void ApplyPhysicMaterialToKit(const PhysicMaterial& material, physx::PxMaterial* kitMaterial)
{
    physx::PxMaterial* target = kitMaterial != nullptr ? kitMaterial : material.GetKitMaterial();
    if (target == nullptr)
        return;
    target->setDynamicFriction(material.dynamicFriction);
    target->setStaticFriction(material.staticFriction);
    // The kit takes restitution from 0 to 1 only: a stored 1.5 is passed as 1 and stays 1.5 in the
    // field.
    target->setRestitution(std::clamp(material.bounciness, 0.0f, 1.0f));
    target->setFrictionCombineMode(ToCombineMode(material.frictionCombine));
    target->setRestitutionCombineMode(ToCombineMode(material.bounceCombine));
}

void ReleaseKitMaterialsOfAllPhysicMaterials()
{
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfType(PhysicMaterial::GetTypeRecordStatic(), materials);
    for (Object* material : materials)
        static_cast<PhysicMaterial*>(material)->ReleaseKitMaterial();
}

// After a release each pointer is null, so waking makes a new kit material; one that still has its
// own only gets its values again.
void AwakeAllPhysicMaterials()
{
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfType(PhysicMaterial::GetTypeRecordStatic(), materials);
    for (Object* material : materials)
        material->AwakeAfterLoad(0);
}

KESTU_IMPLEMENT_TRANSFER(PhysicMaterial)
KESTU_REGISTER_NATIVE_CLASS(PhysicMaterial);
