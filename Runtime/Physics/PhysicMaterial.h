#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/NamedObject.h"

namespace physx
{
class PxMaterial;
}
class Collider;

// Friction and bounciness of colliders. Each one owns a kit material with the
// same values; the one named by the physics settings also gives its values to
// the kit's default material. Main thread.
class PhysicMaterial : public NamedObject
{
    KESTU_DECLARE_NATIVE_CLASS(PhysicMaterial, NamedObject)
    KESTU_DECLARE_TRANSFER()

public:
    explicit PhysicMaterial(MemoryLabel label);
    ~PhysicMaterial() override;

    void MainThreadCleanup() override;
    void AwakeAfterLoad(int mode) override;
    void Reset() override;

    physx::PxMaterial* GetKitMaterial() const { return m_KitMaterial; }
    void ReleaseKitMaterial();
    InstanceID GetOwner() const { return m_Owner; }

    // A collider's own copy of its shared material (a new default one without
    // one), made on first request and named "<name> (Instance)".
    static PhysicMaterial* GetInstanceMaterial(PhysicMaterial* shared, const Collider& collider);

    int32_t frictionCombine;
    int32_t bounceCombine;
    float dynamicFriction;
    float staticFriction;
    float bounciness; // stored as given, handed to the kit within [0, 1]

private:
    void SetDefaults();

    physx::PxMaterial* m_KitMaterial = nullptr;
    InstanceID m_Owner = kInstanceIDNone;
};

template <class TransferFunction>
void PhysicMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(dynamicFriction, "dynamicFriction");
    transfer.Transfer(staticFriction, "staticFriction");
    transfer.Transfer(bounciness, "bounciness");
    transfer.Transfer(frictionCombine, "frictionCombine");
    transfer.Transfer(bounceCombine, "bounceCombine");
}

// The material's values into the kit material, or into its own when none is given.
void ApplyPhysicMaterialToKit(const PhysicMaterial& material, physx::PxMaterial* kitMaterial = nullptr);
// Every physic material drops its kit material, or makes it anew.
void ReleaseKitMaterialsOfAllPhysicMaterials();
void AwakeAllPhysicMaterials();
