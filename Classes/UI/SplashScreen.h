#pragma once
#include <cstdint>
#include <string>

#include "PlatformLayer/UIKit/Input/UIImageView.h"
#include "PlatformLayer/UIKit/UIViewController.h"

class UIWindow;

// The launch picture shown from the window's creation until the game view
// replaces it: the launch-screen nib of the device family, or a launch
// image from the bundle, turned to the interface orientation. While it is
// up, its view reports its size and orientation to the screen manager.
// Main thread.

// What the splash decided for the device when it was made.
struct SplashScreenState
{
    // The orientations the application supports (its property list).
    bool portrait = false;
    bool portraitUpsideDown = false;
    bool landscapeRight = false;
    bool landscapeLeft = false;
    int32_t idiom = 0;  // 0 phone, 1 pad
    // Follows the interface orientation: every non-phone, and phones with a
    // side of 736 points.
    bool isOrientable = false;
    bool usesLaunchScreenNib = false;
    // Where a splash that does not follow the interface is drawn.
    int32_t splashOrientation = 1;
};
const SplashScreenState& GetSplashScreenState();

// The nib of the idiom: "LaunchScreen-iPad", "LaunchScreen-iPhone", or null.
const char* LaunchScreenNibName(int32_t idiom);
// The asset catalogue's image name for the screen's size in points.
std::string LaunchImageCatalogName(int32_t idiom, double width, double height);
// The launch image file name (without ".png") for the orientation.
std::string LaunchImageFileName(const SplashScreenState& state, int32_t orientation, double scale, double width, double height);
// The supported-orientation mask of the flags (bit 1 << orientation).
uint32_t SplashOrientationMask(const SplashScreenState& state);

class SplashScreen : public UIView
{
public:
    explicit SplashScreen(const CGRect& frame) : UIView(frame) {}

    // Reports the size and orientation, then shows the nib or the launch image for it.
    void updateOrientation(int32_t orientation);
    void layoutSubviews() override;
    void FreeSubviews();

    UIImageView* imageView() const { return m_ImageView.get(); }
    UIView* xibView() const { return m_XibView.get(); }
    // The names the last launch-image lookup tried (empty when the nib was used).
    const std::string& catalogName() const { return m_CatalogName; }
    const std::string& fileName() const { return m_FileName; }

    // The splash view shown now, or null.
    static SplashScreen* Instance();

private:
    StrongRef<UIImageView> m_ImageView;
    StrongRef<UIView> m_XibView;
    std::string m_CatalogName;
    std::string m_FileName;
};

class SplashScreenController : public UIViewController
{
public:
    SplashScreenController();

    void create(UIWindow* window);
    bool shouldAutorotate() const override { return true; }
    uint32_t supportedInterfaceOrientations() const override;

    void willRotateToInterfaceOrientation(int32_t orientation, double duration) override;
    void didRotateFromInterfaceOrientation(int32_t orientation) override;
    void viewWillTransitionToSize(const CGSize& size, UIViewControllerTransitionCoordinator* coordinator) override;

    static SplashScreenController* Instance();
};

// A new controller (in place of any earlier one) that shows the splash on the window.
void ShowSplashScreen(UIWindow* window);
void HideSplashScreen();
