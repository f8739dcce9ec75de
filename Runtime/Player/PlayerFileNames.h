#pragma once
// The fixed names of the player's data, joined with exactly one "/".

constexpr const char* kDataFolderName = "Data";
constexpr const char* kManagedFolderName = "Managed";
constexpr const char* kPlayerDataArchiveName = "data.kestu3d";
constexpr const char* kGlobalManagersFileName = "globalgamemanagers";
constexpr const char* kGlobalManagerAssetsFileName = "globalgamemanagers.assets";
// Where the built-in resources path (kBuiltinResourcesPathName, the name
// the loader treats specially) maps to, below the application folder.
constexpr const char* kBuiltinResourcesFile = "Data/kestu default resources";
// The same file inside the data folder.
constexpr const char* kBuiltinResourcesFileName = "kestu default resources";
constexpr const char* kBuiltinExtraResourcesPath = "Resources/kestu_builtin_extra";
constexpr const char* kFirstSceneName = "level0";
constexpr const char* kSharedAssetsFileName = "sharedassets0.assets";
// Streamed resources of an assets file lie beside it under this suffix.
constexpr const char* kStreamedResourceSuffix = ".resS";
// The local identifier of the preload data in a player assets file.
constexpr long long kPreloadDataLocalIdentifier = 1;
