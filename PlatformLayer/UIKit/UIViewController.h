#pragma once

// View-controller services the engine asks for. Headless: a request to
// re-evaluate the interface rotation is counted; the views turn themselves
// when the shell next lays them out. Main thread.
class UIViewController
{
public:
    // Asks the platform to re-check the allowed orientations now.
    static void attemptRotationToDeviceOrientation();
    static int rotationAttemptCount();
};
