#pragma once

// The audio module's interface as the player's pause and quit handling use
// it (GetIAudio, ModuleInterfaces.h); the audio module implements it.
class IAudio
{
public:
    virtual ~IAudio() = default;
    // Pauses or resumes all audio.
    virtual void SetPause(bool paused) = 0;
    // The application quits.
    virtual void NotifyApplicationQuit() = 0;
};
