/*
 * Settles where a run reads and writes, and gives the first problem as an error text. The bundle
 * path is rewritten in the options as the folder that holds the data folder; the output folder is
 * made if needed and the audio file tried for writing. Whether an output name means a folder is
 * asked of the disk each time, so HeadlessFrameFolder and HeadlessAudioPath should be called after
 * PrepareHeadlessRunFolders.
 */
#include "Classes/Headless/HeadlessRunFolders.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "Runtime/Player/PlayerFileNames.h"

namespace
{
namespace fs = std::filesystem;

constexpr const char kAudioFileName[] = "audio.wav";

bool IsFolder(const fs::path& path)
{
    // The error_code form throws nothing: a path that is missing or cannot be examined counts as
    // no folder.
    std::error_code failure;
    return fs::is_directory(path, failure);
}

std::string ExecutableFolder()
{
    std::error_code failure;
    const fs::path executable = fs::read_symlink("/proc/self/exe", failure);
    return failure ? std::string(".") : executable.parent_path().string();
}

bool ResolveBundle(std::string& bundle, std::string& error)
{
    if (bundle.empty())
        bundle = ExecutableFolder();
    fs::path folder(bundle);
    if (!IsFolder(folder / kDataFolderName))
    {
        // "--bundle X/Data" (or "X/Data/"): the data folder itself was named.
        const fs::path named = folder.has_filename() ? folder : folder.parent_path();
        if (named.filename() != kDataFolderName || !IsFolder(named))
        {
            error = "no Data/ folder in " + bundle + ": write one with kestu-content --out " + bundle + ", or pass --bundle DIR";
            return false;
        }
        // A bare "Data" has no parent path, so the current folder is the bundle.
        folder = named.parent_path().empty() ? fs::path(".") : named.parent_path();
    }
    std::error_code failure;
    const fs::path absolute = fs::absolute(folder, failure);
    bundle = (failure ? folder : absolute).lexically_normal().string();
    // No trailing "/": the engine joins its names with exactly one.
    while (bundle.size() > 1 && bundle.back() == '/')
        bundle.pop_back();
    return true;
}

// Opens the file for writing without changing it; one that did not exist
// is removed again, so a run that stops before its audio leaves nothing.
bool CheckWritable(const std::string& path, std::string& error)
{
    std::error_code failure;
    // Asked before the open, since O_CREAT would make the file exist.
    const bool existed = fs::exists(path, failure);
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (file < 0)
    {
        error = "cannot write the audio file " + path + ": " + std::strerror(errno);
        return false;
    }
    ::close(file);
    if (!existed)
        ::unlink(path.c_str());
    return true;
}

bool PrepareOutput(const HeadlessOptions& options, std::string& error)
{
    const std::string& output = options.output;
    // Only a trailing "/" asks for a folder to be made; a new name without it is taken as the
    // audio file.
    if (!output.empty() && output.back() == '/' && !IsFolder(output))
    {
        std::error_code failure;
        fs::create_directories(output, failure);
        if (failure || !IsFolder(output))
        {
            error = "cannot make the output folder " + output + ": " + (failure ? failure.message() : std::string("it is no folder"));
            return false;
        }
    }
    // Comes after the folder is made, so a new "out/" already counts as a place for frames.
    if (!options.captureFrames.empty() && HeadlessFrameFolder(output).empty())
    {
        error = output.empty() ? "--capture needs an --output folder to write the frames into"
                               : "--capture needs an --output folder to write the frames into, but " + output +
                                     " is a file (a folder's name ends in /)";
        return false;
    }
    return output.empty() || CheckWritable(HeadlessAudioPath(output), error);
}
} // namespace

bool PrepareHeadlessRunFolders(HeadlessOptions& options, std::string& error)
{
    // The bundle goes first: if it fails, no output folder is created.
    return ResolveBundle(options.bundle, error) && PrepareOutput(options, error);
}

std::string HeadlessFrameFolder(const std::string& output)
{
    return !output.empty() && IsFolder(output) ? output : std::string();
}

std::string HeadlessAudioPath(const std::string& output)
{
    // "out/" gives "out/audio.wav", while "take.wav" is no folder and stays as it is.
    return IsFolder(output) ? (fs::path(output) / kAudioFileName).string() : output;
}
