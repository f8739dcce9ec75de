#pragma once

// Whether a path that file data names (an external reference) stays inside
// the data folder, the directory relative paths resolve against: relative
// paths and absolute paths below that folder, neither with a ".." segment
// nor starting at the home folder. Paths of mounted file systems
// ("archive:/...") are relative in this sense and stay inside them.
bool IsPathInsideDataFolder(const char* path);
