/*
 * Checks how the launch splash picks its image, nib and orientations, and then the splash as it is
 * shown and hidden. The first group calls the naming and mask functions directly with a hand-made
 * state, so it needs neither a bundle nor a window. The second group uses a fixture with a bundle
 * in a temporary folder and a window on the main screen: a test writes Info.plist, calls
 * ShowSplashScreen, and reads the outcome from the shared state, the splash and its controller.
 * Those are reached through process-wide accessors, so the fixture resets shared state around each
 * test, and screen size and property list must be in place before the splash is shown.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/Kestu/BundleInformation.h"
#include "Classes/KestuAppController.h"
#include "Classes/UI/SplashScreen.h"
#include "PlatformLayer/Foundation/NSBundle.h"
#include "PlatformLayer/UIKit/Input/UIWindow.h"
#include "PlatformLayer/UIKit/UIDevice.h"
#include "PlatformLayer/UIKit/UIImage.h"
#include "PlatformLayer/UIKit/UIScreen.h"
#include "Runtime/Settings/ScreenManagerIPhone.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// Both landscape sides take the same value, and upside-down portrait keeps its default. The idiom
// is not set here, so the pad test sets it to 1 itself.
SplashScreenState Phone(bool portrait, bool landscape)
{
    SplashScreenState state;
    state.portrait = portrait;
    state.landscapeRight = state.landscapeLeft = landscape;
    return state;
}

TEST(SplashNames, PhoneLaunchImagesFollowTheScreenHeight)
{
    SplashScreenState state = Phone(true, false);
    EXPECT_EQ(LaunchImageFileName(state, 1, 2.0, 375, 667), "LaunchImage-800-667h@2x");
    EXPECT_EQ(LaunchImageFileName(state, 1, 3.0, 375, 667), "LaunchImage-800-667h@2x") << "no three-times image at 667";
    // At 480 points the name carries no height, and the scale alone tells the files apart: 2.0
    // adds "@2x" and 1.0 adds nothing.
    EXPECT_EQ(LaunchImageFileName(state, 1, 2.0, 320, 480), "LaunchImage-700@2x");
    EXPECT_EQ(LaunchImageFileName(state, 1, 1.0, 320, 480), "LaunchImage-700");
    // The longer side decides the name, whichever way round the size is given: 568 by 320 still
    // yields "568h".
    EXPECT_EQ(LaunchImageFileName(state, 1, 2.0, 568, 320), "LaunchImage-700-568h@2x");

    // An orientable splash has its orientation in the name: orientation 1 puts "-Portrait" between
    // "800" and "736h".
    state.isOrientable = true;
    EXPECT_EQ(LaunchImageFileName(state, 1, 3.0, 414, 736), "LaunchImage-800-Portrait-736h@3x");

    EXPECT_EQ(LaunchImageCatalogName(0, 375, 667), "LaunchImage~667h");
    EXPECT_EQ(LaunchImageCatalogName(0, 568, 320), "LaunchImage~568h");
    EXPECT_EQ(LaunchImageCatalogName(0, 414, 736), "LaunchImage~736h");
    EXPECT_EQ(LaunchImageCatalogName(0, 320, 480), "LaunchImage");
    EXPECT_STREQ(LaunchScreenNibName(0), "LaunchScreen-iPhone");
    EXPECT_STREQ(LaunchScreenNibName(1), "LaunchScreen-iPad");
    // An idiom without a nib gives null rather than an empty string, so a caller has to test the
    // pointer before using it as text.
    EXPECT_EQ(LaunchScreenNibName(5), nullptr);
}

TEST(SplashNames, PadLaunchImagesNameTheirOrientation)
{
    SplashScreenState state = Phone(false, true);
    state.idiom = 1;
    state.isOrientable = true;
    EXPECT_EQ(LaunchImageCatalogName(1, 1024, 768), "LaunchImage~iPad");
    EXPECT_EQ(LaunchImageFileName(state, 3, 2.0, 1024, 768), "LaunchImage-700-Landscape@2x~ipad");
    // Orientation 1 is portrait, but the state does not support it, so the name falls back to the
    // supported landscape.
    EXPECT_EQ(LaunchImageFileName(state, 1, 2.0, 1024, 768), "LaunchImage-700-Landscape@2x~ipad") << "only landscape is supported";
    state.portrait = true;
    // With portrait supported, the same orientation 1 now gives "-Portrait". Scale 1.0 drops
    // "@2x", while "~ipad" stays at the end.
    EXPECT_EQ(LaunchImageFileName(state, 1, 1.0, 768, 1024), "LaunchImage-700-Portrait~ipad");
}

TEST(SplashNames, TheMaskHasABitPerSupportedOrientation)
{
    SplashScreenState state;
    state.portrait = true;
    // The bit's position is the orientation's number: portrait is 1 << 1 = 2, upside down adds 1
    // << 2 = 4 to make 6, and landscape left adds 1 << 4 = 16 to make 22.
    EXPECT_EQ(SplashOrientationMask(state), 2u);
    state.portraitUpsideDown = true;
    EXPECT_EQ(SplashOrientationMask(state), 6u);
    state.landscapeLeft = true;
    EXPECT_EQ(SplashOrientationMask(state), 22u);
}

// The splash made for the headless main screen and a bundle the test fills.
class SplashShown : public ::testing::Test
{
protected:
    // The screens are reset before the window is made, because the window takes its size from the
    // main screen. The bundle starts without a property list; each test adds what it needs.
    void SetUp() override
    {
        GetSharedScreenState() = SharedScreenState();
        UIScreen::resetScreens();
        bundle = std::make_unique<NSBundle>(folder.Path());
        SetMainBundle(bundle.get());
        window = MakeObject<UIWindow>(UIScreen::mainScreen()->bounds());
    }

    // The splash is hidden first, while the window and bundle it was shown with still exist. The
    // main bundle is set to null before the bundle is destroyed, so the global pointer is not left
    // on a freed object.
    void TearDown() override
    {
        HideSplashScreen();
        window.reset();
        UIDevice::currentDevice().setUserInterfaceIdiom(0);
        UIScreen::resetScreens();
        SetMainBundle(nullptr);
        bundle.reset();
        GetSharedScreenState() = SharedScreenState();
    }

    // The entries go into the dictionary as raw XML, so a caller passes whole key and value
    // elements. A second call with the same bundle needs releaseInfoDictionary to take effect.
    void WriteInfo(const std::string& entries)
    {
        TemporaryFolder::WriteFile(folder.Join("Info.plist"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" +
                                                                  entries + "</dict>\n</plist>\n");
    }

    static std::string Orientations(std::initializer_list<const char*> names)
    {
        std::string text = "<key>UISupportedInterfaceOrientations</key><array>";
        for (const char* name : names)
            text += std::string("<string>") + name + "</string>";
        return text + "</array>\n";
    }

    // Declared first and therefore destroyed last, so the files outlive the bundle that reads
    // them.
    TemporaryFolder folder;
    std::unique_ptr<NSBundle> bundle;
    StrongRef<UIWindow> window;
};

TEST_F(SplashShown, ALandscapeLeftPhoneWithItsLaunchNibTurnsTheSplashAndLoadsTheNibOnce)
{
    WriteInfo("<key>UILaunchStoryboardName</key><string>LaunchScreen-iPhone</string>\n" +
              Orientations({"UIInterfaceOrientationLandscapeLeft"}));
    // The property list only names the nib; the file itself is put in the bundle as well, before
    // the splash looks for it.
    TemporaryFolder::WriteFile(folder.Join("LaunchScreen-iPhone.nib"), "nib");
    ShowSplashScreen(window.get());

    const SplashScreenState& state = GetSplashScreenState();
    EXPECT_TRUE(state.usesLaunchScreenNib);
    EXPECT_FALSE(state.isOrientable);
    // Landscape left is the one orientation listed, so the splash takes its number, 4, and the
    // controller's mask is 1 << 4 = 16.
    EXPECT_EQ(state.splashOrientation, 4);
    EXPECT_EQ(SplashScreenController::Instance()->supportedInterfaceOrientations(), 16u);
    SplashScreen* splash = SplashScreen::Instance();
    ASSERT_NE(splash, nullptr);
    UIView* nib = splash->xibView();
    ASSERT_NE(nib, nullptr);
    // The nib takes the place of the launch image, so no image view exists beside it.
    EXPECT_EQ(splash->imageView(), nullptr);
    // Going through all four orientations must reuse the loaded view: the pointer stays the same
    // and the splash still has one subview.
    for (int32_t orientation = 1; orientation <= 4; ++orientation)
        splash->updateOrientation(orientation);
    EXPECT_EQ(splash->xibView(), nib) << "loaded once";
    EXPECT_EQ(splash->subviews().size(), 1u);
    EXPECT_EQ(window->rootViewController(), SplashScreenController::Instance());
}

TEST_F(SplashShown, APhoneThatIsNot736PointsShowsAPortraitOnlySplash)
{
    WriteInfo(Orientations({"UIInterfaceOrientationPortrait", "UIInterfaceOrientationLandscapeLeft", "UIInterfaceOrientationLandscapeRight"}));
    ShowSplashScreen(window.get());
    const SplashScreenState& state = GetSplashScreenState();
    EXPECT_FALSE(state.isOrientable);
    EXPECT_FALSE(state.usesLaunchScreenNib);
    // Landscape is listed in the property list, yet it is cleared from the state because this
    // phone's splash is not orientable and portrait is available. That leaves the mask at 1 << 1 =
    // 2.
    EXPECT_FALSE(state.landscapeLeft);
    EXPECT_FALSE(state.landscapeRight);
    EXPECT_EQ(state.splashOrientation, 1);
    EXPECT_EQ(SplashScreenController::Instance()->supportedInterfaceOrientations(), 2u);
    // No catalogue image: the bundle file for the 568-point screen is looked for.
    SplashScreen* splash = SplashScreen::Instance();
    EXPECT_EQ(splash->catalogName(), "LaunchImage~568h");
    EXPECT_EQ(splash->fileName(), "LaunchImage-700-568h@2x");
    // The image view is made even when no file is found, so a missing picture shows as a null
    // image and not as a null view.
    ASSERT_NE(splash->imageView(), nullptr);
    EXPECT_EQ(splash->imageView()->image(), nullptr);

    HideSplashScreen();
    WriteInfo(Orientations({"UIInterfaceOrientationPortrait", "UIInterfaceOrientationPortraitUpsideDown",
                            "UIInterfaceOrientationLandscapeLeft"}));
    // The first show has already read the property list. Dropping the cached dictionary makes the
    // second show read the rewritten file.
    bundle->releaseInfoDictionary();
    ShowSplashScreen(window.get());
    // Both portrait ways are kept, 2 + 4 = 6, and landscape left is dropped again.
    EXPECT_EQ(SplashScreenController::Instance()->supportedInterfaceOrientations(), 6u);
}

TEST_F(SplashShown, A736PointPhoneFollowsTheInterface)
{
    // The height of 736 points is what makes the splash orientable here, even though portrait is
    // the one orientation listed.
    UIScreen::mainScreen()->setBounds(CGRectMake(0, 0, 414, 736), 3.0);
    WriteInfo(Orientations({"UIInterfaceOrientationPortrait"}));
    ShowSplashScreen(window.get());
    EXPECT_TRUE(GetSplashScreenState().isOrientable);
    EXPECT_EQ(SplashScreen::Instance()->fileName(), "LaunchImage-800-Portrait-736h@3x");
    EXPECT_NE(SplashScreen::Instance()->autoresizingMask() & UIView::kFlexibleWidth, 0u);
}

TEST_F(SplashShown, ABundleImageIsShown)
{
    UIScreen::mainScreen()->setBounds(CGRectMake(0, 0, 320, 480), 1.0);
    WriteInfo(Orientations({"UIInterfaceOrientationPortrait"}));
    // Two by three pixels of four bytes each. The sides differ so that a swapped width and height
    // would be noticed, and at scale 1.0 the size in points equals the size in pixels.
    const uint8_t pixels[2 * 3 * 4] = {};
    UIImageRef picture = UIImage::imageWithRGBAPixels(2, 3, pixels);
    ASSERT_NE(picture, nullptr);
    TemporaryFolder::WriteFile(folder.Join("LaunchImage-700.png"), picture->pngData());
    ShowSplashScreen(window.get());
    SplashScreen* splash = SplashScreen::Instance();
    EXPECT_EQ(splash->fileName(), "LaunchImage-700");
    ASSERT_NE(splash->imageView(), nullptr);
    ASSERT_NE(splash->imageView()->image(), nullptr);
    EXPECT_EQ(splash->imageView()->image()->size().width, 2.0);
    EXPECT_EQ(splash->imageView()->image()->size().height, 3.0);
}

TEST_F(SplashShown, HidingWithoutASplashOnlyLetsTheControllerGo)
{
    HideSplashScreen();
    EXPECT_EQ(SplashScreen::Instance(), nullptr);
    EXPECT_EQ(SplashScreenController::Instance(), nullptr);
    ShowSplashScreen(window.get());
    ASSERT_NE(SplashScreen::Instance(), nullptr);
    // This reference keeps the splash alive after it is hidden, so that its superview and image
    // view can still be read below.
    StrongRef<SplashScreen> splash(SplashScreen::Instance());
    HideSplashScreen();
    EXPECT_EQ(SplashScreenController::Instance(), nullptr);
    EXPECT_EQ(splash->superview(), nullptr);
    EXPECT_EQ(splash->imageView(), nullptr);
}
} // namespace
