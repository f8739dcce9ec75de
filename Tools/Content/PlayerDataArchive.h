#pragma once
#include <string>

// Packs the files of a written data folder into its player-data archive
// "data.kestu3d" (LZ4 blocks of 128 KiB) and removes the packed loose files.
// The managed folder stays loose: the scripting runtime reads it before the
// archive is mounted. False with the reason in error.
bool PackPlayerDataArchive(const std::string& dataFolder, std::string& error);
