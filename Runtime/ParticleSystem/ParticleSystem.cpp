/*
 * Runs a particle system component: it owns the state, settings, modules and particle store, and
 * registers itself with the manager. Entry points such as Reset, Deactivate and OnTransformChanged
 * call SyncJobs before they touch these records; it waits for a pending update job and, unless the
 * frame's delta time is zero, lets PostUpdate deliver what the job left. PrepareMainThread
 * refreshes the transform and rigidbody values the job reads. IsProcedural decides whether the
 * settings allow the closed-form update. Component lookups are kept in m_Lookup until the object
 * structure version changes.
 */
#include "Runtime/ParticleSystem/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/GameObjects/Transform/TransformChangeFlags.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/Geometry/AABBUtility.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/BuiltinMessages.h"
#include "Runtime/Core/Objects/IPhysics.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/ObjectStructureVersion.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/ParticleSystem/Manager/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/Modules/CollisionMessages.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleHooks.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleRuntimeState.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Runtime/ParticleSystem/ParticleSystemTransfer.h"
#include "Runtime/ParticleSystem/PiecewiseCubicCurve.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSystemRenderer.h"

namespace
{
// The owned records, aligned for the four-lane simulation (or more, as the
// record asks).
template <class T>
T* NewAligned(MemoryLabel label)
{
    // ParticleRuntimeState is declared with 64-byte alignment and gets it; a type that asks for
    // less than 16 gets 16.
    return new (NewWithLabel(sizeof(T), label, alignof(T) > 16 ? alignof(T) : 16, __FILE__, __LINE__)) T();
}

// A curve whose value over the lifetime has a closed-form integral.
bool Qualifies(const MinMaxCurve& curve)
{
    // Without curves the value stays the same over the lifetime, so there is nothing to check.
    if (!curve.UsesCurves())
        return true;
    const AnimationCurve* max = curve.FindMaxCurve();
    // A mode that uses curves but finds none does not qualify, so the closed form is not asked to
    // integrate a missing curve.
    if (max == nullptr || CheckPiecewiseCubicSupport(*max) != kPiecewiseCubicSupported)
        return false;
    // The minimum curve is looked at only when the mode uses it, so an unsupported one left in the
    // data does not force stepping.
    if (!curve.UsesMinCurve())
        return true;
    const AnimationCurve* min = curve.FindMinCurve();
    return min != nullptr && CheckPiecewiseCubicSupport(*min) == kPiecewiseCubicSupported;
}

bool AllQualify(std::initializer_list<const MinMaxCurve*> curves)
{
    for (const MinMaxCurve* curve : curves)
        if (!Qualifies(*curve))
            return false;
    return true;
}

// Three axes that share one curve mode, or hold constants only (stored data
// may mix curves with other modes; such a module is stepped curve by curve).
bool ShareOneMode(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z)
{
    // A constant x beside a y between two constants passes, since neither uses curves; a curve x
    // beside a constant y does not.
    const bool same = x.GetState() == y.GetState() && x.GetState() == z.GetState();
    return same || !(x.UsesCurves() || y.UsesCurves() || z.UsesCurves());
}
} // namespace

ParticleSystem::ParticleSystem(MemoryLabel label) : Kestu::Component(label)
{
    m_State = NewAligned<ParticleRuntimeState>(label);
    m_MainSettings = NewAligned<ParticleMainSettings>(label);
    m_Modules = NewAligned<ParticleModuleSet>(label);
    // Comes last because the store is created with the modules.
    m_Particles = ParticleBuffer::Create(label, m_Modules);
}

// Nothing here waits for the update job, which writes the state deleted below; MainThreadCleanup
// does that beforehand.
ParticleSystem::~ParticleSystem()
{
    const MemoryLabel label = GetMemoryLabel();
    KESTU_DELETE(m_State, label);
    KESTU_DELETE(m_MainSettings, label);
    // A geometry job still holding the store frees it and the modules itself.
    ParticleBuffer::Release(m_Particles);
}

void ParticleSystem::MainThreadCleanup()
{
    // The update list must not keep a system that is going.
    SyncJobs(false);
    RemoveFromManager();
    CleanupModules(*m_Modules);
    Super::MainThreadCleanup();
}

