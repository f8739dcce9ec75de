#pragma once
#include <vector>

struct CLLocationCoordinate2D
{
    double latitude = 0.0;
    double longitude = 0.0;
};

struct CLLocation
{
    CLLocationCoordinate2D coordinate;
    double altitude = 0.0;
    double horizontalAccuracy = 0.0;
    double verticalAccuracy = 0.0;
    double timestamp = 0.0;  // seconds since 1970
};

struct CLHeading
{
    double magneticHeading = 0.0;  // degrees
    double trueHeading = 0.0;
    double x = 0.0, y = 0.0, z = 0.0;  // raw magnetometer reading
    double timestamp = 0.0;            // seconds since 1970
};

class CLLocationManager;

// What a location manager tells its delegate.
class CLLocationManagerDelegate
{
public:
    virtual ~CLLocationManagerDelegate() = default;
    virtual void didUpdateLocations(CLLocationManager* manager, const std::vector<CLLocation>& locations) = 0;
    virtual void didUpdateHeading(CLLocationManager* manager, const CLHeading& heading) = 0;
    virtual bool shouldDisplayHeadingCalibration(CLLocationManager* manager) = 0;
    virtual void didFailWithError(CLLocationManager* manager, int error) = 0;
};

// The location service as one application sees it. Updates reach the
// delegate only while started; what they carry comes from CLLocationHardware.
// Main thread.
class CLLocationManager
{
public:
    CLLocationManager();
    ~CLLocationManager();
    CLLocationManager(const CLLocationManager&) = delete;
    CLLocationManager& operator=(const CLLocationManager&) = delete;

    // Not owned.
    void setDelegate(CLLocationManagerDelegate* delegate) { m_Delegate = delegate; }
    CLLocationManagerDelegate* delegate() const { return m_Delegate; }

    void startUpdatingLocation() { m_UpdatingLocation = true; }
    void stopUpdatingLocation() { m_UpdatingLocation = false; }
    void startUpdatingHeading() { m_UpdatingHeading = true; }
    void stopUpdatingHeading() { m_UpdatingHeading = false; }
    bool isUpdatingLocation() const { return m_UpdatingLocation; }
    bool isUpdatingHeading() const { return m_UpdatingHeading; }

    static bool headingAvailable();

private:
    friend class CLLocationHardware;

    CLLocationManagerDelegate* m_Delegate = nullptr;
    bool m_UpdatingLocation = false;
    bool m_UpdatingHeading = false;
};

// The simulated location hardware. Main thread.
class CLLocationHardware
{
public:
    // False by default: the device has no compass.
    static void SetHeadingAvailable(bool available);
    // To the delegates of managers that update locations.
    static void DeliverLocations(const std::vector<CLLocation>& locations);
    // To the delegates of managers that update headings; a delegate that asks
    // for the calibration display is told nothing else.
    static void DeliverHeading(const CLHeading& heading);
    // To the delegates of every started manager.
    static void DeliverFailure(int error);
};
