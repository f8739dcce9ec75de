#include "PlatformLayer/Foundation/NSAssertionHandler.h"

#include <cstdlib>

#include "PlatformLayer/Foundation/PlatformLog.h"

namespace
{
NSAssertionHandler::Handler& CurrentHandler()
{
    static NSAssertionHandler::Handler handler;
    return handler;
}
} // namespace

void NSAssertionHandler::handleFailure(const char* method, const char* file, int line, const std::string& description)
{
    NSAssertionFailure failure{method != nullptr ? method : "", file != nullptr ? file : "", line, description};
    if (const Handler& handler = CurrentHandler())
    {
        handler(failure);
        return;
    }
    PlatformLog("*** Assertion failure in %s, %s:%d\n%s\n", failure.method.c_str(), failure.file.c_str(), failure.line,
                failure.description.c_str());
}

void NSAssertionHandler::setCurrentHandler(Handler handler)
{
    CurrentHandler() = std::move(handler);
}

void NSAssertionStop(const char* method, const char* file, int line, const std::string& description)
{
    NSAssertionHandler::handleFailure(method, file, line, description);
    std::abort();
}
