#pragma once
#include <functional>
#include <vector>

#include "PlatformLayer/Foundation/NSObject.h"

// A button: its press depth (0-1) and whether it counts as pressed.
struct GCControllerButtonInput
{
    float value = 0.0f;
    bool pressed = false;

    // Pressed whenever the depth is above 0.
    void setValue(float depth)
    {
        value = depth;
        pressed = depth > 0.0f;
    }
};

struct GCControllerAxisInput
{
    float value = 0.0f;  // -1 to 1
};

// A direction pad or thumbstick: two axes, y up, and the four directions as
// buttons.
struct GCControllerDirectionPad
{
    GCControllerAxisInput xAxis;
    GCControllerAxisInput yAxis;
    GCControllerButtonInput up;
    GCControllerButtonInput down;
    GCControllerButtonInput left;
    GCControllerButtonInput right;

    // Sets both axes and the direction buttons that follow from them.
    void setValues(float x, float y);
};

struct GCGamepad
{
    GCControllerDirectionPad dpad;
    GCControllerButtonInput buttonA, buttonB, buttonX, buttonY;
    GCControllerButtonInput leftShoulder, rightShoulder;
};

struct GCExtendedGamepad
{
    GCControllerDirectionPad dpad;
    GCControllerButtonInput buttonA, buttonB, buttonX, buttonY;
    GCControllerButtonInput leftShoulder, rightShoulder;
    GCControllerButtonInput leftTrigger, rightTrigger;
    GCControllerDirectionPad leftThumbstick, rightThumbstick;
};

struct GCVector3
{
    double x = 0.0, y = 0.0, z = 0.0;
};

struct GCQuaternion
{
    double x = 0.0, y = 0.0, z = 0.0, w = 1.0;
};

struct GCMotion
{
    GCVector3 gravity;
    GCVector3 userAcceleration;
    GCVector3 rotationRate;
    GCQuaternion attitude;
};

enum GCControllerProfile
{
    GCControllerProfileGamepad,   // the standard profile only
    GCControllerProfileExtended,  // with thumbsticks and triggers
};

// One connected controller. Main thread.
class GCController : public NSObject
{
public:
    using PausedHandler = std::function<void(GCController* controller)>;

    GCController(GCControllerProfile profile, bool hasMotion);

    // The currently connected controllers, in connection order.
    static const std::vector<StrongRef<GCController>>& controllers();

    const PausedHandler& controllerPausedHandler() const { return m_PausedHandler; }
    void setControllerPausedHandler(PausedHandler handler) { m_PausedHandler = std::move(handler); }

    // Null where the controller has another profile.
    GCExtendedGamepad* extendedGamepad() { return m_Profile == GCControllerProfileExtended ? &m_Extended : nullptr; }
    GCGamepad* gamepad() { return m_Profile == GCControllerProfileGamepad ? &m_Gamepad : nullptr; }
    GCMotion* motion() { return m_HasMotion ? &m_Motion : nullptr; }

private:
    GCControllerProfile m_Profile;
    bool m_HasMotion;
    PausedHandler m_PausedHandler;
    GCGamepad m_Gamepad;
    GCExtendedGamepad m_Extended;
    GCMotion m_Motion;
};

// The framework as code loads it at run time: the bundle at its path and the
// class by name. Null when the framework is missing, the path or name is not
// the framework's, or the class does not answer the controller list.
struct GCControllerClass
{
    const std::vector<StrongRef<GCController>>& (*controllers)();
};
const GCControllerClass* LoadGameControllerClass(const char* bundlePath, const char* className);
constexpr const char* kGameControllerFrameworkPath = "/System/Library/Frameworks/GameController.framework";

// The simulated controllers. Main thread.
class GCControllerHardware
{
public:
    // Joins the list; the list holds it.
    static GCController* Connect(GCControllerProfile profile, bool hasMotion = false);
    static void Disconnect(GCController* controller);
    // Runs the controller's pause handler, when it has one.
    static void PressPause(GCController* controller);
    // Present by default.
    static void SetFrameworkPresent(bool present);
    // No controllers, framework present.
    static void Reset();
};
