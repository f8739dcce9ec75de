/*
 * Keeps the latest location and heading that the platform delivers, together with a status for
 * each. The delegate's callbacks write file-wide values and the free functions hand them out. A
 * good update marks only its own kind as running, while an error marks both as failed. Headings
 * are turned to the content orientation as they arrive, so a later rotation does not change a
 * stored reading.
 */
#include "Runtime/Input/Sensors/LocationService.h"

#include "Runtime/Input/Sensors/MotionSensors.h"
#include "Runtime/Input/InputPlatformFacts.h"

namespace
{
LocationInfo s_Location;
HeadingInfo s_Heading;
int32_t s_LocationStatus = kLocationServiceStopped;
int32_t s_HeadingStatus = kLocationServiceStopped;

int32_t Orientation()
{
    // With correction off the answer is 0, which the correction functions pass through unchanged.
    return GetSensorOrientationCorrection() ? GetInputPlatformFacts().contentOrientation : 0;
}
}

LocationServiceDelegate& LocationServiceDelegate::Get()
{
    static LocationServiceDelegate delegate;
    return delegate;
}

void LocationServiceDelegate::didUpdateLocations(CLLocationManager*, const std::vector<CLLocation>& locations)
{
    // An empty delivery leaves both the reading and the status as they were.
    if (locations.empty())
        return;
    // The platform orders a batch from oldest to newest, so the last entry is the current one.
    const CLLocation& last = locations.back();
    s_LocationStatus = kLocationServiceRunning;
    s_Location.timestamp = last.timestamp;
    s_Location.latitude = static_cast<float>(last.coordinate.latitude);
    s_Location.longitude = static_cast<float>(last.coordinate.longitude);
    s_Location.altitude = static_cast<float>(last.altitude);
    s_Location.horizontalAccuracy = static_cast<float>(last.horizontalAccuracy);
    s_Location.verticalAccuracy = static_cast<float>(last.verticalAccuracy);
}

void LocationServiceDelegate::didUpdateHeading(CLLocationManager*, const CLHeading& heading)
{
    // Read once so that the raw vector and both headings are turned by the same orientation.
    const int32_t orientation = Orientation();
    s_HeadingStatus = kLocationServiceRunning;
    s_Heading.raw = CorrectVectorForOrientation(
        Vector3f(static_cast<float>(heading.x), static_cast<float>(heading.y), static_cast<float>(heading.z)), orientation);
    s_Heading.magneticHeading = CorrectHeadingForOrientation(static_cast<float>(heading.magneticHeading), orientation);
    s_Heading.trueHeading = CorrectHeadingForOrientation(static_cast<float>(heading.trueHeading), orientation);
    s_Heading.timestamp = heading.timestamp;
}

bool LocationServiceDelegate::shouldDisplayHeadingCalibration(CLLocationManager*)
{
    return false;
}

void LocationServiceDelegate::didFailWithError(CLLocationManager*, int)
{
    // The last readings stay in place, so callers must look at the status to tell that they are no
    // longer being updated.
    s_LocationStatus = kLocationServiceFailed;
    s_HeadingStatus = kLocationServiceFailed;
}

const LocationInfo& GetLastLocation() { return s_Location; }
const HeadingInfo& GetLastHeading() { return s_Heading; }
int32_t GetLocationStatus() { return s_LocationStatus; }
int32_t GetHeadingStatus() { return s_HeadingStatus; }

void ResetLocationState()
{
    s_Location = LocationInfo();
    s_Heading = HeadingInfo();
    s_LocationStatus = s_HeadingStatus = kLocationServiceStopped;
}

bool IsHeadingAvailable()
{
    return CLLocationManager::headingAvailable();
}
