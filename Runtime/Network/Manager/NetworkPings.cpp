/*
 * Queues pings, taking a reference on each one before it enters the queue, and waits for the ping
 * thread.
 */
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Network/Manager/NetworkManager.h"
#include "Runtime/Network/PingRequests.h"

PingTime* NetworkManager::QueuePing(const char* ip)
{
    PingTime* request = PingTime::Create(ip);
    request->Retain();
    m_PingQueue.push_back(request);
    return request;
}

void NetworkManager::JoinPingThread()
{
    m_PingThread->WaitForExit(true);
}
