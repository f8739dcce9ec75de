#pragma once

// The shell's platform functions engine code calls: the standard folders,
// each fetched once and kept for the life of the process (null while the
// platform gives none, fetched again on the next call), and the backup
// exclusion of a file. Main thread.

const char* ShellBundlePath();
const char* ShellDocumentsPath();
const char* ShellLibraryPath();
const char* ShellCachesPath();

// Sets (flag) or removes the file's backup-exclusion attribute; true when
// that succeeded. A file system without user attributes counts as success.
bool ShellSetNoBackup(const char* path, bool flag);