void ParticleSystem::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if (mode == kParticleAwakeModeSkip || m_GameObject == nullptr || mode == 0 || !m_GameObject->IsActive())
        return;
    AwakeModules(*m_Modules, m_MainSettings->randomSeed);
    m_Modules->shape.AwakeMesh(this);
    UpdateTransformInfo();
    // UpdateTransformInfo stores the new matrix but leaves the old inverse, so the inverse is
    // computed here instead of waiting for the next PrepareMainThread.
    Matrix4x4f::InvertAffine(m_State->emitterMatrix, m_State->inverseEmitterMatrix);
    m_State->sizeBound = 0.0f;
    m_State->cullingBlocked = false;
    if (IsWorldPlaying() && m_MainSettings->playOnAwake)
        Play();
    // Particles already in the store keep the system in the update list even when it does not
    // play.
    if (m_Particles->Count() > 0 || IsPlaying())
        AddToManager();
}

void ParticleSystem::Reset()
{
    Super::Reset();
    SyncJobs(false);
    *m_MainSettings = ParticleMainSettings();
    // Without a manager the seed keeps its default of 0.
    if (ParticleSystemManager* manager = GetParticleSystemManagerPtr())
        m_MainSettings->randomSeed = manager->NextRandom();
    ResetModules(*m_Modules);
}

void ParticleSystem::Deactivate(int mode)
{
    Super::Deactivate(mode);
    SyncJobs(true);
    m_State->needsRestart = true;
    m_State->emissionStopped = true;
    if (ParticleSystemManager* manager = GetParticleSystemManagerPtr())
        m_State->stopTime = manager->GetCurrentTime();
    ClearAndSettle();
    RemoveFromManager();
}

void ParticleSystem::SyncJobs(bool waitForGeometry)
{
    ParticleSystemManager* manager = GetParticleSystemManagerPtr();
    if (m_JobPending)
    {
        // Cleared before the work below: PostUpdate sends messages, and a receiver may come back
        // here through Deactivate. It then finds no pending job, and the results are not delivered
        // twice.
        m_JobPending = false;
        SyncFence(m_JobFence);
        // The frame's delta time as the frame start read it from the time manager.
        const float dt = manager == nullptr ? 0.0f : (m_MainSettings->useUnscaledTime ? manager->GetUnscaledDeltaTime() : manager->GetDeltaTime());
        if (dt == 0.0f)
            return;
        PostUpdate();
    }
    if (waitForGeometry && manager != nullptr)
        manager->WaitGeometryFences();
}

void ParticleSystem::PostUpdate()
{
    const CollisionModule& collision = m_Modules->collision;
    // Messages go out before the trigger lists are emptied, so receivers still find this update's
    // entries.
    if (collision.enabled && collision.collisionMessages)
        SendParticleCollisionMessages(m_Particles->collisionEvents, *this);
    if (m_Modules->trigger.enabled && m_GameObject != nullptr)
    {
        MessageData none;
        m_GameObject->SendMessageAny(BuiltinMessages::kOnParticleTrigger, none);
        // Particles a receiver killed stay just past the end of their life.
        const float justDead = std::nextafter(100.0f, 200.0f);
        // The limit is the first float above 100, about 100.000008. An age that a receiver set to
        // 500 comes back to it, while 40 stays 40.
        for (float& age : m_Particles->age)
            age = std::min(age, justDead);
    }
    // The lists are emptied either way (stored only when they held some).
    for (dynamic_array<int32_t>& list : m_Particles->triggerLists)
        if (!list.empty())
            list.resize_uninitialized(0);
    // The renderer's world bounds are the particles'; a system no camera saw
    // may be culled.
    const ObjectLookup& lookup = LookUpObjects();
    if (ParticleSystemRenderer* renderer = lookup.renderer)
    {
        // The job has finished by now, so localBounds holds the new box that GetWorldBounds
        // converts.
        renderer->SetParticleBounds(GetWorldBounds());
        renderer->BoundsChanged();
        if (!m_State->culled && !renderer->IsVisibleInAnyCamera())
            TryCull();
    }
    // AfterRead sets this flag when a read changed the scaling mode. It is cleared even when there
    // is no transform, so the notice is not tried again.
    if (m_State->transformNotificationPending)
    {
        m_State->transformNotificationPending = false;
        if (Transform* transform = LookUpObjects().transform)
            transform->MarkChanged(kParticleTransformChangeBit);
    }
}

