#pragma once

// SIGINT and SIGTERM ask a headless run to quit: the first one is only
// noted, for the frame loop to turn into the engine's quit request, so the
// frame in progress finishes and the engine shuts down as after any quit
// (the audio file's header written, the last frame kept). A second one ends
// the process at once, by the signal's default action.
void InstallQuitSignalHandlers();
// The signal that asked to quit, or 0. Any thread.
int ReceivedQuitSignal();
