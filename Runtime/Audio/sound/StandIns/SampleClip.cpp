/*
 * Connects a clip to its sound through the shared sound manager. Opening stores the handle the
 * manager returns, while closing asks the manager to unload the clip and, for a preloading clip,
 * queues it as modified. With no manager, both leave the sound untouched.
 */
#include "Runtime/Audio/sound/StandIns/SampleClip.h"

#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/Logging/LogAssert.h"

SampleClip::SampleClip() : m_WeakData(WeakPtr<SampleClip>::CreateSharedData(this, kMemAudio)) {}

SampleClip::~SampleClip()
{
    // Unlinked first, so the manager's modified list cannot reach a dying clip; clearing the weak
    // record then makes the remaining weak references answer null.
    m_ModifiedClipNode.RemoveFromList();
    WeakPtr<SampleClip>::ReleaseSharedData(m_WeakData);
}

void SampleClip::ReleaseSoundIf(const SoundHandle& handle)
{
    if (m_Sound.GetInstance() == handle.GetInstance())
        m_Sound.Release();
}

bool SampleClip::CloseSound()
{
    const SoundHandle::LoadState state = m_Sound->GetLoadState();
    if (m_Sound.IsValid() && state != SoundHandle::LoadState::Ready && state != SoundHandle::LoadState::Failed)
        WarningStringObject("Dynamically unloading a sound that hasn't finished loading yet. If you see this message a lot, some scripts may be "
                            "doing too many dynamic load/unload operations which will negatively affect performance.",
                            m_InstanceID);
    if (SoundManager* manager = GetSoundManager())
    {
        manager->UnloadClip(this);
        if (m_PreloadAudioData)
            manager->RegisterModifiedClip(this);
    }
    return true;
}

void SampleClip::ReloadFromDisk()
{
    ++m_ReloadCount;
    if (SoundManager* manager = GetSoundManager())
        m_Sound = manager->GetHandle(m_Resource, m_SubsoundIndex, m_Mode, m_Flags, this, false);
}
