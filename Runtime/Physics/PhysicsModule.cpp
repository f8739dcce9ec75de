/*
 * Starts and stops the PhysX kit and serves the engine's IPhysics calls from colliders, bodies and
 * kit objects. Start-up builds foundation, physics, cooking and scene in that order, then hooks
 * the frame loop, scene unloading and raycasts; clean-up removes the hooks before it releases what
 * they use. The kit objects sit in file-local pointers that other code reaches through the small
 * accessors, and a null physics pointer means that physics is unavailable. The IPhysics object is
 * registered separately from the kit, so it can be called while no kit is loaded.
 */
#include "Runtime/Physics/PhysicsModule.h"

#include <algorithm>
#include <cmath>

#include "PlatformLayer/PhysX/PxPhysicsAPI.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/GameObjectLookup.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/MessageIdentifier.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Serialize/TransferFunctions/FieldRenames.h"
#include "PlatformLayer/PhysX/PxCookedMeshes.h"
#include "Runtime/Physics/CharacterControllerCallbacks.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsFilterShader.h"
#include "Runtime/Physics/PhysicsKit.h"
#include "Runtime/Physics/PhysicsKitGlue.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Physics/PhysXRaycast.h"
#include "Runtime/Physics/PhysicsScene.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Scripting/Behaviours/BehaviourModuleHooks.h"
#include "Runtime/Time/TimeManager.h"

// A const at namespace scope is local to its file unless declared extern before, so the header's
// declaration must stay included here for other files to link to it.
const float kPhysicsQueryTolerance[4] = {0.00001f, 0.00001f, 0.00001f, 0.00001f};

MessageIdentifier kForceRecreateCollider("ForceRecreateCollider");

