/*
 * Keeps the build's scene list and checks that the stored data is recent enough to use. Reading
 * runs through the Transfer template in the header, which calls back here twice:
 * CheckBuildSettingsVersion once the version is in, then SortRuntimeClassHashes once the class
 * hashes are. AwakeAfterLoad then derives the level file names from the scenes, so
 * GetLevelFileName returns empty strings until it has run. The object is reached through its
 * manager slot.
 */
#include "Runtime/Settings/BuildSettings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Settings/SceneNames.h"

namespace
{
bool EqualsNoCase(const core::string& a, const core::string& b) { return a.size() == b.size() && StrICmp(a.c_str(), b.c_str()) == 0; }

// Orders by record address first, then by the hash bytes. std::less gives a total order even for
// pointers to unrelated objects, which a plain < does not promise. The address order can differ
// from run to run, so it must not be stored or relied on outside the process.
bool RuntimeClassHashLess(const RuntimeClassHash& a, const RuntimeClassHash& b)
{
    if (a.type != b.type)
        return std::less<const TypeRecord*>()(a.type, b.type);
    return std::memcmp(a.hash.bytes, b.hash.bytes, sizeof(a.hash.bytes)) < 0;
}
}

BuildSettings::BuildSettings(MemoryLabel label)
    : GlobalGameManager(label), scenes(label), m_LevelFileNames(label), preloadedPlugins(label), enabledVRDevices(label), buildTags(label),
      m_GraphicsAPIs(label)
{
}

BuildSettings::~BuildSettings() = default;

void BuildSettings::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // Clearing first keeps a repeated load from appending a second set of names; index i here must
    // stay the index of scenes[i].
    m_LevelFileNames.clear();
    m_LevelFileNames.reserve(scenes.size());
    for (size_t i = 0; i < scenes.size(); ++i)
        m_LevelFileNames.push_back(Format("level%d", static_cast<int>(i)));
}

core::string BuildSettings::GetLevelFileName(int index) const
{
    // The negative test has to come before the cast, which would turn -1 into a huge unsigned
    // value.
    if (index < 0 || static_cast<size_t>(index) >= m_LevelFileNames.size())
        return core::string();
    return m_LevelFileNames[index];
}

int BuildSettings::GetSceneIndexByName(const char* name) const
{
    const core::string wanted(name);
    const int count = GetSceneCount();
    // Case is ignored throughout: for "Assets/Levels/Intro.unity", "intro" matches here, while
    // "levels/intro" contains a slash and is matched by the path loops below.
    if (wanted.find('/') == core::string::npos)
    {
        for (int i = 0; i < count; ++i)
        {
            if (EqualsNoCase(GetSceneFileNameWithoutExtension(scenes[i].c_str()), wanted))
                return i;
        }
        return -1;
    }
    for (int i = 0; i < count; ++i)
    {
        if (EqualsNoCase(scenes[i], wanted))
            return i;
    }
    // A separate pass, so a full path match at any index beats a shortened match at a lower one.
    for (int i = 0; i < count; ++i)
    {
        if (EqualsNoCase(StripAssetsFolderAndExtension(scenes[i].c_str()), wanted))
            return i;
    }
    return -1;
}

void BuildSettings::SortRuntimeClassHashes()
{
    std::sort(runtimeClassHashes.entries.begin(), runtimeClassHashes.entries.end(), RuntimeClassHashLess);
}

void CheckBuildSettingsVersion(const core::string& version)
{
    const EngineVersion stored = ParseEngineVersion(version.c_str());
    const EngineVersion oldest = ParseEngineVersion(kOldestSupportedBuildSettingsVersion);
    // A version equal to the oldest supported one passes; only a strictly lower one ends the
    // process.
    if (!IsEngineVersionLess(stored, oldest))
        return;
    LogMessageWithLocation("Incompatible build settings.", 0, __FILE__, __LINE__, kLogModeError);
    // Engine threads (the read manager's, the loading thread) may still run:
    // static destructors must not run under them, so the output is flushed
    // and the process ends at once.
    std::fflush(nullptr);
    std::_Exit(1);
}

BuildSettings* GetBuildSettingsPtr()
{
    return static_cast<BuildSettings*>(GetGameManager(kManagerSlotBuildSettings));
}

BuildSettings& GetBuildSettings()
{
    // Dereferences without a check, so callers must know the slot is filled; others use the
    // pointer form.
    return *GetBuildSettingsPtr();
}

KESTU_IMPLEMENT_TRANSFER(BuildSettings)
KESTU_REGISTER_NATIVE_CLASS(BuildSettings);
