#pragma once

// Stand-in: what the frame and the pause handling ask of playables, player preferences and the display link, until
// those exist. Main thread.

// The director pauses or resumes every playable graph.
void DirectorSetPaused(bool paused);
// Writes the player preferences out at once.
void SavePlayerPreferences();
// The display link's frame rate follows the target frame rate.
void SetDisplayLinkFrameRate(int rate);
