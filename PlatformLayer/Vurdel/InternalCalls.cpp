#include <cstring>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>

#include "PlatformLayer/Vurdel/Vurdel.h"

namespace
{
// Filled by the engine's registration before the runtime starts (static
// initialisers may add to it too), read by translated callers on any thread.
struct InternalCallTable
{
    std::shared_mutex lock;
    std::map<std::string, const void*, std::less<>> entries;
};

// Never destroyed: registrations and lookups may come from static
// initialisers and from threads that outlive main.
InternalCallTable& Table()
{
    static InternalCallTable* table = new InternalCallTable();
    return *table;
}

const void* Find(InternalCallTable& table, std::string_view name)
{
    auto entry = table.entries.find(name);
    return entry != table.entries.end() ? entry->second : nullptr;
}
}

extern "C" {

void vurdel_add_internal_call(const char* name, const void* function)
{
    if (name == nullptr)
        return;
    InternalCallTable& table = Table();
    std::unique_lock<std::shared_mutex> guard(table.lock);
    table.entries[name] = function;
}

const void* vurdel_resolve_internal_call(const char* name)
{
    if (name == nullptr)
        return nullptr;
    InternalCallTable& table = Table();
    std::shared_lock<std::shared_mutex> guard(table.lock);
    const std::string_view fullName(name);
    if (const void* function = Find(table, fullName); function != nullptr)
        return function;
    const size_t parameters = fullName.find('(');
    return parameters != std::string_view::npos ? Find(table, fullName.substr(0, parameters)) : nullptr;
}

} // extern "C"
