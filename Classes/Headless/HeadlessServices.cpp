#include "Classes/Headless/HeadlessServices.h"

#include <optional>
#include <string>

#include "Classes/Headless/HeadlessRunFolders.h"
#include "Classes/Kestu/BundleInformation.h"
#include "PlatformLayer/Foundation/FileContents.h"
#include "PlatformLayer/Foundation/NSBundle.h"
#include "PlatformLayer/Foundation/NSUserDefaults.h"
#include "PlatformLayer/GameKit/GameService.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/Local/PlatformFolders.h"

namespace
{
constexpr const char kDefaultDefaultsName[] = "player";

// The bundle's identifier names a file: only letters, digits, ".", "-" and
// "_" are kept from it, and a name with nothing left (or only dots) falls
// back to the default.
std::string DefaultsFileName()
{
    const std::optional<std::string> identifier = GetMainBundle().infoDictionaryString("CFBundleIdentifier");
    std::string name;
    bool meaningful = false;
    for (char c : identifier.value_or(""))
    {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (letterOrDigit || c == '-' || c == '_')
            meaningful = true;
        if (letterOrDigit || c == '.' || c == '-' || c == '_')
            name.push_back(c);
    }
    return (meaningful ? name : std::string(kDefaultDefaultsName)) + ".plist";
}

// The global managers are loaded and the audio manager has started its
// output by now; without any device it fell back to no sound, and the
// window's run goes on silent.
void WarnWhenTheWindowIsSilent()
{
    const AudioManager* manager = GetAudioManagerPtr();
    FMOD::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_NOSOUND;
    if (system != nullptr)
        system->getOutput(&output);
    if (manager != nullptr && output != FMOD_OUTPUTTYPE_SDL2)
        WarningString("No audio device could be opened for the window: the game runs without sound.");
}
}

bool CheckGameServiceDocument(const HeadlessOptions& options, std::string& error)
{
    if (options.gameService.empty() || options.gameService == "missing")
        return true;
    FileReadError readError;
    if (ReadFileContents(options.gameService, &readError))
        return true;
    error = "--game-service: " + readError.message;
    return false;
}

void ConfigureHeadlessServices(const HeadlessOptions& options)
{
    const char* library = GetLibraryPath();
    const std::string libraryPath = library != nullptr ? library : "";
    NSUserDefaults::setStandardUserDefaultsPath(libraryPath.empty() ? std::string() : libraryPath + "/Preferences/" + DefaultsFileName());

    GameServiceOptions service;
    if (options.gameService == "missing")
        service.missing = true;
    else if (!options.gameService.empty())
        service.storePath = options.gameService;
    else if (!libraryPath.empty())
        service.storePath = libraryPath + "/GameService/game-service.json";
    ConfigureGameService(service);

    AudioOutputOptions audio;
    if (options.window)
    {
        // A window shows the game as it happens: SDL2's device pulls the mix
        // in real time.
        audio.output = FMOD_OUTPUTTYPE_SDL2;
        if (!GlobalCallbacks::Get().afterPlayerGraphicsInit.IsRegistered(&WarnWhenTheWindowIsSilent))
            GlobalCallbacks::Get().afterPlayerGraphicsInit.Register(&WarnWhenTheWindowIsSilent);
    }
    else
    {
        // Headless there is no audio device: no sound, or the WAV writer with --output.
        audio.output = options.output.empty() ? FMOD_OUTPUTTYPE_NOSOUND : FMOD_OUTPUTTYPE_WAVWRITER;
        if (!options.output.empty())
            audio.wavPath = HeadlessAudioPath(options.output);
        // The frame loop supplies the clock, one step per display-link frame.
        audio.clockSuppliedByShell = true;
    }
    SetAudioOutputOptions(audio);
}
