/*
 * Feeds the transform of the listener's game object to the kit as listener 0 and puts the game
 * object's script filters into one of the manager's channel groups. Update and FixedUpdate both
 * lead to the same sending method, but the stored update mode lets just one of them reach it.
 * Velocity is derived from the position kept at the previous send, so AddToManager sets that
 * position before its first send. Filters are attached when the listener joins the manager and
 * again when a component is added to its game object.
 */
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioLimits.h"

#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioKitVector.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/AudioKitErrors.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
constexpr float kMinDirectionLength = 1e-5f;

void ApplyFiltersOnAddComponent(Object* receiver, int, MessageData&) { static_cast<AudioListener*>(receiver)->ApplyFilters(); }

// The script behaviours of the game object, in component order.
template <class Visit>
void ForEachScriptBehaviour(GameObject& gameObject, Visit visit)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Kestu::Component* component = gameObject.GetComponentAtIndex(i);
        if (component != nullptr && component->IsDerivedFrom(&NativeType::VurdelBehaviour))
            visit(*static_cast<VurdelBehaviour*>(component));
    }
}
} // namespace

AudioBehaviour::~AudioBehaviour() = default;

// Scales to length 1, for example (0, 0, 2) to (0, 0, 1). A vector no longer than 1e-5 yields zero
// instead of being divided by a length near zero.
Vector3f AudioListener::KitDirection(const Vector3f& direction)
{
    const float length = Magnitude(direction);
    return length > kMinDirectionLength ? direction / length : Vector3f(0.0f, 0.0f, 0.0f);
}

AudioListener::AudioListener(MemoryLabel label)
    : AudioBehaviour(label), m_LastPosition(0.0f, 0.0f, 0.0f), m_Velocity(0.0f, 0.0f, 0.0f), m_WorldToLocalMatrix(Matrix4x4f::identity)
{
}

// Unlinks the node so that no list keeps pointing into the destroyed listener.
AudioListener::~AudioListener() { m_ManagerNode.RemoveFromList(); }

void AudioListener::InitializeClass()
{
    GetMessageHandler().RegisterMessageCallback(&NativeType::AudioListener, GameObjectMessages::kOnDidAddComponent, &ApplyFiltersOnAddComponent,
                                                nullptr);
}

void AudioListener::DetermineUpdateMode()
{
    // A rigid body on the game object or any ancestor moves the listener in the fixed step.
    m_UpdateMode = kAudioVelocityUpdatePerFrame;
    // The walk starts at the listener's own transform and ends at the first Rigidbody. The
    // per-frame mode set beforehand stands when none is found or there is no Transform.
    for (const Transform* transform = GetGameObject().QueryComponent<Transform>(); transform != nullptr; transform = transform->GetParent())
    {
        if (transform->GetGameObject().QueryComponentByType(&NativeType::Rigidbody) != nullptr)
        {
            m_UpdateMode = kAudioVelocityUpdateInFixedStep;
            return;
        }
    }
}

void AudioListener::Update()
{
    // Zero means not determined yet. Whichever of Update and FixedUpdate comes first does the walk
    // up the hierarchy, and later calls reuse the answer.
    if (m_UpdateMode == 0)
        DetermineUpdateMode();
    if (m_UpdateMode == kAudioVelocityUpdatePerFrame)
        UpdateListenerAttributes();
}

void AudioListener::FixedUpdate()
{
    if (m_UpdateMode == 0)
        DetermineUpdateMode();
    if (m_UpdateMode == kAudioVelocityUpdateInFixedStep)
        UpdateListenerAttributes();
}

void AudioListener::AddToManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    // Makes the first velocity zero. Without it, a listener that moved 100 units since its last
    // send would appear to cover them in a single step.
    if (const Transform* transform = GetGameObject().QueryComponent<Transform>())
        m_LastPosition = transform->GetPosition();
    manager->AddListener(*this);
    ApplyFilters();
    UpdateListenerAttributes();
}

