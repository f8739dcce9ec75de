#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/ObjectStructureVersion.h"

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Scenes/RuntimeScene.h"
#include "Runtime/Core/GameObjects/Transform/TransformChangeDispatch.h"
#include "Runtime/Core/GameObjects/Transform/TransformHierarchyBuild.h"
#include "Runtime/Core/GameObjects/Transform/TransformLimits.h"
#include "Runtime/Core/GameObjects/Transform/TransformMessages.h"
#include "Runtime/Core/GameObjects/Transform/TransformRepairs.h"
#include "Runtime/Core/GameObjects/Transform/TransformTransfer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Strings/Format.h"

namespace
{
bool IsFiniteRotation(const Quaternionf& q) { return IsFinite(q.x) && IsFinite(q.y) && IsFinite(q.z) && IsFinite(q.w); }

// Finite, and small enough that products of two such values (a scale
// applied to a position, a length) stay finite: NaN fails too.
bool IsLoadableVector(const Vector3f& v)
{
    for (int i = 0; i < 3; ++i)
    {
        if (!(Abs(v[i]) <= kTransformMaxLoadedMagnitude))
            return false;
    }
    return true;
}

// A loaded value that is not finite or too large would spread through
// every world value below it: the whole value is reset, with an error, so
// the load counts as damaged.
template <class T, class IsSound>
void ResetIfUnsound(T& value, const T& reset, IsSound isSound, const char* what, int32_t instanceID)
{
    if (isSound(value))
        return;
    value = reset;
    LogMessageWithLocation(Format("CheckConsistency: Transform local %s is not finite or too large; it was reset", what), 0, __FILE__,
                           __LINE__, kLogModeError, instanceID);
}

// Unit length, the length taken in double so that large or tiny finite
// components neither overflow nor vanish; too short a rotation is identity.
Quaternionf NormalizedLoadedRotation(const Quaternionf& q)
{
    const double length = Sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
    if (length < kTransformConsistencyRotationEpsilon)
        return Quaternionf::identity;
    const double inverse = 1.0 / length;
    return {float(q.x * inverse), float(q.y * inverse), float(q.z * inverse), float(q.w * inverse)};
}

void InitializeTransformClass()
{
    RegisterTransformClassSystem();
    RegisterLoadedTransformRepairs(true);
}

void CleanupTransformClass()
{
    RegisterLoadedTransformRepairs(false);
    UnregisterTransformClassSystem();
}
} // namespace

Transform::Transform(MemoryLabel label)
    : Kestu::Component(label), m_LocalRotation(Quaternionf::identity), m_LocalPosition(Vector3f::zero), m_LocalScale(Vector3f::one),
      m_Children(label)
{
    m_SceneRootLink.owner = this;
}

Transform::~Transform() = default;

void Transform::Reset()
{
    Super::Reset();
    m_LocalRotation = Quaternionf::identity;
    m_LocalPosition = Vector3f::zero;
    m_LocalScale = Vector3f::one;
}

void Transform::ResetRect() {}

void Transform::MainThreadCleanup()
{
    if (m_Father == nullptr && IsInSceneRootList())
        RemoveRootFromScene(*this);
    if (m_Access.index == 0 && m_Access.hierarchy != nullptr)
        DestroyTransformHierarchy(m_Access.hierarchy);
    m_Access.hierarchy = nullptr;
    Super::MainThreadCleanup();
}

void Transform::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    EnsureHierarchy();

    if (mode == 0)
    {
        TransformHierarchy& h = *m_Access.hierarchy;
        TransformTRS& trs = h.localTRS[m_Access.index];
        trs.SetPosition(m_LocalPosition);
        trs.rotation = m_LocalRotation;
        trs.SetScale(m_LocalScale);
        h.scaleKinds[m_Access.index] = ComputeScaleKind(m_LocalScale);
        MarkSubtreeChangedSystems(h, m_Access.index, GetScaleChangeMask(h));
        SendTransformChanged(h, m_Access.index, kTransformLayoutTRSChanged);
        QueueTransformHierarchy(h);
    }

    if (!IsInSceneRootList())
    {
        RuntimeScene* scene = GetIntegratingScene();
        if (scene == nullptr)
            scene = GetActiveScene();
        if (m_Father == nullptr && scene != nullptr && !IsPersistent())
            AddRootToScene(*scene, *this);
    }
}

