/*
 * Keeps the content builder's output in a folder per key and copies it to whoever asks. The key
 * comes from the options and the builder file's size and modification time. A lock file per key
 * lets one process write while the others wait, then find the finished folder. Where the kept
 * folder can't be made, moved or copied, the builder runs straight into the caller's folder
 * instead.
 */
#include "Tests/Support/SharedContent.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Tests/Support/TemporaryFolder.h"

namespace
{
namespace fs = std::filesystem;

// The options and the builder's file as it is now: a rebuilt builder
// writes its data afresh.
std::string SharedContentKey(const std::string& builder, const std::vector<std::string>& options)
{
    uint64_t hash = 1469598103934665603ull;
    const auto add = [&hash](const void* bytes, size_t size) {
        for (size_t i = 0; i < size; ++i)
        {
            hash ^= static_cast<const unsigned char*>(bytes)[i];
            hash *= 1099511628211ull;
        }
    };
    struct stat file = {};
    ::stat(builder.c_str(), &file);
    const int64_t identity[3] = {static_cast<int64_t>(file.st_size), static_cast<int64_t>(file.st_mtim.tv_sec),
                                 static_cast<int64_t>(file.st_mtim.tv_nsec)};
    add(identity, sizeof(identity));
    // The terminating zero is hashed too, so the options "ab", "c" and "a", "bc" feed different
    // bytes.
    for (const std::string& option : options)
        add(option.c_str(), option.size() + 1);
    char text[17];
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// Held while the data of one key is looked for or written.
class SharedContentLock
{
public:
    // An exclusive flock blocks until the holder closes its file. O_CLOEXEC keeps the descriptor
    // out of programs started meanwhile, which would otherwise hold the lock on.
    explicit SharedContentLock(const std::string& path) : m_File(::open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644))
    {
        if (m_File >= 0)
            ::flock(m_File, LOCK_EX);
    }
    ~SharedContentLock()
    {
        if (m_File >= 0)
            ::close(m_File);
    }
    SharedContentLock(const SharedContentLock&) = delete;
    SharedContentLock& operator=(const SharedContentLock&) = delete;

private:
    int m_File;
};

std::vector<std::string> BuilderArguments(const std::string& builder, const std::vector<std::string>& options, const std::string& out)
{
    std::vector<std::string> arguments = {builder, "--out", out};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return arguments;
}
} // namespace

ChildProcessResult WriteSharedContent(const std::string& builder, const std::vector<std::string>& options, const std::string& folder,
                                      const std::string& logPath)
{
    std::error_code failure;
    // For a builder at build/bin/tool this is build/test-content.
    const fs::path root = fs::path(builder).parent_path().parent_path() / "test-content";
    fs::create_directories(root, failure);
    if (failure)
        return RunChildProcess(BuilderArguments(builder, options, folder), logPath);
    const std::string key = SharedContentKey(builder, options);
    const fs::path kept = root / key;
    ChildProcessResult result;
    {
        SharedContentLock lock((root / (key + ".lock")).string());
        // Looked up under the lock, so a process that waited sees the folder the other one moved
        // in.
        if (!fs::exists(kept / "output.txt"))
        {
            // Written aside and moved in whole, so a kept folder is always complete.
            const fs::path making = root / (key + ".making");
            // Clears what an interrupted run may have left behind.
            fs::remove_all(making, failure);
            fs::create_directories(making, failure);
            result = RunChildProcess(BuilderArguments(builder, options, (making / "data").string()), (making / "output.txt").string());
            if (result.status != 0)
            {
                // Nothing reaches the kept folder, so the next asker runs the builder again.
                fs::remove_all(making, failure);
                TemporaryFolder::WriteFile(logPath, result.output);
                return result;
            }
            fs::rename(making, kept, failure);
            if (failure)
                return RunChildProcess(BuilderArguments(builder, options, folder), logPath);
        }
    }
    // Only a run with status 0 is ever moved to the kept folder, so this holds for reused data as
    // well.
    result.status = 0;
    result.output = TemporaryFolder::ReadFile((kept / "output.txt").string());
    fs::create_directories(folder, failure);
    fs::copy(kept / "data", folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing, failure);
    if (failure)
        return RunChildProcess(BuilderArguments(builder, options, folder), logPath);
    TemporaryFolder::WriteFile(logPath, result.output);
    return result;
}
