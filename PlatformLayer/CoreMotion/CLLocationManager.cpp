/*
 * Keeps every living CLLocationManager in one process-wide list, which the CLLocationHardware
 * calls walk to pass on locations, headings and failures. Delegates are called directly, in the
 * order the managers were created, before the delivery call returns. Managers without a delegate
 * are passed over.
 */
#include "PlatformLayer/CoreMotion/CLLocationManager.h"

#include <algorithm>

namespace
{
bool s_HeadingAvailable = false;

// Built on first use, so a manager constructed during static initialisation already finds the
// list.
std::vector<CLLocationManager*>& Managers()
{
    static std::vector<CLLocationManager*> managers;
    return managers;
}

// Delegates may start or stop managers: walk a copy.
template <class Visit>
void ForEachManager(Visit visit)
{
    const std::vector<CLLocationManager*> managers = Managers();
    for (CLLocationManager* manager : managers)
    {
        if (manager->delegate() != nullptr)
            visit(*manager);
    }
}
}

CLLocationManager::CLLocationManager()
{
    Managers().push_back(this);
}

CLLocationManager::~CLLocationManager()
{
    Managers().erase(std::remove(Managers().begin(), Managers().end(), this), Managers().end());
}

bool CLLocationManager::headingAvailable()
{
    return s_HeadingAvailable;
}

void CLLocationHardware::SetHeadingAvailable(bool available)
{
    s_HeadingAvailable = available;
}

void CLLocationHardware::DeliverLocations(const std::vector<CLLocation>& locations)
{
    if (locations.empty())
        return;
    ForEachManager([&](CLLocationManager& manager) {
        // The flag is read when the manager's turn comes, so one stopped by an earlier delegate in
        // the same delivery gets nothing.
        if (manager.isUpdatingLocation())
            manager.delegate()->didUpdateLocations(&manager, locations);
    });
}

void CLLocationHardware::DeliverHeading(const CLHeading& heading)
{
    ForEachManager([&](CLLocationManager& manager) {
        // The calibration question is asked again for every heading, so headings resume once the
        // delegate answers false.
        if (manager.isUpdatingHeading() && !manager.delegate()->shouldDisplayHeadingCalibration(&manager))
            manager.delegate()->didUpdateHeading(&manager, heading);
    });
}

void CLLocationHardware::DeliverFailure(int error)
{
    ForEachManager([&](CLLocationManager& manager) {
        if (manager.isUpdatingLocation() || manager.isUpdatingHeading())
            manager.delegate()->didFailWithError(&manager, error);
    });
}
