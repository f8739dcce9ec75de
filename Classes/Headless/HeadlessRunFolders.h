#pragma once
#include <string>

#include "Classes/Headless/HeadlessOptions.h"

// Checks the folders a run reads and writes before the engine starts, so a
// wrong path ends the run at once with its reason instead of after the
// engine's start-up or, silently, with nothing written:
// - the bundle (the executable's folder when none is named) must hold
//   Data/; a bundle named by its Data/ folder stands for the parent. The
//   bundle becomes an absolute path: the engine resolves relative paths
//   against the data folder, not the process's directory;
// - an --output that does not exist and ends in "/" is made, with its
//   parents; the audio file the output names (or audio.wav in its folder)
//   must be writable;
// - --capture needs an output folder to write into.
// False with the reason; main thread.
bool PrepareHeadlessRunFolders(HeadlessOptions& options, std::string& error);

// The folder an --output names for frames, or empty when it names a file
// (the audio's alone) or nothing.
std::string HeadlessFrameFolder(const std::string& output);
// The audio file an --output names: the file itself, or audio.wav in its folder.
std::string HeadlessAudioPath(const std::string& output);
