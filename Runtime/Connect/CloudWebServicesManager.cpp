#include "Runtime/Connect/CloudWebServicesManager.h"

CloudWebServicesManager::Handler* CloudWebServicesManager::Find(int32_t type) const
{
    const auto found = handlers.find(type);
    return found != handlers.end() ? found->second : nullptr;
}
