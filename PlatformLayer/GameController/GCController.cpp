/*
 * Models connected game controllers in memory, with GCControllerHardware playing the part of the
 * devices. Connect and Disconnect edit one shared list, which GCController::controllers and the
 * class table from LoadGameControllerClass both expose. That list and the framework flag are
 * process-wide and have no lock; Reset restores both to their initial state.
 */
#include "PlatformLayer/GameController/GCController.h"

#include <algorithm>
#include <cstring>

namespace
{
bool s_FrameworkPresent = true;

std::vector<StrongRef<GCController>>& ConnectedControllers()
{
    static std::vector<StrongRef<GCController>> controllers;
    return controllers;
}

const std::vector<StrongRef<GCController>>& ControllerList()
{
    return ConnectedControllers();
}

constexpr GCControllerClass kControllerClass = {&ControllerList};

// Splits a signed axis into two buttons: x = -0.5 sets left to 0.5 and right to 0.
void SetButtonFromAxis(GCControllerButtonInput& button, float amount)
{
    button.setValue(amount > 0.0f ? amount : 0.0f);
}
}

void GCControllerDirectionPad::setValues(float x, float y)
{
    xAxis.value = x;
    yAxis.value = y;
    SetButtonFromAxis(right, x);
    SetButtonFromAxis(left, -x);
    SetButtonFromAxis(up, y);
    SetButtonFromAxis(down, -y);
}

GCController::GCController(GCControllerProfile profile, bool hasMotion) : m_Profile(profile), m_HasMotion(hasMotion)
{
}

const std::vector<StrongRef<GCController>>& GCController::controllers()
{
    return ConnectedControllers();
}

const GCControllerClass* LoadGameControllerClass(const char* bundlePath, const char* className)
{
    if (!s_FrameworkPresent || bundlePath == nullptr || className == nullptr)
        return nullptr;
    // Both names must match exactly. The table has static lifetime, so callers never free it.
    if (std::strcmp(bundlePath, kGameControllerFrameworkPath) != 0 || std::strcmp(className, "GCController") != 0)
        return nullptr;
    return &kControllerClass;
}

GCController* GCControllerHardware::Connect(GCControllerProfile profile, bool hasMotion)
{
    ConnectedControllers().push_back(MakeObject<GCController>(profile, hasMotion));
    // The list holds the reference; the caller gets a borrowed pointer.
    return ConnectedControllers().back().get();
}

void GCControllerHardware::Disconnect(GCController* controller)
{
    std::vector<StrongRef<GCController>>& list = ConnectedControllers();
    // A controller that is not in the list changes nothing.
    list.erase(std::remove_if(list.begin(), list.end(), [controller](const StrongRef<GCController>& entry) { return entry.get() == controller; }), list.end());
}

void GCControllerHardware::PressPause(GCController* controller)
{
    if (controller == nullptr || !controller->controllerPausedHandler())
        return;
    // The handler may disconnect its own controller or replace itself, so a reference and a copy
    // of the handler are held until the call returns.
    StrongRef<GCController> keep(controller);
    const GCController::PausedHandler handler = controller->controllerPausedHandler();
    handler(controller);
}

void GCControllerHardware::SetFrameworkPresent(bool present)
{
    s_FrameworkPresent = present;
}

void GCControllerHardware::Reset()
{
    ConnectedControllers().clear();
    s_FrameworkPresent = true;
}