void Transform::CheckConsistency()
{
    // The component's own step, except that a game object gets no second
    // transform, and that the transform is only relisted: it awakes with
    // the rest of its arrival, once every link has been checked.
    if (m_GameObject != nullptr && m_GameObject->GetComponentIndex(this) < 0)
    {
        GameObject& owner = *m_GameObject;
        if (owner.GetTransformComponent() != nullptr)
        {
            LogMessageWithLocation("CheckConsistency: GameObject has another Transform; this one is detached from it", 0, __FILE__,
                                   __LINE__, kLogModeError, GetInstanceID());
            m_GameObject = nullptr;
        }
        else
        {
            LogMessageWithLocation(Format("CheckConsistency: GameObject does not reference component %s. Fixing.", GetTypeRecord()->className),
                                   0, __FILE__, __LINE__, kLogModeError, owner.GetInstanceID());
            owner.AppendComponentEntry(this);
            SetHideFlags(owner.GetHideFlags());
        }
    }
    const int32_t id = GetInstanceID();
    ResetIfUnsound(m_LocalPosition, Vector3f::zero, IsLoadableVector, "position", id);
    ResetIfUnsound(m_LocalRotation, Quaternionf::identity, IsFiniteRotation, "rotation", id);
    ResetIfUnsound(m_LocalScale, Vector3f::one, IsLoadableVector, "scale", id);
    m_LocalRotation = NormalizedLoadedRotation(m_LocalRotation);

    BreakParentCycle(*this);
    if (m_Father != nullptr)
    {
        dynamic_array<Transform*>& siblings = m_Father->m_Children;
        bool listed = false;
        for (Transform* sibling : siblings)
            listed = listed || sibling == this;
        if (!listed)
            siblings.push_back(this);
    }

    DropUnsoundChildLinks(*this);
    // The repairs above may have changed this transform's and its parent's children.
    ObjectStructureVersion::MarkChanged();
}

uint32_t Transform::GetHandledMessageMask() const
{
    const MessageIdentifier& message = TransformMessages::kOnTransformChanged;
    if (!message.HasOption(kMessageFastCheck) || message.messageID < 0 || message.messageID >= 32 || m_GameObject == nullptr)
        return 0;
    return m_GameObject->WillHandleMessage(message) ? 1u << message.messageID : 0u;
}

void Transform::HandledMessagesChanged(uint32_t mask)
{
    if (m_Access.hierarchy == nullptr)
        return;
    const MessageIdentifier& message = TransformMessages::kOnTransformChanged;
    const bool tracked = message.HasOption(kMessageFastCheck) && message.messageID >= 0 && message.messageID < 32;
    m_Access.hierarchy->SetMessageBit(m_Access.index, tracked && (mask & (1u << message.messageID)) != 0);
}

void Transform::CopyEntryToSerializedValues()
{
    if (m_Access.hierarchy == nullptr)
        return;
    const TransformTRS& trs = m_Access.hierarchy->localTRS[m_Access.index];
    m_LocalPosition = trs.GetPosition();
    m_LocalRotation = trs.rotation;
    m_LocalScale = trs.GetScale();
}

void Transform::EnsureHierarchy()
{
    if (m_Access.hierarchy != nullptr)
        return;
    // A tree without storage holds links as they were read: objects of it
    // integrated one at a time awake (or are asked for their pose) before
    // the checks of their descendants have run, and the build walks them all.
    DropUnsoundChildLinksInTree(GetRoot());
    RebuildTransformHierarchy(*this);
}

void Transform::DetachFromHierarchy() { FlattenTransformHierarchy(*this); }
void Transform::RebuildHierarchy() { RebuildTransformHierarchy(*this); }
void Transform::ReserveHierarchySpace(uint32_t extraEntries) { EnsureTransformHierarchyCapacity(*this, extraEntries); }

Transform& Transform::GetRoot()
{
    Transform* t = this;
    while (t->m_Father != nullptr)
        t = t->m_Father;
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const
{
    for (const Transform* t = this; t != nullptr; t = t->m_Father)
    {
        if (t == &other)
            return true;
    }
    return false;
}

int Transform::GetDepth() const
{
    int depth = 0;
    for (const Transform* t = m_Father; t != nullptr; t = t->m_Father)
        ++depth;
    return depth;
}

int Transform::CountTree() const
{
    // Without recursion: a deep chain read from a file must not exhaust the stack.
    dynamic_array<const Transform*> pending(kMemTempAlloc);
    pending.push_back(this);
    int count = 0;
    while (!pending.empty())
    {
        const Transform* t = pending.back();
        pending.pop_back();
        ++count;
        for (const Transform* child : t->m_Children)
            pending.push_back(child);
    }
    return count;
}

int32_t Transform::GetLastDescendantIndex() const
{
    const Transform* t = this;
    while (!t->m_Children.empty())
        t = t->m_Children.back();
    return static_cast<int32_t>(t->m_Access.index);
}

RuntimeScene* Transform::GetRootScene() const
{
    if (IsInSceneRootList())
        return m_Scene;
    const Transform* root = this;
    while (root->m_Father != nullptr)
        root = root->m_Father;
    return root->m_Scene;
}

void Transform::BroadcastMessageAny(const MessageIdentifier& message, MessageData& data)
{
    if (m_GameObject != nullptr)
        m_GameObject->SendMessageAny(message, data);
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->BroadcastMessageAny(message, data);
}

KESTU_IMPLEMENT_TRANSFER(Transform)
KESTU_REGISTER_NATIVE_CLASS(Transform, {.initCallback = &InitializeTransformClass, .cleanupCallback = &CleanupTransformClass});
