#pragma once
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"

class KestuWebRequest;

// The factory of web requests: refuses to make any until initialised and
// keeps the live ones, which leave its list when destroyed. The runtime's
// one instance exists for the runtime's life; its requests must be gone
// before a manager is.
class KestuWebRequestManager
{
public:
    KestuWebRequestManager();
    virtual ~KestuWebRequestManager();

    // Allows requests from now on; the web services call it before sending.
    void Initialize() { m_Initialized = true; }
    bool IsInitialized() const { return m_Initialized; }

    // Null, with an error logged, before Initialize. The caller owns the
    // one reference.
    KestuWebRequest* CreateWebRequest();
    size_t GetLiveRequestCount() const;

    virtual void OnRequestCreated(KestuWebRequest* request) {}
    virtual void OnRequestDestroyed(KestuWebRequest* request) {}

private:
    friend class KestuWebRequest;
    void Unregister(KestuWebRequest* request);

    bool m_Initialized = false;
    dynamic_array<KestuWebRequest*> m_Requests;
    mutable Mutex m_Lock;
};

// Null outside the runtime's life.
KestuWebRequestManager* GetKestuWebRequestManager();
