#pragma once

// Stand-in: what the frame and the pause handling ask of playables and the display link, until those exist. Main
// thread.

// The director pauses or resumes every playable graph.
void DirectorSetPaused(bool paused);
// The display link's frame rate follows the target frame rate.
void SetDisplayLinkFrameRate(int rate);
