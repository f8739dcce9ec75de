#pragma once

// The folders the platform gives the application, fetched once and kept for
// the life of the process (null when the platform gives none):
// - bundle: the folder the player is given (it holds "Data"); by default the
//   folder of the executable;
// - library: $XDG_DATA_HOME (or ~/.local/share) joined with "kestu3d";
// - caches: $XDG_CACHE_HOME (or ~/.cache) joined with "kestu3d";
// - documents: $XDG_DOCUMENTS_DIR (or ~/Documents) joined with "kestu3d".
// None of them is created here.
const char* GetBundlePath();
const char* GetLibraryPath();
const char* GetCachesPath();
const char* GetDocumentsPath();

// The shell sets the bundle folder before anything asks for it.
void SetBundlePath(const char* path);
// Forgets the kept values, so the next query reads the environment again.
void ResetPlatformFolders();
