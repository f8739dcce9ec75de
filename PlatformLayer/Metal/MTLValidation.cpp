/*
 * Prints each reported error and keeps the newest ones in one process-wide list, guarded by a
 * mutex that reporting, reading and clearing all take.
 */
#include "PlatformLayer/Metal/MTLValidation.h"

#include <cstdio>
#include <mutex>

namespace
{
// A long run that misuses the API every frame keeps only the newest errors.
constexpr size_t kKeptErrors = 256;

struct ValidationErrors
{
    std::mutex mutex;
    std::vector<std::string> errors;
};

// The local static is built on first use, which C++ makes thread-safe, so reports may come during
// static initialisation.
ValidationErrors& Kept()
{
    static ValidationErrors kept;
    return kept;
}
}

void MTLValidation::Report(const std::string& error)
{
    std::fprintf(stderr, "Metal API validation: %s\n", error.c_str());
    ValidationErrors& kept = Kept();
    std::lock_guard<std::mutex> lock(kept.mutex);
    // A full list drops its oldest entry first, so it stays at 256.
    if (kept.errors.size() == kKeptErrors)
        kept.errors.erase(kept.errors.begin());
    kept.errors.push_back(error);
}

std::vector<std::string> MTLValidation::Errors()
{
    ValidationErrors& kept = Kept();
    std::lock_guard<std::mutex> lock(kept.mutex);
    // The copy is made while the lock is held, so the caller's list is unaffected by later
    // reports.
    return kept.errors;
}

void MTLValidation::ClearErrors()
{
    ValidationErrors& kept = Kept();
    std::lock_guard<std::mutex> lock(kept.mutex);
    kept.errors.clear();
}