namespace
{
// Bit for bit, word by word: inline, where a library compare would be a call.
template <class T>
bool SameBits(const T& a, const T& b)
{
    // Bits are compared, not values: a NaN equals itself and is not stored again each time, while
    // 0 and -0 count as different. The copies into word arrays avoid reading T through a pointer
    // of another type.
    static_assert(sizeof(T) % sizeof(uint32_t) == 0, "whole words");
    uint32_t x[sizeof(T) / sizeof(uint32_t)];
    uint32_t y[sizeof(T) / sizeof(uint32_t)];
    std::memcpy(x, &a, sizeof(T));
    std::memcpy(y, &b, sizeof(T));
    uint32_t difference = 0;
    for (size_t i = 0; i < sizeof(T) / sizeof(uint32_t); ++i)
        difference |= x[i] ^ y[i];
    return difference == 0;
}

// Stores value unless the destination holds the same bits already: a line
// the update jobs only read stays shared instead of moving to this thread.
template <class T>
void StoreIfDifferent(T& destination, const T& value)
{
    if (!SameBits(destination, value))
        destination = value;
}

// Takes the emitter's transform values, each stored only where it changed;
// true when the emitter matrix moved.
bool StoreTransformInfo(ParticleRuntimeState& state, const ParticleTransformInfo& info)
{
    // Compared before the store, because afterwards the old matrix is gone. The caller uses the
    // answer to decide whether a new inverse is needed.
    const bool moved = !SameBits(state.emitterMatrix, info.emitterMatrix);
    if (moved)
        state.emitterMatrix = info.emitterMatrix;
    StoreIfDifferent(state.emitterInSpaceMatrix, info.emitterInSpaceMatrix);
    StoreIfDifferent(state.emitterRotation, info.emitterRotation);
    StoreIfDifferent(state.shapeScale, info.shapeScale);
    StoreIfDifferent(state.particleScale, info.particleScale);
    return moved;
}
} // namespace

void ParticleSystem::PrepareMainThread()
{
    ParticleRuntimeState& state = *m_State;
    // The matrix still holds the last preparation's values here, so its position has to be taken
    // before StoreTransformInfo overwrites it.
    StoreIfDifferent(state.previousEmitterPosition, state.emitterMatrix.GetPosition());
    // The inverse of the same matrix is the same: only a move computes it.
    const bool moved = StoreTransformInfo(state, ComputeTransformInfo(LookUpObjects().transform));
    // The flag covers a matrix stored by UpdateTransformInfo: it looks unmoved here although its
    // inverse is still the old one.
    if (moved || !state.inverseMatchesEmitter)
    {
        Matrix4x4f::InvertAffine(state.emitterMatrix, state.inverseEmitterMatrix);
        state.inverseMatchesEmitter = true;
    }
    UpdateRigidbodySource();
    // Switching the group on fills it with zeros: only once, or the recorded
    // velocities would be lost every update.
    if (m_Modules->inheritVelocity.enabled && m_Modules->inheritVelocity.m_Mode == 0 && !m_Particles->emitterVelocityOn)
        m_Particles->EnableEmitterVelocity();
}

const ParticleSystem::ObjectLookup& ParticleSystem::LookUpObjects()
{
    // Every change to a component list, a parent or an activity moves the
    // count, so an unchanged count keeps both answers.
    const uint64_t version = ObjectStructureVersion::Current();
    if (m_Lookup.version != version)
    {
        // The fresh record also forgets the rigidbody, which LookUpVelocityBody searches for again
        // when it is next wanted.
        m_Lookup = ObjectLookup();
        m_Lookup.version = version;
        m_Lookup.transform = m_GameObject != nullptr ? m_GameObject->QueryComponent<Transform>() : nullptr;
        m_Lookup.renderer = m_GameObject != nullptr ? m_GameObject->QueryComponent<ParticleSystemRenderer>() : nullptr;
    }
    return m_Lookup;
}

