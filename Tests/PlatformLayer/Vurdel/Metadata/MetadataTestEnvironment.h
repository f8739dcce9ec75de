#pragma once
#include <string>

// The data folder the build wrote "global-metadata.dat" into.
std::string MetadataTestFolder();

// Set in a process that the refusal test starts to see start-up fail on a
// bad file: such a process only starts the runtime and exits with status 1
// when vurdel_init refused the file (0 when it did not, 2 when it refused it
// but left its finaliser thread running).
constexpr char kMetadataFolderOverride[] = "KESTU_VURDEL_METADATA_FOLDER";
