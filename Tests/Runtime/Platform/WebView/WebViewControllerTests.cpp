/*
 * Drives a web view controller in a 320 by 480 window and checks its views, the status bar and the
 * engine's pause state as pages are loaded and closed. Setup leaves the status bar hidden and the
 * engine paused, so that showing the bar on load and running the engine on close are visible
 * changes. A callback records pause changes in a list that the cases share and that is cleared
 * before each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/UIKit/Input/UIWindow.h"
#include "PlatformLayer/UIKit/UIApplication.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Platform/WebView/WebViewController.h"
#include "Runtime/PlayerLoop/PlayerPause.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
std::vector<bool>& PauseCalls()
{
    static std::vector<bool> calls;
    return calls;
}
void RecordPause(bool paused) { PauseCalls().push_back(paused); }

// A key window and build settings (pause changes take effect); the engine
// starts each case paused for the application, as the page's opener leaves it.
class WebViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = MakeObject<UIWindow>(CGRectMake(0, 0, 320, 480));
        window->makeKeyAndVisible();
        settings = NewTestObject<BuildSettings>();
        SetGameManager(kManagerSlotBuildSettings, settings);
        // Paused before the recorder is registered, so the list holds only what the case itself
        // causes.
        SetPlayerPause(kPlayerPausedByApplication, false);
        GlobalCallbacks::Get().playerPauseChanged.Register(&RecordPause);
        PauseCalls().clear();
        UIApplication::sharedApplication().setStatusBarHidden(true);
        controller = MakeObject<WebViewController>();
    }
    void TearDown() override
    {
        // The failing-load setting is static and would otherwise carry over into the next case's
        // loads.
        UIWebView::setFailingLoadsForTesting(nullptr);
        controller.reset();
        // Unregistered before the engine is set running again, so this clean-up change is not
        // recorded. The build settings leave their slot only after that change, which needs them
        // to take effect.
        GlobalCallbacks::Get().playerPauseChanged.Unregister(&RecordPause);
        SetPlayerPause(kPlayerRunning, false);
        SetGameManager(kManagerSlotBuildSettings, nullptr);
        Object::DestroyObjectImmediately(settings);
        window.reset();
    }

    // Goes through the button's touch event, so the cases also prove that the button is wired to
    // the controller.
    void Close() { controller->closeButton()->sendActionsForControlEvents(UIButton::kControlEventTouchUpInside); }

    StrongRef<UIWindow> window;
    BuildSettings* settings = nullptr;
    StrongRef<WebViewController> controller;
};

TEST_F(WebViewTest, TheControllerMakesAWhitePageAboveARoundedCloseButton)
{
    UIWebView* page = controller->webView();
    // The page starts 16 below the top and is 432 high, so it ends at 448, where the button
    // begins; the button's 32 fill the window to 480.
    EXPECT_EQ(page->frame(), CGRectMake(0, 16, 320, 432));
    EXPECT_EQ(page->backgroundColor(), UIColor::whiteColor());
    EXPECT_TRUE(page->scalesPageToFit());
    EXPECT_EQ(page->delegate(), controller.get());
    UIButton* button = controller->closeButton();
    EXPECT_EQ(button->buttonType(), UIButton::kButtonTypeRoundedRect);
    EXPECT_EQ(button->frame(), CGRectMake(0, 448, 320, 32));
    EXPECT_EQ(button->titleForState(UIButton::kControlStateNormal), "Close");
    EXPECT_EQ(button->backgroundColor(), UIColor::clearColor());
    EXPECT_EQ(window->subviews().size(), 0u);  // made, not shown
}

TEST_F(WebViewTest, LoadRecordsTheURLShowsTheStatusBarAndAddsTheTwoViews)
{
    controller->load("https://example.invalid/news");
    EXPECT_EQ(controller->webView()->requestURL(), "https://example.invalid/news");
    EXPECT_FALSE(UIApplication::sharedApplication().isStatusBarHidden());
    ASSERT_EQ(window->subviews().size(), 2u);
    EXPECT_EQ(window->subviews()[0].get(), controller->webView());
    EXPECT_EQ(window->subviews()[1].get(), controller->closeButton());
}

TEST_F(WebViewTest, AFailingLoadShowsTheErrorTextAsTextInTheErrorPage)
{
    UIWebView::setFailingLoadsForTesting(MakeError("The host <b>news</b> & \"friends\" can't be found."));
    controller->load("https://example.invalid/");
    EXPECT_EQ(controller->webView()->requestURL(), "");
    // The markup characters and both kinds of quote in the message are escaped, so the bold tags
    // show as text. The ampersands that escaping itself adds are not escaped a second time.
    EXPECT_EQ(controller->webView()->htmlString(),
              "<html><center><font size=+5 color='red'>An error occurred:<br>"
              "The host &lt;b&gt;news&lt;/b&gt; &amp; &quot;friends&quot; can&#39;t be found."
              "</font></center></html>");
    // Two loads are counted: the one that failed, then the error page.
    EXPECT_EQ(controller->webView()->loadCount(), 2);
    Close();
    EXPECT_EQ(window->subviews().size(), 0u);
}

TEST_F(WebViewTest, ClosingRemovesTheViewsHidesTheStatusBarAndRunsTheEngine)
{
    controller->load("https://example.invalid/");
    Close();
    EXPECT_EQ(window->subviews().size(), 0u);
    EXPECT_EQ(controller->webView()->superview(), nullptr);
    EXPECT_TRUE(UIApplication::sharedApplication().isStatusBarHidden());
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
    EXPECT_EQ(PauseCalls(), std::vector<bool>({false}));
}

TEST_F(WebViewTest, ClosingTwiceRemovesNothingMoreAndSetsTheRunningStateAgain)
{
    // This reference keeps the view alive whatever the window does with it, so the pointer
    // comparison below stays valid.
    const StrongRef<UIView> keep = MakeObject<UIView>(CGRectMake(0, 0, 10, 10));
    UIView* other = keep.get();
    window->addSubview(other);
    controller->load("https://example.invalid/");
    Close();
    // Pausing again lets the second closing prove that it sets the running state even with no
    // views left to remove. The pause itself adds no entry to the expected list: its two false
    // values come from the two closings.
    SetPlayerPause(kPlayerPausedByApplication, false);
    Close();
    ASSERT_EQ(window->subviews().size(), 1u);
    EXPECT_EQ(window->subviews()[0].get(), other);
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
    EXPECT_EQ(PauseCalls(), std::vector<bool>({false, false}));
}

TEST_F(WebViewTest, TheControllerShowsAnotherPageAfterClosing)
{
    controller->load("https://example.invalid/first");
    Close();
    controller->load("https://example.invalid/second");
    EXPECT_EQ(controller->webView()->requestURL(), "https://example.invalid/second");
    EXPECT_EQ(window->subviews().size(), 2u);
}
}
