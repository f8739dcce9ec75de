#pragma once
#include <functional>
#include <string>

// One programming error the shell reports: the method, the source file and
// line, and the text.
struct NSAssertionFailure
{
    std::string method;
    std::string file;
    int line = 0;
    std::string description;
};

// Where the shell's programming errors go. The default handler writes
// "*** Assertion failure in <method>, <file>:<line>" and the text on the
// platform log; headless nothing is raised, so the caller goes on. Tests
// install their own. Main thread.
class NSAssertionHandler
{
public:
    using Handler = std::function<void(const NSAssertionFailure& failure)>;

    static void handleFailure(const char* method, const char* file, int line, const std::string& description);
    // Null puts the default back.
    static void setCurrentHandler(Handler handler);
};

// A failure the process cannot go on from: reported as above, then the
// process ends.
[[noreturn]] void NSAssertionStop(const char* method, const char* file, int line, const std::string& description);