const Transform* ParticleSystem::GetKeptTransform() const
{
    // Does not refresh the lookup, so null means either that there is no transform or that the
    // kept answer is out of date. Callers have to treat it as not known.
    return m_Lookup.version == ObjectStructureVersion::Current() ? m_Lookup.transform : nullptr;
}

Rigidbody* ParticleSystem::LookUpVelocityBody()
{
    // Has to run before bodyKnown is tested, since a changed structure version resets that flag.
    LookUpObjects();
    if (!m_Lookup.bodyKnown)
    {
        Rigidbody* body = m_GameObject != nullptr ? static_cast<Rigidbody*>(m_GameObject->GetComponentInParents(&NativeType::Rigidbody)) : nullptr;
        m_Lookup.body = body;
        m_Lookup.bodyTransform = body != nullptr ? body->GetGameObject().QueryComponent<Transform>() : nullptr;
        // Set even when no body was found, so a system without one does not search its parents at
        // each update.
        m_Lookup.bodyKnown = true;
    }
    return m_Lookup.body;
}

void ParticleSystem::UpdateRigidbodySource()
{
    ParticleRuntimeState& state = *m_State;
    IPhysics* physics = GetIPhysics();
    // Gets a value only when physics is not null, so the kinematic test below has an interface to
    // ask.
    Rigidbody* body = nullptr;
    if (IsWorldPlaying() && m_MainSettings->useRigidbodyForVelocity && physics != nullptr && m_GameObject != nullptr)
        body = LookUpVelocityBody();
    // A kinematic body moves the emitter like any transform. Two-dimensional
    // bodies join with a two-dimensional physics module.
    if (body == nullptr || physics->IsKinematic(*body))
    {
        // Tested first so that a flag already off causes no write to a cache line the jobs share.
        if (state.rigidbodySourceOn)
            state.rigidbodySourceOn = false;
        return;
    }
    state.bodyVelocity = physics->GetVelocity(*body);
    const Transform* transform = m_Lookup.bodyTransform;
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    // Has to run before bodyPosition and rigidbodySourceOn are overwritten. A body going from x =
    // 2 to x = 3 gives previous 2 and current 3. On the first update with a body, or after a
    // velocity reset, both are 3, so the jump to the body does not count as movement.
    state.previousBodyPosition = !state.rigidbodySourceOn || state.resetEmitterVelocity ? position : state.bodyPosition;
    state.rigidbodySourceOn = true;
    state.bodyPosition = position;
}

ParticleTransformInfo ParticleSystem::ComputeTransformInfo() const
{
    // Asks the object directly, because this method is const and LookUpObjects changes the kept
    // record.
    return ComputeTransformInfo(m_GameObject != nullptr ? m_GameObject->QueryComponent<Transform>() : nullptr);
}

ParticleTransformInfo ParticleSystem::ComputeTransformInfo(const Transform* source) const
{
    ParticleTransformInfo info{Matrix4x4f::identity, Matrix4x4f::identity, Matrix3x3f::identity, Vector3f(1.0f, 1.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f)};
    if (source == nullptr)
        return info;
    // Under a parent scaled by 2, an emitter scaled by 3 gets 6 in the matrix and in particleScale
    // with hierarchy scaling. Shape scaling puts the 6 in shapeScale and leaves the matrix
    // unscaled. The default takes the emitter's own 3 for the matrix and the particles.
    switch (m_MainSettings->scalingMode)
    {
    case kParticleScalingHierarchy:
        info.emitterMatrix = source->GetLocalToWorldMatrix();
        info.particleScale = source->GetWorldScaleLossy();
        break;
    case kParticleScalingShape:
        info.emitterMatrix = source->GetLocalToWorldMatrixNoScale();
        info.shapeScale = source->GetWorldScaleLossy();
        break;
    default:
        info.emitterMatrix = source->GetLocalToWorldMatrixNoScale();
        info.emitterMatrix.Scale(source->GetLocalScale());
        info.particleScale = source->GetLocalScale();
        break;
    }
    info.emitterInSpaceMatrix = info.emitterMatrix;
    // In a custom space emitterMatrix becomes the space's own matrix, and emitterInSpaceMatrix
    // places the emitter inside it. A space moved to x = 10 with the emitter at x = 12 gives 2.
    // The product has to be formed before emitterMatrix is replaced. Without a custom transform
    // the space is the world.
    if (m_MainSettings->moveWithTransform == kParticleSpaceCustom)
    {
        const Transform* custom = m_MainSettings->moveWithCustomTransform;
        const Matrix4x4f space = custom != nullptr ? custom->GetLocalToWorldMatrix() : Matrix4x4f::identity;
        Matrix4x4f inverse;
        Matrix4x4f::InvertAffine(space, inverse);
        MultiplyMatrices3x4(inverse, info.emitterMatrix, info.emitterInSpaceMatrix);
        info.emitterMatrix = space;
    }
    QuaternionToMatrix(source->GetLocalRotation(), info.emitterRotation);
    return info;
}

