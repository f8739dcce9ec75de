#pragma once
#include <string>
#include <vector>

// Runs a built program of the project from a test.
struct ChildProcessResult
{
    int status = -1;     // the exit status; -1 when it did not exit normally
    int signal = 0;      // the signal that ended it, when one did
    std::string output;  // standard output and error together
};

// Starts arguments[0] with the arguments, without a shell, its output to the
// file at outputPath, in the working directory given (empty: this
// process's). Answers the process's id, or -1 when it did not start.
int StartChildProcess(const std::vector<std::string>& arguments, const std::string& outputPath, const std::string& directory = "");
// Waits for a started process to end; its output is read back from outputPath.
ChildProcessResult WaitForChildProcess(int pid, const std::string& outputPath);

// Starts the program and waits for it to end.
ChildProcessResult RunChildProcess(const std::vector<std::string>& arguments, const std::string& outputPath,
                                   const std::string& directory = "");

// The lines of a program's output that hold the text, each from the text
// on, in order.
std::vector<std::string> OutputLinesWith(const std::string& output, const std::string& text);
