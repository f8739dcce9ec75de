#include "Runtime/Physics/PhysicsModule.h"

#include "PlatformLayer/PhysX/PxPhysicsAPI.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/MessageIdentifier.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Serialize/TransferFunctions/FieldRenames.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsFilterShader.h"
#include "Runtime/Physics/PhysicsKit.h"
#include "Runtime/Physics/PhysicsKitGlue.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsScene.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Time/TimeManager.h"

const float kPhysicsQueryTolerance[4] = {0.00001f, 0.00001f, 0.00001f, 0.00001f};

// Colliders re-create their shapes on it; bodies broadcast it when they awake.
MessageIdentifier kForceRecreateCollider("ForceRecreateCollider");

namespace
{
physx::PxFoundation* s_Foundation = nullptr;
physx::PxPhysics* s_Physics = nullptr;
physx::PxCooking* s_Cooking = nullptr;
physx::PxScene* s_Scene = nullptr;
bool s_ModuleReady = false;

constexpr const char* kManagerClassName = "PhysicsManager";

// Frame slots: the loop runs them only while the world plays.
void PhysicsResetInterpolatedPosesStep()
{
    const TimeManager* time = GetTimeManagerPtr();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr && time != nullptr && time->NeedsFixedStep())
        manager->ResetInterpolatedPoses();
}

void PhysicsFixedStep()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->FixedSimulate();
}

void PhysicsUpdateAfterFixedSteps()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->InterpolatePoses();
}

void RecreateSceneAfterUnload()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RecreateSceneIfEmpty();
}

void ReleaseKit()
{
    if (s_Cooking != nullptr)
        s_Cooking->release();
    if (s_Physics != nullptr)
    {
        physx::PxCloseExtensions();
        s_Physics->release();
    }
    if (s_Foundation != nullptr)
        s_Foundation->release();
    s_Cooking = nullptr;
    s_Physics = nullptr;
    s_Foundation = nullptr;
    s_Scene = nullptr;
}

// IPhysics lives from engine initialisation to player clean-up.
PhysicsModule* s_Module = nullptr;

void RegisterPhysicsInterface(void*)
{
    s_Module = KESTU_NEW(PhysicsModule, kMemPhysics)();
    SetIPhysics(s_Module);
}

void UnregisterPhysicsInterface(void*)
{
    SetIPhysics(nullptr);
    KESTU_DELETE(s_Module, kMemPhysics);
    s_Module = nullptr;
}

const RegisterRuntimeInitializeAndCleanup s_PhysicsInterfaceRegistration(&RegisterPhysicsInterface, &UnregisterPhysicsInterface);
}

physx::PxFoundation* GetPhysicsFoundation() { return s_Foundation; }
physx::PxPhysics* GetPhysicsKit() { return s_Physics; }
physx::PxCooking* GetPhysicsCooking() { return s_Cooking; }
physx::PxScene* GetPhysicsScene() { return s_Scene; }
void SetPhysicsScene(physx::PxScene* scene) { s_Scene = scene; }
bool IsPhysicsKitLoaded() { return s_Physics != nullptr; }
bool IsPhysicsModuleReady() { return s_ModuleReady; }

void CreatePhysicsScene(bool adaptiveForce, bool persistentContactManifold)
{
    if (s_Physics == nullptr)
        return;
    physx::PxSceneDesc desc(s_Physics->getTolerancesScale());
    desc.gravity = physx::PxVec3(0.0f, -9.81f, 0.0f);
    desc.filterShader = &PhysicsFilterShader;
    desc.filterShaderData = nullptr;
    desc.filterShaderDataSize = 0;
    desc.cpuDispatcher = &GetPhysxJobDispatcher();
    desc.flags = physx::PxSceneFlag::eENABLE_CCD;
    if (adaptiveForce)
        desc.flags |= physx::PxSceneFlag::eADAPTIVE_FORCE;
    if (persistentContactManifold)
        desc.flags |= physx::PxSceneFlag::eENABLE_PCM;
    s_Scene = s_Physics->createScene(desc);
    if (s_Scene == nullptr)
        return;
    s_Scene->setGravity(physx::PxVec3(0.0f, -9.81f, 0.0f));
    physx::PxMaterial* material = nullptr;
    if (s_Physics->getMaterials(&material, 1, 0) == 0)
    {
        s_Physics->createMaterial(1.0f, 1.0f, 0.01f);
        return;
    }
    material->setStaticFriction(1.0f);
    material->setDynamicFriction(1.0f);
    material->setRestitution(0.01f);
}

void ReleasePhysicsScene()
{
    if (s_Scene != nullptr)
        s_Scene->release();
    s_Scene = nullptr;
}

