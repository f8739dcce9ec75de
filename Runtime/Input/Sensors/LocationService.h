#pragma once
#include <cstdint>

#include "PlatformLayer/CoreMotion/CLLocationManager.h"
#include "Runtime/Core/Math/Vector3.h"

enum LocationServiceStatus : int32_t
{
    kLocationServiceStopped = 0,
    kLocationServiceRunning = 2,
    kLocationServiceFailed = 3,
};

struct LocationInfo
{
    double timestamp = 0.0;  // seconds since 1970
    float latitude = 0.0f;
    float longitude = 0.0f;
    float altitude = 0.0f;
    float horizontalAccuracy = 0.0f;
    float verticalAccuracy = 0.0f;
};

struct HeadingInfo
{
    float magneticHeading = 0.0f;  // degrees, corrected for the content orientation
    float trueHeading = 0.0f;
    Vector3f raw = Vector3f(0.0f, 0.0f, 0.0f);
    double timestamp = 0.0;  // seconds since 1970
};

// The location service's delegate: keeps the latest location and heading.
// This program never starts the location service itself. Main thread.
class LocationServiceDelegate : public CLLocationManagerDelegate
{
public:
    void didUpdateLocations(CLLocationManager* manager, const std::vector<CLLocation>& locations) override;
    void didUpdateHeading(CLLocationManager* manager, const CLHeading& heading) override;
    // Always declined.
    bool shouldDisplayHeadingCalibration(CLLocationManager* manager) override;
    void didFailWithError(CLLocationManager* manager, int error) override;

    static LocationServiceDelegate& Get();
};

const LocationInfo& GetLastLocation();
const HeadingInfo& GetLastHeading();
int32_t GetLocationStatus();
int32_t GetHeadingStatus();
// The statuses to stopped and the readings to zero.
void ResetLocationState();
bool IsHeadingAvailable();
