/*
 * Checks motion and location input from simulated hardware up to the stored values. Accelerometer
 * samples arrive on a queue, gyroscope and device motion are read when UpdateMotionSamples runs,
 * and locations and headings are delivered to LocationServiceDelegate. Vectors, attitudes and
 * headings are turned by the content orientation before they are stored. Orientation,
 * accelerometer frequency and the gyroscope switch live in the shared platform facts, which the
 * tests set before starting the sensors.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/CoreMotion/CMMotionManager.h"
#include "Runtime/Input/Sensors/LocationService.h"
#include "Runtime/Input/Sensors/MotionSensors.h"
#include "Runtime/Input/InputPlatformFacts.h"

namespace
{
// Puts the platform facts, the sensors and the samples back after each test.
class SensorTest : public ::testing::Test
{
protected:
    SensorTest() : saved(GetInputPlatformFacts()) { CMMotionHardware::Reset(); }
    ~SensorTest() override
    {
        // Stopped before anything is cleared: stopping lets queued samples land, and one landing
        // later would undo ClearAcceleration.
        StopMotionSensors();
        CMMotionHardware::Reset();
        ClearAcceleration();
        ResetLocationState();
        // Samples outlive a test, so one more pass with the sensors stopped replaces what this one
        // left.
        UpdateMotionSamples();
        GetInputPlatformFacts() = saved;
    }

    void SetOrientation(int32_t orientation) { GetInputPlatformFacts().contentOrientation = orientation; }

    InputPlatformFacts saved;
};

void ExpectVector(const Vector3f& actual, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
    EXPECT_FLOAT_EQ(actual.z, z);
}

TEST_F(SensorTest, VectorsFollowEachContentOrientation)
{
    // Orientation 2 negates x and y, 3 turns (x, y) into (-y, x) and 4 into (y, -x); z never
    // changes. Values outside 1 to 4, here 0 and 5, leave the vector as it is.
    const struct
    {
        int32_t orientation;
        Vector3f expected;
    } cases[] = {
        {0, Vector3f(1, 2, 3)}, {1, Vector3f(1, 2, 3)}, {2, Vector3f(-1, -2, 3)}, {3, Vector3f(-2, 1, 3)}, {4, Vector3f(2, -1, 3)}, {5, Vector3f(1, 2, 3)},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.orientation);
        const Vector3f corrected = CorrectVectorForOrientation(Vector3f(1, 2, 3), test.orientation);
        ExpectVector(corrected, test.expected.x, test.expected.y, test.expected.z);
    }
    // A device in landscape that reports (0.5, 0, -0.8) reads (0, 0.5, -0.8).
    const Vector3f landscape = CorrectVectorForOrientation(Vector3f(0.5f, 0, -0.8f), 3);
    ExpectVector(landscape, 0, 0.5f, -0.8f);
}

TEST_F(SensorTest, AttitudesAreTurnedByTheOrientationsQuaternionOnTheRight)
{
    // The squares add up to 0.95, so a correction that normalised its result would fail here.
    const Quaternionf q(0.1f, 0.2f, 0.3f, 0.9f);
    const struct
    {
        int32_t orientation;
        Quaternionf c;
    } cases[] = {
        {1, Quaternionf(0, 0, 0, 1)},
        {2, Quaternionf(0, 0, 1, 0)},
        {3, Quaternionf(0, 0, 0.70710677f, -0.70710677f)},
        {4, Quaternionf(0, 0, -0.70710677f, -0.70710677f)},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.orientation);
        const Quaternionf& c = test.c;
        // The Hamilton product q * c written out.
        const Quaternionf expected(q.w * c.x + q.x * c.w + q.y * c.z - q.z * c.y, q.w * c.y + q.y * c.w + q.z * c.x - q.x * c.z,
                                   q.w * c.z + q.z * c.w + q.x * c.y - q.y * c.x, q.w * c.w - q.x * c.x - q.y * c.y - q.z * c.z);
        const Quaternionf corrected = CorrectAttitudeForOrientation(q, test.orientation);
        // Signs count as well: a quaternion and its negative are the same rotation, but they
        // differ component by component.
        EXPECT_FLOAT_EQ(corrected.x, expected.x);
        EXPECT_FLOAT_EQ(corrected.y, expected.y);
        EXPECT_FLOAT_EQ(corrected.z, expected.z);
        EXPECT_FLOAT_EQ(corrected.w, expected.w);
    }
}

TEST_F(SensorTest, HeadingsTurnWithTheOrientation)
{
    EXPECT_FLOAT_EQ(CorrectHeadingForOrientation(10, 1), 10);
    // Orientation 2 adds 180 degrees, 3 adds 90 and 4 adds 270.
    EXPECT_FLOAT_EQ(CorrectHeadingForOrientation(10, 2), 190);
    EXPECT_FLOAT_EQ(CorrectHeadingForOrientation(10, 3), 100);
    EXPECT_FLOAT_EQ(CorrectHeadingForOrientation(10, 4), 280);
    EXPECT_FLOAT_EQ(CorrectHeadingForOrientation(350, 1), 350);
}

TEST_F(SensorTest, AccelerometerSamplesArriveCorrectedOnTheQueueTheLaterOneWinning)
{
    SetOrientation(3);
    GetInputPlatformFacts().accelerometerFrequency = 60;
    StartMotionSensors();
    CMAccelerometerData first;
    // Corrected for orientation 3 this would read (0, 1, 0), so the vector expected below can only
    // come from the second sample.
    first.acceleration = CMAcceleration{1, 0, 0};
    CMAccelerometerData second;
    second.acceleration = CMAcceleration{0.5, 0, -0.8};
    CMMotionHardware::PushAccelerometerSample(first);
    CMMotionHardware::PushAccelerometerSample(second);
    // Without this wait the check could run before the queue has delivered either sample.
    StopMotionSensors();  // waits for the queued samples
    ExpectVector(GetLastAcceleration(), 0, 0.5f, -0.8f);
    ClearAcceleration();
    ExpectVector(GetLastAcceleration(), 0, 0, 0);
}

TEST_F(SensorTest, AnAccelerometerFrequencyOfZeroStartsNoUpdates)
{
    // Zero means off: the manager is not active after the start, and the pushed sample must not
    // reach the stored acceleration.
    GetInputPlatformFacts().accelerometerFrequency = 0;
    StartMotionSensors();
    CMAccelerometerData sample;
    sample.acceleration = CMAcceleration{1, 2, 3};
    CMMotionHardware::PushAccelerometerSample(sample);
    EXPECT_FALSE(GetMotionManager()->isAccelerometerActive());
    StopMotionSensors();
    ExpectVector(GetLastAcceleration(), 0, 0, 0);

    // Changed while the sensors are stopped; the next start turns 60 per second into an interval
    // of 1/60 second.
    GetInputPlatformFacts().accelerometerFrequency = 60;
    StartMotionSensors();
    EXPECT_TRUE(GetMotionManager()->isAccelerometerActive());
    EXPECT_DOUBLE_EQ(GetMotionManager()->accelerometerUpdateInterval(), 1.0 / 60.0);
}

TEST_F(SensorTest, GyroscopeAndDeviceMotionAreReadEachFrameOnlyWithTheFeatureOn)
{
    // Half a turn, so each vector below comes back with x and y negated and z kept.
    SetOrientation(2);
    CMGyroData gyro;
    gyro.rotationRate = CMRotationRate{1, 2, 3};
    CMMotionHardware::SetGyroSample(gyro);
    CMDeviceMotion motion;
    motion.gravity = CMAcceleration{0, -1, 0};
    motion.userAcceleration = CMAcceleration{0.1, 0.2, 0.3};
    motion.rotationRate = CMRotationRate{4, 5, 6};
    motion.attitude = CMQuaternion{0, 0, 0, 1};
    CMMotionHardware::SetDeviceMotionSample(motion);

    // The gyroscope switch has not been touched yet, so this half needs it to be off by default.
    // The samples set above must then be ignored.
    StartMotionSensors();
    UpdateMotionSamples();
    ExpectVector(GetMotionSamples().gravity, 0, 0, 0);
    EXPECT_EQ(GetMotionSamples().attitude.w, 1.0f);
    StopMotionSensors();

    // Switched on between a stop and a start, so the new start sees it.
    GetInputPlatformFacts().gyroscopeEnabled = true;
    StartMotionSensors();
    EXPECT_TRUE(IsGyroAvailable());
    UpdateMotionSamples();
    const MotionSamples& samples = GetMotionSamples();
    ExpectVector(samples.gyroscopeRotationRate, -1, -2, 3);
    ExpectVector(samples.gravity, 0, 1, 0);
    ExpectVector(samples.userAcceleration, -0.1f, -0.2f, 0.3f);
    ExpectVector(samples.rotationRate, -4, -5, 6);
    EXPECT_FLOAT_EQ(samples.attitude.z, 1.0f);  // identity turned half round about z
    EXPECT_FLOAT_EQ(samples.attitude.w, 0.0f);
}

TEST_F(SensorTest, MissingSensorsGiveZeroVectorsAndTheIdentityAttitude)
{
    // The switch is on and the sensors are started, so absent hardware is the one reason for the
    // empty results.
    CMMotionHardware::SetAvailable(false, false, false);
    GetInputPlatformFacts().gyroscopeEnabled = true;
    StartMotionSensors();
    EXPECT_FALSE(IsGyroAvailable());
    UpdateMotionSamples();
    ExpectVector(GetMotionSamples().rotationRate, 0, 0, 0);
    // The attitude falls back to the identity because an all-zero quaternion is no rotation.
    EXPECT_EQ(GetMotionSamples().attitude.w, 1.0f);
    CMAccelerometerData sample;
    sample.acceleration = CMAcceleration{1, 2, 3};
    CMMotionHardware::PushAccelerometerSample(sample);
    StopMotionSensors();
    ExpectVector(GetLastAcceleration(), 0, 0, 0);
}

TEST_F(SensorTest, TheLocationDelegateKeepsTheLastLocationAndCorrectedHeading)
{
    SetOrientation(2);
    CLLocationManager manager;
    // The delegate is one shared object and keeps its state after this manager is gone; the
    // fixture resets it.
    manager.setDelegate(&LocationServiceDelegate::Get());
    CLLocationHardware::DeliverLocations({CLLocation()});
    EXPECT_EQ(GetLocationStatus(), kLocationServiceStopped);  // not started: nothing arrives

    manager.startUpdatingLocation();
    manager.startUpdatingHeading();
    CLLocation near;
    near.coordinate = CLLocationCoordinate2D{60.1, 24.9};
    near.altitude = 12;
    near.timestamp = 1.5e9;
    CLLocation later = near;
    later.coordinate.latitude = 61.5;
    // Both arrive in one delivery and the last one is kept. They differ only in latitude, so 61.5
    // instead of 60.1 shows which it was.
    CLLocationHardware::DeliverLocations({near, later});
    EXPECT_EQ(GetLocationStatus(), kLocationServiceRunning);
    EXPECT_FLOAT_EQ(GetLastLocation().latitude, 61.5f);
    EXPECT_FLOAT_EQ(GetLastLocation().longitude, 24.9f);
    EXPECT_DOUBLE_EQ(GetLastLocation().timestamp, 1.5e9);

    CLHeading heading;
    heading.magneticHeading = 10;
    heading.trueHeading = 20;
    heading.x = 1;
    heading.y = 2;
    heading.z = 3;
    CLLocationHardware::DeliverHeading(heading);
    EXPECT_EQ(GetHeadingStatus(), kLocationServiceRunning);
    // Both headings gain 180 for orientation 2, 10 to 190 and 20 to 200, and the raw vector is
    // turned like a motion vector.
    EXPECT_FLOAT_EQ(GetLastHeading().magneticHeading, 190);
    EXPECT_FLOAT_EQ(GetLastHeading().trueHeading, 200);
    ExpectVector(GetLastHeading().raw, -1, -2, 3);

    // A single failure marks location and heading as failed, although both were running.
    CLLocationHardware::DeliverFailure(1);
    EXPECT_EQ(GetLocationStatus(), kLocationServiceFailed);
    EXPECT_EQ(GetHeadingStatus(), kLocationServiceFailed);
    EXPECT_FALSE(LocationServiceDelegate::Get().shouldDisplayHeadingCalibration(&manager));
}
}