namespace
{
physx::PxFoundation* s_Foundation = nullptr;
// Doubles as the test for a loaded kit. It is set well before start-up ends, so it does not say
// that the module is ready.
physx::PxPhysics* s_Physics = nullptr;
physx::PxCooking* s_Cooking = nullptr;
// Can be null while the kit is loaded: after ReleasePhysicsScene, or when the kit could not create
// a scene.
physx::PxScene* s_Scene = nullptr;
// Set as the last step of start-up and cleared as the first of clean-up, so it is true only while
// the hooks are installed as well.
bool s_ModuleReady = false;

constexpr const char* kManagerClassName = "PhysicsManager";

// Frame slots: the loop runs them only while the world plays.
void PhysicsResetInterpolatedPosesStep()
{
    // Poses are reset only in a frame that is due a fixed step; in other frames the interpolated
    // poses stay as they are.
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

// Copes with a kit that was only partly built, as after a failed start-up. The foundation goes
// last because physics and cooking were both created from it. The scene pointer is only cleared
// here, so a live scene has to go through ReleasePhysicsScene first.
void ReleaseKit()
{
    if (s_Cooking != nullptr)
        s_Cooking->release();
    if (s_Physics != nullptr)
    {
        // The extensions library depends on the physics object and is closed while that object
        // still exists.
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
    // Tied to the engine's start and not to the kit's, so this object exists even when
    // InitializePhysicsModule fails.
    s_Module = KESTU_NEW(PhysicsModule, kMemPhysics)();
    SetIPhysics(s_Module);
}

void UnregisterPhysicsInterface(void*)
{
    // The interface pointer is cleared before the object is deleted, so GetIPhysics callers cannot
    // pick up a dangling pointer.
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
// Only swaps the pointer: the former scene is not released. Whatever is set last is what
// ReleasePhysicsScene will release.
void SetPhysicsScene(physx::PxScene* scene) { s_Scene = scene; }
bool IsPhysicsKitLoaded() { return s_Physics != nullptr; }
bool IsPhysicsModuleReady() { return s_ModuleReady; }

// Makes a scene with fixed starting values and stores it in s_Scene, overwriting the pointer, so a
// former scene has to be released beforehand. Without a kit it does nothing; if the kit refuses
// the descriptor, s_Scene ends up null.
void CreatePhysicsScene(bool adaptiveForce, bool persistentContactManifold)
{
    if (s_Physics == nullptr)
        return;
    physx::PxSceneDesc desc(s_Physics->getTolerancesScale());
    desc.gravity = physx::PxVec3(0.0f, -9.81f, 0.0f);
    desc.filterShader = &PhysicsFilterShader;
    desc.filterShaderData = nullptr;
    desc.filterShaderDataSize = 0;
    // The kit rejects a scene descriptor that has no CPU dispatcher; this one runs the kit's tasks
    // as engine jobs.
    desc.cpuDispatcher = &GetPhysxJobDispatcher();
    // Plain assignment drops the flags a new descriptor starts with, so adaptive force and PCM are
    // on only if added below. The CCD flag here merely permits CCD: a body also needs its own
    // flag.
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
    // The count of materials written is 0 only when the kit has none yet. A later scene finds the
    // earlier material at index 0 and sets its values again, so remaking the scene does not pile
    // up materials.
    if (s_Physics->getMaterials(&material, 1, 0) == 0)
    {
        s_Physics->createMaterial(1.0f, 1.0f, 0.01f);
        return;
    }
    material->setStaticFriction(1.0f);
    material->setDynamicFriction(1.0f);
    material->setRestitution(0.01f);
}

// Clears the pointer too, so a second call does nothing and IsPhysicsKitLoaded stays true without
// a scene.
void ReleasePhysicsScene()
{
    if (s_Scene != nullptr)
        s_Scene->release();
    s_Scene = nullptr;
}

// Each step needs the ones before it. Both early returns leave the frame slots empty and the ready
// flag false, so callers must test IsPhysicsModuleReady or the kit pointers and not assume
// success.
void InitializePhysicsModule()
{
    // The first field name is one that stored data may carry, the second the one
    // PhysicsManager::Transfer reads. Two stored names lead to the same velocity iteration field.
    // Registered before anything can fail, so settings load under these names even without a kit.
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
    // Every kind of message reaches the error stream except debug and performance warnings. The
    // bit operations yield an integer, hence the cast back to the enum.
    s_Foundation->setErrorLevel(
        static_cast<physx::PxErrorCode::Enum>(physx::PxErrorCode::eMASK_ALL & ~(physx::PxErrorCode::eDEBUG_WARNING | physx::PxErrorCode::ePERF_WARNING)));
    // One scale serves physics, cooking and, through getTolerancesScale, each scene. Changing it
    // for only one of them would make cooked meshes and simulation disagree on tolerances.
    physx::PxTolerancesScale scale;
    scale.length = 1.0f;
    scale.mass = 1000.0f;
    scale.speed = 10.0f;
    // The base variant comes without the optional features, which is why articulations and height
    // fields are registered below; CreateHeightField relies on that. The false turns off tracking
    // of outstanding allocations.
    s_Physics = physx::PxCreateBasePhysics(physx::PX_PHYSICS_VERSION, *s_Foundation, scale, false, nullptr);
    if (s_Physics == nullptr)
    {
        ErrorString("Couldn't load physics");
        ReleaseKit();
        return;
    }
    physx::PxRegisterArticulations(*s_Physics);
    physx::PxRegisterHeightFields(*s_Physics);
    // A failure here is logged but does not stop start-up.
    if (!physx::PxInitExtensions(*s_Physics))
        ErrorString("PxInitExtensions failed!");
    physx::PxCookingParams cooking(scale);
    cooking.targetPlatform = physx::PxPlatform::eARM;
    s_Cooking = physx::PxCreateCooking(physx::PX_PHYSICS_VERSION, *s_Foundation, cooking);
    // These flags are provisional: PhysicsManager::RecreateSceneIfEmpty can later remake the scene
    // with the flags from the settings.
    CreatePhysicsScene(false, true);
    // Needs the scene just made; clean-up therefore releases the controller manager before the
    // scene.
    CreateControllerManager();

    PlayerLoopCallbacks& slots = GetPlayerLoopCallbacks();
    slots[kPlayerLoopPhysicsResetInterpolatedPoses] = &PhysicsResetInterpolatedPosesStep;
    slots[kPlayerLoopPhysicsFixedStep] = &PhysicsFixedStep;
    slots[kPlayerLoopPhysicsUpdateAfterFixedSteps] = &PhysicsUpdateAfterFixedSteps;
    GlobalCallbacks::Get().sceneUnloaded.Register(&RecreateSceneAfterUnload);
    // Owned by this module: CleanupPhysicsModule takes it back through GetIRaycast and deletes it
    // with the same memory label.
    SetIRaycast(KESTU_NEW(PhysXRaycast, kMemPhysics)());
    s_ModuleReady = true;
}

// Undoes start-up from the outside in: first everything that could call into physics, then the
// objects of the kit. It also runs after a failed start-up, where the hooks and pointers are
// simply empty.
void CleanupPhysicsModule()
{
    s_ModuleReady = false;
    PlayerLoopCallbacks& slots = GetPlayerLoopCallbacks();
    slots[kPlayerLoopPhysicsResetInterpolatedPoses] = nullptr;
    slots[kPlayerLoopPhysicsFixedStep] = nullptr;
    slots[kPlayerLoopPhysicsUpdateAfterFixedSteps] = nullptr;
    GlobalCallbacks::Get().sceneUnloaded.Unregister(&RecreateSceneAfterUnload);
    if (IRaycast* raycast = GetIRaycast())
    {
        SetIRaycast(nullptr);
        KESTU_DELETE(raycast, kMemPhysics);
    }
    if (s_Physics == nullptr)
    {
        ReleaseKit();
        return;
    }
    // Kit materials belong to the physics object, so they have to be let go before ReleaseKit
    // releases it.
    ReleaseKitMaterialsOfAllPhysicMaterials();
    // Detached first, so that releasing controllers and scene cannot send reports to the callback
    // object.
    if (s_Scene != nullptr)
        s_Scene->setSimulationEventCallback(nullptr);
    ReleaseControllerManager();
    ReleasePhysicsScene();
    ReleaseKit();
}

// IPhysics.

bool PhysicsModule::OverlapBoxCallback(const Vector3f& centre, const Vector3f& halfExtents, const Quaternionf& rotation, uint32_t layerMask,
                                       int32_t triggerInteraction, PhysicsOverlapCallback callback, void* userData)
{
    ::OverlapBoxCallback(centre, halfExtents, rotation, layerMask, triggerInteraction, callback, userData);
    // True does not mean that something was hit, nor even that the query ran; hits show only
    // through the callback. The leading :: above selects the free function, as the bare name would
    // call this method again.
    return true;
}
// Describes a box, sphere or capsule in world space with full sizes, not half sizes. It returns
// false for other colliders and for one without a transform; in the first case some fields have
// already been written, so the description counts only on true.
bool PhysicsModule::GetShapeDescription(Collider& collider, PhysicsShapeDescription& description)
{
    const Transform* transform = collider.GetGameObjectPtr() != nullptr ? static_cast<Transform*>(collider.GetGameObject().GetTransformComponent()) : nullptr;
    if (transform == nullptr)
        return false;
    description.collider = &collider;
    description.rotation = transform->GetRotation();
    description.mesh = nullptr;
    if (collider.IsDerivedFrom(&NativeType::BoxCollider))
    {
        BoxCollider& box = static_cast<BoxCollider&>(collider);
        description.kind = PhysicsShapeDescription::kBox;
        description.position = transform->TransformPoint(box.GetCenter());
        description.size = box.ComputeHalfExtents(false) * 2.0f;
        return true;
    }
    if (collider.IsDerivedFrom(&NativeType::SphereCollider))
    {
        SphereCollider& sphere = static_cast<SphereCollider&>(collider);
        const Vector3f scale = transform->GetWorldScaleLossy();
        // A sphere cannot be stretched, so the largest absolute axis scale applies to all axes.
        // Radius 0.5 under scale (1, -3, 2) gives 0.5 * 3 * 2 = 3 for each size component.
        const float largest = std::max(std::fabs(scale.x), std::max(std::fabs(scale.y), std::fabs(scale.z)));
        const float size = std::fabs(sphere.GetRadius()) * largest * 2.0f;
        description.kind = PhysicsShapeDescription::kSphere;
        description.position = transform->TransformPoint(sphere.GetCenter());
        description.size = Vector3f(size, size, size);
        return true;
    }
    if (collider.IsDerivedFrom(&NativeType::CapsuleCollider))
    {
        CapsuleCollider& capsule = static_cast<CapsuleCollider&>(collider);
        float radius = 0.0f, halfHeight = 0.0f;
        capsule.ComputeWorldGeometry(radius, halfHeight);
        description.kind = PhysicsShapeDescription::kCapsule;
        description.position = transform->TransformPoint(capsule.GetCenter());
        // The description's capsule stands along Y: turn Y onto the collider's axis.
        static const Vector3f kAxes[3] = {Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f)};
        const int axis = capsule.GetAxis();
        // Axis 1 is Y and needs no turn. For X or Z the turn stands on the right of the product,
        // so it acts in the collider's own space before the world rotation.
        if (axis != 1)
            description.rotation = FromKit(ToKit(description.rotation) * ToKit(FromToQuaternion(kAxes[1], kAxes[axis])));
        // The half height covers only the straight part, so the two caps add one diameter. Radius
        // 0.5 and half height 0.5 give size (1, 2, 1).
        const float height = halfHeight * 2.0f;
        description.size = Vector3f(2.0f * radius, height + 2.0f * radius, 2.0f * radius);
        return true;
    }
    return false;
}

// Appends the colliders of the object and its children. Bit 0 of the first flags includes inactive
// objects, bit 0 of the second keeps disabled colliders. Without the latter the whole vector is
// filtered, including entries the caller passed in.
void PhysicsModule::GetColliders(GameObject& gameObject, int32_t includeInactiveFlags, int32_t filterFlags, dynamic_array<Collider*>& colliders)
{
    dynamic_array<Kestu::Component*> found(kMemTempAlloc);
    GetComponentsInChildren(gameObject, (includeInactiveFlags & 0x1) != 0, &NativeType::Collider, found);
    for (Kestu::Component* component : found)
        colliders.push_back(static_cast<Collider*>(component));
    if ((filterFlags & 0x1) != 0)
        return;
    for (size_t i = 0; i < colliders.size();)
    {
        if (colliders[i]->GetEnabled())
        {
            ++i;
            continue;
        }
        // The last entry fills the gap and the index stays put, so the moved entry is tested next.
        // Order is not kept: with A disabled, [A, B, C] becomes [C, B].
        colliders[i] = colliders.back();
        colliders.pop_back();
    }
}

void PhysicsModule::SetRigidbodyState(Rigidbody& body, const RigidbodyState& state)
{
    body.SetPosition(state.position);
    body.SetRotation(state.rotation);
    body.SetVelocity(state.velocity);
    body.SetAngularVelocity(state.angularVelocity);
}

// Reads the kit actor, not the transform, so the result is the simulated pose even while
// interpolation shows another one. A body without an actor yields the origin, no rotation and no
// motion.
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
    // Before the manager exists the answer matches the gravity CreatePhysicsScene gives a new
    // scene.
    return manager != nullptr ? manager->m_Gravity : Vector3f(0.0f, -9.81f, 0.0f);
}

bool PhysicsModule::IsKinematic(Rigidbody& body) { return body.m_IsKinematic; }
void PhysicsModule::SetCapsuleHeight(CapsuleCollider& capsule, float height) { capsule.SetHeight(height); }
ScriptingObjectPtr PhysicsModule::ConvertCollisionToScript(Collision& collision)
{
    // The physics bindings fill the hook with the managed Collision's maker.
    auto convert = GetBehaviourModuleHooks().collisionToScripting;
    return convert != nullptr ? convert(&collision) : nullptr;
}
InstanceID PhysicsModule::GetColliderMaterial(Collider& collider) { return collider.GetMaterial(); }
InstanceID PhysicsModule::GetMeshColliderMesh(MeshCollider& collider) { return collider.GetSharedMesh(); }
void* PhysicsModule::CreateCookedMesh(Mesh& mesh, bool convex, bool inflate, const Matrix4x4f& matrix, int32_t transformTypeFlags, float skinWidth)
{
    return ::CreateCookedMesh(mesh, convex, inflate, matrix, static_cast<uint32_t>(transformTypeFlags), skinWidth);
}

void PhysicsModule::CookMeshToBytes(Mesh& mesh, bool convex, bool inflate, bool bigEndian, dynamic_array<uint8_t>& bytes)
{
    ::CookMeshToBytes(mesh, convex, inflate, bigEndian, bytes);
}

// The void pointer hides the kind of mesh, so the caller must send triangle meshes here and convex
// ones to ReleaseKitConvexMesh.
void PhysicsModule::ReleaseKitMesh(void* kitMesh) { ReleaseCookedTriangleMesh(kitMesh); }

// The argument must point to a PxHeightFieldDesc, as it is cast unchecked. The caller owns the
// result and hands it back through ReleaseKitHeightField.
void* PhysicsModule::CreateHeightField(const void* heightFieldDescription)
{
    if (s_Physics == nullptr || heightFieldDescription == nullptr)
        return nullptr;
    return s_Physics->createHeightField(*static_cast<const physx::PxHeightFieldDesc*>(heightFieldDescription));
}

void PhysicsModule::ReleaseKitHeightField(void* kitHeightField)
{
    if (kitHeightField != nullptr)
        static_cast<physx::PxHeightField*>(kitHeightField)->release();
}

void PhysicsModule::ReleaseKitConvexMesh(void* kitConvexMesh) { ReleaseCookedConvexMesh(kitConvexMesh); }

void* PhysicsModule::CreateMeshFromCookedData(bool convex, const void* bytes, uint32_t length) { return CreateKitMeshFromCookedData(convex, bytes, length); }

// Only for memory allocated under kMemPhysics; kit objects have their own release methods above.
void PhysicsModule::Free(void* pointer)
{
    if (pointer != nullptr)
        FreeWithLabel(pointer, kMemPhysics);
}