void ParticleSystem::UpdateTransformInfo()
{
    StoreTransformInfo(*m_State, ComputeTransformInfo());
    // Makes the next PrepareMainThread compute the inverse even if the transform does not move
    // again.
    m_State->inverseMatchesEmitter = false;
}

AABB ParticleSystem::GetWorldBounds() const
{
    const float* b = m_State->localBounds;
    const Vector3f minimum(b[0], b[1], b[2]);
    const Vector3f maximum(b[3], b[4], b[5]);
    // Centre and half size: minimum (-1, 0, 0) and maximum (3, 2, 0) give centre (1, 1, 0) and
    // extents (2, 1, 0).
    const AABB local((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f);
    // World-space particles already have their bounds in world coordinates. For local and custom
    // space emitterMatrix leads from the simulation space to the world, so one transform below
    // serves both.
    if (m_MainSettings->moveWithTransform == kParticleSpaceWorld)
        return local;
    AABB world;
    TransformAABB(local, m_State->emitterMatrix, world);
    return world;
}

bool ParticleSystem::IsProcedural() const
{
    const ParticleModuleSet& m = *m_Modules;
    // Emission over distance depends on the path the emitter took, which cannot be worked out from
    // a particle's age.
    if (m_MainSettings->moveWithTransform != kParticleSpaceLocal || m.emission.rateOverDistance.GetScalar() != 0.0f)
        return false;
    // One of these modules switched on is enough to require stepping; their own settings are not
    // looked at.
    for (const ParticleSystemModule* module : {static_cast<const ParticleSystemModule*>(&m.externalForces), static_cast<const ParticleSystemModule*>(&m.clampVelocity),
                                               static_cast<const ParticleSystemModule*>(&m.rotationBySpeed), static_cast<const ParticleSystemModule*>(&m.collision),
                                               static_cast<const ParticleSystemModule*>(&m.trigger), static_cast<const ParticleSystemModule*>(&m.sub),
                                               static_cast<const ParticleSystemModule*>(&m.noise), static_cast<const ParticleSystemModule*>(&m.trail)})
        if (module->enabled)
            return false;
    if (m.initial.gravityModifier.GetState() != kMinMaxCurveConstant)
        return false;
    if (m.shape.enabled && (m.shape.radius.mode != 0 || m.shape.arc.mode != 0))
        return false;
    // The x and y curves count only with separate axes, while the main curve has to qualify either
    // way.
    if (m.rotation.enabled && !(Qualifies(m.rotation.curve) && (!m.rotation.separateAxes || AllQualify({&m.rotation.x, &m.rotation.y}))))
        return false;
    // The axes have to pass together: each curve must have an integral, and their modes must match
    // unless all three are without curves.
    if (m.velocity.enabled && !(AllQualify({&m.velocity.x, &m.velocity.y, &m.velocity.z}) && ShareOneMode(m.velocity.x, m.velocity.y, m.velocity.z)))
        return false;
    // A force drawn anew each frame has no fixed curve over the lifetime to integrate.
    if (m.force.enabled &&
        (m.force.randomizePerFrame || !AllQualify({&m.force.x, &m.force.y, &m.force.z}) || !ShareOneMode(m.force.x, m.force.y, m.force.z)))
        return false;
    return true;
}

void ParticleSystem::AddToManager()
{
    if (ParticleSystemManager* manager = GetParticleSystemManagerPtr())
        manager->Add(*this);
}

void ParticleSystem::RemoveFromManager()
{
    if (ParticleSystemManager* manager = GetParticleSystemManagerPtr())
        manager->Remove(*this);
}

ParticleSystem* ParticleSystem::FindRootSystem()
{
    ParticleSystem* root = this;
    const Transform* transform = m_GameObject != nullptr ? m_GameObject->QueryComponent<Transform>() : nullptr;
    // Climbs only while each parent has a particle system. With a plain object between two
    // systems, the lower one is its own root.
    for (const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr; parent = parent->GetParent())
    {
        ParticleSystem* above = parent->GetGameObject().QueryComponent<ParticleSystem>();
        if (above == nullptr)
            break;
        root = above;
    }
    return root;
}

void ParticleSystem::SetPlayOnAwakeRecursive(bool playOnAwake)
{
    // Set before the transform is looked up, so a system without one still takes the value.
    m_MainSettings->playOnAwake = playOnAwake;
    const Transform* transform = m_GameObject != nullptr ? m_GameObject->QueryComponent<Transform>() : nullptr;
    if (transform == nullptr)
        return;
    // A child without a particle system ends the descent on its branch.
    for (const Transform* child : transform->GetChildren())
        if (ParticleSystem* below = child->GetGameObject().QueryComponent<ParticleSystem>())
            below->SetPlayOnAwakeRecursive(playOnAwake);
}

void ParticleSystem::OnTransformChanged(uint32_t changeMask)
{
    // Ends a running update first, so settings are not changed under the job.
    SyncJobs(false);
    // A new parent: the hierarchy plays on awake as its root system does.
    if ((changeMask & kTransformParentChanged) != 0 && (changeMask & kTransformAncestorMoved) == 0)
    {
        // The search already sees the new parent. If the root does not play on awake, a newly
        // attached child that did is switched off with the rest of the tree.
        ParticleSystem* root = FindRootSystem();
        root->SetPlayOnAwakeRecursive(root->m_MainSettings->playOnAwake);
    }
    // The particles follow on the next update; the renderer's bounds follow
    // at once when the particle renderer exists.
}

template <class TransferFunction>
void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    // Kept because the transfer overwrites the mode when reading; AfterRead compares the two.
    const int32_t scalingModeBefore = m_MainSettings->scalingMode;
    TransferParticleMainSettings(*m_MainSettings, transfer);
    // Has to come before the modules, which are handed the cycle length and so get it already in
    // range.
    m_MainSettings->CheckConsistency();
    TransferParticleModules(*m_Modules, m_MainSettings->lengthInSec, transfer);
    if constexpr (TransferFunction::IsReading())
        AfterRead(scalingModeBefore, transfer.StoredVersionAtMost(1));
}

void ParticleSystem::AfterRead(int32_t scalingModeBefore, bool storedVersion1)
{
    // Worked out once settings and modules are both read, since it depends on both.
    m_State->procedural = IsProcedural();
    // Stays set until AwakeAfterLoad gets past its early return and clears it.
    m_State->cullingBlocked = true;
    if (m_MainSettings->scalingMode != scalingModeBefore)
        m_State->transformNotificationPending = true;
    const float inherited = m_Modules->initial.inheritVelocity;
    // Data of stored version 1 has the inherited velocity as a single number in the initial
    // module. A value of 0.5 switches the inherit velocity module on with a constant curve of 0.5,
    // while 0 leaves that module as it was read.
    if (storedVersion1 && inherited > 0.0f)
    {
        m_Modules->inheritVelocity.enabled = true;
        m_Modules->inheritVelocity.m_Curve.Reset(kMinMaxCurveConstant, inherited);
    }
}

KESTU_IMPLEMENT_TRANSFER(ParticleSystem)
KESTU_REGISTER_NATIVE_CLASS(ParticleSystem, {.initCallback = &ParticleSystem::InitializeClass,
                                             .cleanupCallback = &ParticleSystem::CleanupClass});