void AudioListener::RemoveFromManager() { m_ManagerNode.RemoveFromList(); }

void AudioListener::UpdateListenerAttributes()
{
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    if (transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    m_WorldToLocalMatrix = transform->GetWorldToLocalMatrix();
    const TimeManager* time = GetTimeManagerPtr();
    // Turns displacement into units per second: 0.1 units moved at an inverse delta of 50 gives 5.
    // Without a time manager the factor, and so the velocity, is zero.
    const float inverseDelta = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
    m_Velocity = (position - m_LastPosition) * inverseDelta;
    const Vector3f forward = KitDirection(transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)));
    const Vector3f up = KitDirection(transform->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f)));
    AudioManager* manager = GetAudioManagerPtr();
    if (manager != nullptr && manager->GetFMODSystem() != nullptr)
    {
        const FMOD_VECTOR kitPosition = ToKit(position), kitVelocity = ToKit(m_Velocity), kitForward = ToKit(forward), kitUp = ToKit(up);
        FMOD_CHECK_TEXT(manager->GetFMODSystem()->set3DListenerAttributes(0, &kitPosition, &kitVelocity, &kitForward, &kitUp),
                        "GetAudioManager().GetFMODSystem()->set3DListenerAttributes(0, &pos, &vel, &forward, &up)");
    }
    // Stored last because the velocity above needs the previous position. It is also stored when
    // there is no kit system, so the next velocity covers only the movement since this call.
    m_LastPosition = position;
}

void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetChannelGroup_FX_IgnoreVolume() == nullptr || GetGameObjectPtr() == nullptr)
        return;
    ForEachScriptBehaviour(GetGameObject(), [this, manager](VurdelBehaviour& behaviour) {
        FMOD::DSP* dsp = static_cast<FMOD::DSP*>(behaviour.GetOrCreateAudioFilterDSP());
        if (dsp == nullptr)
            return;
        // Stays null when the unit carries no filter record; such a unit skips the two filter
        // steps below but still joins the group.
        AudioCustomFilter* filter = nullptr;
        dsp->getUserData(reinterpret_cast<void**>(&filter));
        if (filter != nullptr && filter->m_PlayingSource != nullptr)
        {
            WarningStringObject("The script filter of this game object is played by its AudioSource and stays connected to it; the AudioListener "
                                "does not take it into its chain.",
                                GetInstanceID());
            // Leaves only the lambda, so the remaining behaviours are still handled.
            return;
        }
        if (filter != nullptr)
            filter->m_Listener = this;
        // This method runs again for later added components, so the unit may already be in the
        // group. Detaching it first means it is put back once rather than added while still
        // connected.
        FMOD_CHECK_TEXT(dsp->remove(), "dsp->remove()");
        FMOD_CHECK_TEXT(manager->GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, nullptr),
                        "GetAudioManager().GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, 0)");
    });
}

void AudioListener::ReleaseFilters()
{
    if (GetGameObjectPtr() == nullptr)
        return;
    ForEachScriptBehaviour(GetGameObject(), [](VurdelBehaviour& behaviour) {
        // Asks for the existing unit instead of using the creating call in ApplyFilters, so a
        // behaviour without a filter is skipped rather than given one just to release it.
        FMOD::DSP* dsp = static_cast<FMOD::DSP*>(behaviour.GetAudioFilterDSP());
        AudioCustomFilter* filter = nullptr;
        if (dsp != nullptr && dsp->getUserData(reinterpret_cast<void**>(&filter)) == FMOD_OK && filter != nullptr)
            filter->ReleaseDSP();
    });
}

KESTU_IMPLEMENT_TRANSFER(AudioListener)
KESTU_REGISTER_NATIVE_CLASS(AudioBehaviour);
// The init callback hooks up the added-component message, without which filters of scripts added
// later would not be attached until the listener joins the manager again.
KESTU_REGISTER_NATIVE_CLASS(AudioListener, {.initCallback = &AudioListener::InitializeClass});