void InitializePhysicsModule()
{
    RegisterFieldRename(kManagerClassName, "m_BounceTreshold", "m_BounceThreshold");
    RegisterFieldRename(kManagerClassName, "m_SolverIterationCount", "m_DefaultSolverIterations");
    RegisterFieldRename(kManagerClassName, "m_SolverVelocityIterationCount", "m_DefaultSolverVelocityIterations");
    RegisterFieldRename(kManagerClassName, "m_SolverVelocityIterations", "m_DefaultSolverVelocityIterations");

    s_Foundation = physx::PxCreateFoundation(physx::PX_PHYSICS_VERSION, GetNovodexAllocator(), GetPhysicsErrorStream());
    if (s_Foundation == nullptr)
    {
        ErrorString("Couldn't load physics");
        return;
    }
    s_Foundation->setErrorLevel(
        static_cast<physx::PxErrorCode::Enum>(physx::PxErrorCode::eMASK_ALL & ~(physx::PxErrorCode::eDEBUG_WARNING | physx::PxErrorCode::ePERF_WARNING)));
    physx::PxTolerancesScale scale;
    scale.length = 1.0f;
    scale.mass = 1000.0f;
    scale.speed = 10.0f;
    s_Physics = physx::PxCreateBasePhysics(physx::PX_PHYSICS_VERSION, *s_Foundation, scale, false, nullptr);
    if (s_Physics == nullptr)
    {
        ErrorString("Couldn't load physics");
        ReleaseKit();
        return;
    }
    physx::PxRegisterArticulations(*s_Physics);
    physx::PxRegisterHeightFields(*s_Physics);
    if (!physx::PxInitExtensions(*s_Physics))
        ErrorString("PxInitExtensions failed!");
    physx::PxCookingParams cooking(scale);
    cooking.targetPlatform = physx::PxPlatform::eARM;
    s_Cooking = physx::PxCreateCooking(physx::PX_PHYSICS_VERSION, *s_Foundation, cooking);
    CreatePhysicsScene(false, true);

    PlayerLoopCallbacks& slots = GetPlayerLoopCallbacks();
    slots[kPlayerLoopPhysicsResetInterpolatedPoses] = &PhysicsResetInterpolatedPosesStep;
    slots[kPlayerLoopPhysicsFixedStep] = &PhysicsFixedStep;
    slots[kPlayerLoopPhysicsUpdateAfterFixedSteps] = &PhysicsUpdateAfterFixedSteps;
    GlobalCallbacks::Get().sceneUnloaded.Register(&RecreateSceneAfterUnload);
    s_ModuleReady = true;
}

void CleanupPhysicsModule()
{
    s_ModuleReady = false;
    PlayerLoopCallbacks& slots = GetPlayerLoopCallbacks();
    slots[kPlayerLoopPhysicsResetInterpolatedPoses] = nullptr;
    slots[kPlayerLoopPhysicsFixedStep] = nullptr;
    slots[kPlayerLoopPhysicsUpdateAfterFixedSteps] = nullptr;
    GlobalCallbacks::Get().sceneUnloaded.Unregister(&RecreateSceneAfterUnload);
    if (s_Physics == nullptr)
    {
        ReleaseKit();
        return;
    }
    ReleaseKitMaterialsOfAllPhysicMaterials();
    if (s_Scene != nullptr)
        s_Scene->setSimulationEventCallback(nullptr);
    ReleasePhysicsScene();
    ReleaseKit();
}

// IPhysics.

bool PhysicsModule::OverlapBoxCallback(const Vector3f&, const Vector3f&, const Quaternionf&, uint32_t, int32_t, PhysicsOverlapCallback, void*) { return false; }
bool PhysicsModule::GetShapeDescription(Collider&, PhysicsShapeDescription&) { return false; }
void PhysicsModule::GetColliders(GameObject&, int32_t, int32_t, dynamic_array<Collider*>&) {}

void PhysicsModule::SetRigidbodyState(Rigidbody& body, const RigidbodyState& state)
{
    physx::PxRigidDynamic* actor = body.GetActor();
    if (actor == nullptr)
        return;
    actor->setGlobalPose(physx::PxTransform(ToKit(state.position), ToKit(state.rotation)), true);
    actor->setLinearVelocity(ToKit(state.velocity), true);
    actor->setAngularVelocity(ToKit(state.angularVelocity), true);
}

void PhysicsModule::GetRigidbodyState(Rigidbody& body, RigidbodyState& state)
{
    physx::PxRigidDynamic* actor = body.GetActor();
    if (actor == nullptr)
    {
        state = RigidbodyState{Vector3f(0.0f, 0.0f, 0.0f), Quaternionf::identity, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};
        return;
    }
    const physx::PxTransform pose = actor->getGlobalPose();
    state.position = FromKit(pose.p);
    state.rotation = FromKit(pose.q);
    state.velocity = FromKit(actor->getLinearVelocity());
    state.angularVelocity = FromKit(actor->getAngularVelocity());
}

Vector3f PhysicsModule::GetVelocity(Rigidbody& body) { return body.GetVelocity(); }

Vector3f PhysicsModule::GetGravity()
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr ? manager->m_Gravity : Vector3f(0.0f, -9.81f, 0.0f);
}

bool PhysicsModule::IsKinematic(Rigidbody& body) { return body.m_IsKinematic; }
void PhysicsModule::SetCapsuleHeight(CapsuleCollider&, float) {}
ScriptingObjectPtr PhysicsModule::ConvertCollisionToScript(Collision&) { return nullptr; }
InstanceID PhysicsModule::GetColliderMaterial(Collider&) { return kInstanceIDNone; }
InstanceID PhysicsModule::GetMeshColliderMesh(MeshCollider&) { return kInstanceIDNone; }
void* PhysicsModule::CreateCookedMesh(Mesh&, bool, bool, const Matrix4x4f&, int32_t, float) { return nullptr; }

void PhysicsModule::CookMeshToBytes(Mesh&, bool, bool, bool, dynamic_array<uint8_t>& bytes) { bytes.clear(); }
void PhysicsModule::ReleaseKitMesh(void*) {}
void* PhysicsModule::CreateHeightField(const void*) { return nullptr; }
void PhysicsModule::ReleaseKitHeightField(void*) {}
void PhysicsModule::ReleaseKitConvexMesh(void*) {}
void* PhysicsModule::CreateMeshFromCookedData(bool, const void*, uint32_t) { return nullptr; }

void PhysicsModule::Free(void* pointer)
{
    if (pointer != nullptr)
        FreeWithLabel(pointer, kMemPhysics);
}
