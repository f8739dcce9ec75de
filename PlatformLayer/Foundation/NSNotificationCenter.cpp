/*
 * Keeps the observers in one list in the order they were added and finds them by token or by name
 * with a linear scan, without taking a lock.
 */
#include "PlatformLayer/Foundation/NSNotificationCenter.h"

NSNotificationCenter& NSNotificationCenter::defaultCenter()
{
    static NSNotificationCenter center;
    return center;
}

int32_t NSNotificationCenter::addObserver(const std::string& name, Observer observer)
{
    // The number is stored first and raised on return, so the entry and the caller hold the same
    // token.
    m_Entries.push_back(Entry{m_NextToken, name, std::move(observer)});
    return m_NextToken++;
}

void NSNotificationCenter::removeObserver(int32_t token)
{
    for (auto entry = m_Entries.begin(); entry != m_Entries.end(); ++entry)
    {
        if (entry->token == token)
        {
            m_Entries.erase(entry);
            return;
        }
    }
}

void NSNotificationCenter::postNotification(const NSNotification& notification)
{
    // Observers may add or remove observers: call copies of the matching ones.
    std::vector<Observer> matching;
    // An observer removed during the post still gets this one; an observer added during it waits
    // for the next.
    for (const Entry& entry : m_Entries)
    {
        if (entry.name == notification.name)
            matching.push_back(entry.observer);
    }
    for (const Observer& observer : matching)
        observer(notification);
}

size_t NSNotificationCenter::observerCount(const std::string& name) const
{
    size_t count = 0;
    for (const Entry& entry : m_Entries)
        count += entry.name == name ? 1 : 0;
    return count;
}
