#pragma once
#include <string>
#include <vector>

// Runs a built program of the project from a test.
struct ChildProcessResult
{
    int status = -1;     // the exit status; -1 when it did not exit normally
    std::string output;  // standard output and error together
};

// Runs arguments[0] with the arguments, without a shell, its output to the
// file at outputPath (then read back), in the working directory given (empty:
// this process's). Waits for it to end.
ChildProcessResult RunChildProcess(const std::vector<std::string>& arguments, const std::string& outputPath,
                                   const std::string& directory = "");
