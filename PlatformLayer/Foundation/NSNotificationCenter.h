#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "PlatformLayer/Foundation/CGGeometry.h"

// One posted notification: its name, the object it concerns and the
// rectangles of its user information (the only values posted here).
struct NSNotification
{
    std::string name;
    const void* object = nullptr;
    std::map<std::string, CGRect> userInfo;
};

// Observers by notification name, called in the order they were added on the
// posting thread. Main thread.
class NSNotificationCenter
{
public:
    using Observer = std::function<void(const NSNotification&)>;

    static NSNotificationCenter& defaultCenter();

    // The token removes the observer again.
    int32_t addObserver(const std::string& name, Observer observer);
    void removeObserver(int32_t token);
    void postNotification(const NSNotification& notification);
    // How many observers the name has.
    size_t observerCount(const std::string& name) const;

private:
    struct Entry
    {
        int32_t token;
        std::string name;
        Observer observer;
    };
    std::vector<Entry> m_Entries;
    int32_t m_NextToken = 1;
};
