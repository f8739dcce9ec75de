#include "Runtime/Web/Requests/KestuWebRequestManager.h"

#include <algorithm>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Web/Requests/KestuWebRequest.h"

namespace
{
KestuWebRequestManager* s_Manager = nullptr;

void CreateManager(void*)
{
    if (s_Manager == nullptr)
        s_Manager = KESTU_NEW(KestuWebRequestManager, kMemWebRequest)();
}

void DestroyManager(void*)
{
    KESTU_DELETE(s_Manager, kMemWebRequest);
    s_Manager = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_ManagerCallbacks(&CreateManager, &DestroyManager);
}

KestuWebRequestManager* GetKestuWebRequestManager() { return s_Manager; }

KestuWebRequestManager::KestuWebRequestManager() : m_Requests(kMemWebRequest) {}

KestuWebRequestManager::~KestuWebRequestManager() = default;

KestuWebRequest* KestuWebRequestManager::CreateWebRequest()
{
    if (!m_Initialized)
    {
        ErrorString("Cannot create web request without initializing the system");
        return nullptr;
    }
    KestuWebRequest* request = new (NewWithLabel(sizeof(KestuWebRequest), kMemWebRequest, 16, __FILE__, __LINE__)) KestuWebRequest();
    request->m_Manager = this;
    OnRequestCreated(request);
    m_Lock.Lock();
    m_Requests.push_back(request);
    m_Lock.Unlock();
    return request;
}

size_t KestuWebRequestManager::GetLiveRequestCount() const
{
    m_Lock.Lock();
    const size_t count = m_Requests.size();
    m_Lock.Unlock();
    return count;
}

void KestuWebRequestManager::Unregister(KestuWebRequest* request)
{
    OnRequestDestroyed(request);
    m_Lock.Lock();
    // The last entry takes the freed place: the list keeps no order.
    auto found = std::find(m_Requests.begin(), m_Requests.end(), request);
    if (found != m_Requests.end())
    {
        *found = m_Requests.back();
        m_Requests.pop_back();
    }
    m_Lock.Unlock();
}
