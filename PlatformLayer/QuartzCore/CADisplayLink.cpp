#include "PlatformLayer/QuartzCore/CADisplayLink.h"

#include <cmath>

StrongRef<CADisplayLink> CADisplayLink::displayLinkWithTarget(Action action)
{
    return StrongRef<CADisplayLink>::Adopt(new CADisplayLink(std::move(action)));
}

CADisplayLink::~CADisplayLink()
{
    if (m_RunLoop != nullptr)
        m_RunLoop->removeTimerSource(this);
}

void CADisplayLink::addToRunLoop(NSRunLoop& loop, const char* mode)
{
    if (!m_Valid || m_RunLoop != nullptr)
        return;
    m_RunLoop = &loop;
    m_NextFire = loop.currentTime();
    loop.addTimerSource(this, mode);
}

void CADisplayLink::invalidate()
{
    if (m_RunLoop != nullptr)
        m_RunLoop->removeTimerSource(this);
    m_RunLoop = nullptr;
    m_Valid = false;
    // The action may hold the target: it goes now, not with the last reference.
    Action released = std::move(m_Action);
    m_Action = nullptr;
}

void CADisplayLink::setFrameInterval(int32_t interval)
{
    if (interval >= 1)
        m_FrameInterval = interval;
}

void CADisplayLink::setPaused(bool paused)
{
    m_Paused = paused;
}

double CADisplayLink::nextFireTime() const
{
    return m_Valid && !m_Paused && m_RunLoop != nullptr ? m_NextFire : kNever;
}

void CADisplayLink::fire(double now)
{
    // The next firing falls on the refresh grid; refreshes missed while a
    // frame ran long are skipped, not caught up.
    const double period = static_cast<double>(m_FrameInterval) / kRefreshRate;
    m_NextFire += period;
    if (m_NextFire <= now)
        m_NextFire = now + period;
    m_Timestamp = now;
    tick();
}

bool CADisplayLink::tick()
{
    if (!m_Valid || m_Paused || !m_Action)
        return false;
    ++m_FireCount;
    // The action may invalidate the link (and drop itself): it runs from a copy,
    // with the link kept alive.
    StrongRef<CADisplayLink> keep(this);
    const Action action = m_Action;
    action();
    return true;
}
