#pragma once
#include "Runtime/Core/GameObjects/Behaviour.h"

// The abstract base of the listener and the audio source: a behaviour that
// adds nothing. A new audio behaviour starts enabled.
class AudioBehaviour : public Behaviour
{
    KESTU_DECLARE_NATIVE_CLASS(AudioBehaviour, Behaviour)

public:
    explicit AudioBehaviour(MemoryLabel label) : Behaviour(label) { m_Enabled = 1; }
    ~AudioBehaviour() override;
};
