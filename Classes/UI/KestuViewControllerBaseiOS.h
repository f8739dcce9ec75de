#pragma once
#include <cstdint>

#include "PlatformLayer/UIKit/UIViewController.h"

// The root view controllers of the rendering view: they keep the status
// bar as the application's property list asks, hand platform rotations to
// the application controller (through the transition handler on systems
// from 8.0 on, the will/did pair before) and post the view notifications
// listeners observe. Main thread.
class KestuViewControllerBase : public UIViewController
{
public:
    KestuViewControllerBase();

    bool shouldAutorotate() const override { return true; }
    // "UIStatusBarHidden"; hidden when the key is absent.
    bool prefersStatusBarHidden() const override;
    // 1 (light content) when "UIStatusBarStyle" is "UIStatusBarStyleLightContent", else 0.
    int32_t preferredStatusBarStyle() const override;

    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void viewWillTransitionToSize(const CGSize& size, UIViewControllerTransitionCoordinator* coordinator) override;
    void willRotateToInterfaceOrientation(int32_t orientation, double duration) override;
    void didRotateFromInterfaceOrientation(int32_t orientation) override;
};

// Follows the enabled orientations; only while the engine autorotates.
class KestuDefaultViewController : public KestuViewControllerBase
{
public:
    uint32_t supportedInterfaceOrientations() const override;
};

// One fixed interface orientation each: appearing sets the application's
// orientation to it.
class KestuPortraitOnlyViewController : public KestuViewControllerBase
{
public:
    KestuPortraitOnlyViewController() { setInterfaceOrientation(1); }
    uint32_t supportedInterfaceOrientations() const override { return 1u << 1; }
    void viewWillAppear(bool animated) override;
};

class KestuPortraitUpsideDownOnlyViewController : public KestuViewControllerBase
{
public:
    KestuPortraitUpsideDownOnlyViewController() { setInterfaceOrientation(2); }
    uint32_t supportedInterfaceOrientations() const override { return 1u << 2; }
    void viewWillAppear(bool animated) override;
};

// The platform's landscape left is the engine's landscape right (4).
class KestuLandscapeLeftOnlyViewController : public KestuViewControllerBase
{
public:
    KestuLandscapeLeftOnlyViewController() { setInterfaceOrientation(4); }
    uint32_t supportedInterfaceOrientations() const override { return 1u << 4; }
    void viewWillAppear(bool animated) override;
};

class KestuLandscapeRightOnlyViewController : public KestuViewControllerBase
{
public:
    KestuLandscapeRightOnlyViewController() { setInterfaceOrientation(3); }
    uint32_t supportedInterfaceOrientations() const override { return 1u << 3; }
    void viewWillAppear(bool animated) override;
};
