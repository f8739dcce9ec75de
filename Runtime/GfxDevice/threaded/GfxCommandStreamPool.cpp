/*
 * Keeps growable command streams in two lists, in use and free, and moves them between the lists
 * by pointer under one mutex. Acquire reuses or creates a stream and lists it as in use, and
 * Return is the way back. The destructor deletes both lists without taking the lock, so no other
 * thread may still be calling then.
 */
#include "Runtime/GfxDevice/threaded/GfxCommandStreamPool.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"

GfxCommandStreamPool::~GfxCommandStreamPool()
{
    if (!m_InUse.empty())
        ErrorString(Format("Gfx command stream pool: %d streams still in use at shut-down", static_cast<int>(m_InUse.size())).c_str());
    for (ThreadedStreamBuffer* stream : m_InUse)
        KESTU_DELETE(stream, kMemGfxThread);
    for (ThreadedStreamBuffer* stream : m_Free)
        KESTU_DELETE(stream, kMemGfxThread);
}

ThreadedStreamBuffer* GfxCommandStreamPool::Acquire()
{
    ThreadedStreamBuffer* stream = nullptr;
    {
        Mutex::AutoLock lock(m_Mutex);
        if (!m_Free.empty())
        {
            // Taken from the back, so the stream returned last is reused first.
            stream = m_Free.back();
            m_Free.pop_back();
        }
    }
    // Rewinding or creating needs no lock: at this point the stream is on neither list, so no
    // other caller can get it.
    if (stream != nullptr)
        stream->ResetGrowable();
    else
        stream = KESTU_NEW(ThreadedStreamBuffer, kMemGfxThread)(ThreadedStreamBuffer::kModeGrowable, 0, kMemGfxThread);
    Mutex::AutoLock lock(m_Mutex);
    m_InUse.push_back(stream);
    return stream;
}

bool GfxCommandStreamPool::Return(ThreadedStreamBuffer* stream)
{
    Mutex::AutoLock lock(m_Mutex);
    ThreadedStreamBuffer** found = std::find(m_InUse.begin(), m_InUse.end(), stream);
    if (found == m_InUse.end())
    {
        // Listed twice, it would go to two writers at once.
        ErrorString("Gfx command stream returned that is not in use: refused");
        return false;
    }
    m_InUse.erase(found);
    m_Free.push_back(stream);
    return true;
}

size_t GfxCommandStreamPool::CountInUse() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_InUse.size();
}

size_t GfxCommandStreamPool::CountFree() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Free.size();
}
