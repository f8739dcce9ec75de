/*
 * Starts a program with its output sent to a file, waits for it and reads the file back. Running
 * is starting plus waiting, and a failed start passes through as -1, which the wait turns into a
 * default result. The line filter works on the text collected this way.
 */
#include "Tests/Support/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Tests/Support/TemporaryFolder.h"

extern char** environ;

int StartChildProcess(const std::vector<std::string>& arguments, const std::string& outputPath, const std::string& directory)
{
    if (arguments.empty())
        return -1;
    // The pointers refer to the caller's strings, which must stay unchanged until the spawn
    // returns; a null ends the list as exec requires.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in this order. Standard error becomes a duplicate of the opened
    // file, so both streams share one offset and do not overwrite each other. The directory
    // changes last, so a relative outputPath still refers to this process's directory, where it is
    // read back.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (!directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? static_cast<int>(pid) : -1;
}

ChildProcessResult WaitForChildProcess(int pid, const std::string& outputPath)
{
    ChildProcessResult result;
    // waitpid would take -1 or 0 as a request for other children, so a failed start ends here with
    // status -1 and no output.
    if (pid <= 0)
        return result;
    int status = 0;
    if (waitpid(pid, &status, 0) == pid)
    {
        // The exit code is only meaningful after a normal exit; a child killed by signal 9 gives
        // signal 9 and status -1.
        if (WIFEXITED(status))
            result.status = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            result.signal = WTERMSIG(status);
    }
    result.output = TemporaryFolder::ReadFile(outputPath);
    return result;
}

ChildProcessResult RunChildProcess(const std::vector<std::string>& arguments, const std::string& outputPath, const std::string& directory)
{
    return WaitForChildProcess(StartChildProcess(arguments, outputPath, directory), outputPath);
}

std::vector<std::string> OutputLinesWith(const std::string& output, const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < output.size())
    {
        size_t end = output.find('\n', start);
        // The last line may lack a newline. For the text "b=", the output "a b=1\nc" gives the
        // single line "b=1".
        if (end == std::string::npos)
            end = output.size();
        const std::string line = output.substr(start, end - start);
        const size_t at = line.find(text);
        if (at != std::string::npos)
            lines.push_back(line.substr(at));
        start = end + 1;
    }
    return lines;
}
