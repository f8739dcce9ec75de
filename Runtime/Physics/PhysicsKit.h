#pragma once
// The process-wide kit objects that the physics module's start-up makes.
// Null while the kit is not loaded (before start-up, after clean-up, or when
// start-up failed); every operation that needs the kit checks first.
namespace physx
{
class PxCooking;
class PxFoundation;
class PxPhysics;
class PxScene;
}

physx::PxFoundation* GetPhysicsFoundation();
physx::PxPhysics* GetPhysicsKit();
physx::PxCooking* GetPhysicsCooking();
// The one scene; replaced when the scene is made anew.
physx::PxScene* GetPhysicsScene();
void SetPhysicsScene(physx::PxScene* scene);
bool IsPhysicsKitLoaded();
// Set once start-up has finished.
bool IsPhysicsModuleReady();
