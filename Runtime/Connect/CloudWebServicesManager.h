#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>

namespace KestuEngine::CloudWebService
{
class CloudServiceHandler;
}

// The registry of cloud service handlers: one per service type, and the list
// of those initialised. No class of the engine's manager table carries it in
// this player, so nothing creates one; owners that run the analytics
// pipeline (and tests) make their own. Main thread.
class CloudWebServicesManager
{
public:
    using Handler = KestuEngine::CloudWebService::CloudServiceHandler;

    Handler* Find(int32_t type) const;
    void Enter(int32_t type, Handler* handler) { handlers[type] = handler; }
    void Forget(int32_t type) { handlers.erase(type); }
    void Append(Handler* handler) { initialized.push_back(handler); }
    void RemoveAll(Handler* handler) { initialized.remove(handler); }
    size_t GetInitializedCount() const { return initialized.size(); }

private:
    std::map<int32_t, Handler*> handlers;
    std::list<Handler*> initialized;
};
