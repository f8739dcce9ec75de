#pragma once

// Stand-in: what the pause handling asks of playables, until those exist. Main thread.

// The director pauses or resumes every playable graph.
void DirectorSetPaused(bool paused);
