#pragma once

// Stand-in: what the frame and the pause handling ask of scene loading,
// playables, player preferences, build settings and the display link, until
// those exist. Main thread.

// The preload manager integrates loaded data within the frame's budget.
void UpdatePreloading();
// The director pauses or resumes every playable graph.
void DirectorSetPaused(bool paused);
// Writes the player preferences out at once.
void SavePlayerPreferences();
// BuildSettings.usesOnMouseEvents; false while no BuildSettings manager exists.
bool BuildSettingsUsesOnMouseEvents();
void SetBuildSettingsUsesOnMouseEvents(bool uses);
// The display link's frame rate follows the target frame rate.
void SetDisplayLinkFrameRate(int rate);
