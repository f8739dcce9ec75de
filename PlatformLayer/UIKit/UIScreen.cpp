/*
 * Keeps the process's list of screens and posts connect and disconnect notifications as it
 * changes. ScreenList() makes the main screen whenever the list is empty, so its callers find a
 * first entry, which stands for the main screen; Screens() gives the bare list. Sizes in points
 * times the scale give the mode's pixels.
 */
#include "PlatformLayer/UIKit/UIScreen.h"

#include <algorithm>

#include "PlatformLayer/Foundation/NSNotificationCenter.h"

namespace
{
// The headless main screen: a landscape phone screen at two pixels a point.
constexpr double kMainScreenWidthPoints = 568.0;
constexpr double kMainScreenHeightPoints = 320.0;
constexpr double kMainScreenScale = 2.0;

std::vector<StrongRef<UIScreen>>& Screens()
{
    static std::vector<StrongRef<UIScreen>> screens;
    return screens;
}

std::vector<StrongRef<UIScreen>>& ScreenList()
{
    std::vector<StrongRef<UIScreen>>& screens = Screens();
    if (screens.empty())
    {
        screens.push_back(MakeObject<UIScreen>(CGRectMake(0.0, 0.0, kMainScreenWidthPoints, kMainScreenHeightPoints), kMainScreenScale));
        screens.front()->setNativeScale(kMainScreenScale);
    }
    return screens;
}

void Post(const char* name, const UIScreen* screen)
{
    NSNotification notification;
    notification.name = name;
    notification.object = screen;
    NSNotificationCenter::defaultCenter().postNotification(notification);
}
} // namespace

UIScreen::UIScreen(const CGRect& bounds, double scale) : m_Bounds(bounds), m_Scale(scale)
{
    // 568 x 320 points at scale 2 give a mode of 1136 x 640 pixels.
    m_PreferredMode.size = CGSize{bounds.size.width * scale, bounds.size.height * scale};
    m_CurrentMode = m_PreferredMode;
}

void UIScreen::setBounds(const CGRect& bounds, double scale)
{
    m_Bounds = bounds;
    m_Scale = scale;
    m_PreferredMode.size = CGSize{bounds.size.width * scale, bounds.size.height * scale};
    // A mode picked with setCurrentMode is dropped here.
    m_CurrentMode = m_PreferredMode;
    // A screen that was never given a native scale keeps answering none.
    if (m_RespondsToNativeScale)
        m_NativeScale = scale;
}

const std::vector<StrongRef<UIScreen>>& UIScreen::screens()
{
    return ScreenList();
}

UIScreen* UIScreen::mainScreen()
{
    return ScreenList().front().get();
}

void UIScreen::connectScreen(UIScreen* screen)
{
    std::vector<StrongRef<UIScreen>>& list = ScreenList();
    // A screen already listed is neither added nor announced twice.
    if (screen == nullptr || std::find(list.begin(), list.end(), screen) != list.end())
        return;
    list.push_back(StrongRef<UIScreen>(screen));
    Post(UIScreenDidConnectNotification, screen);
}

void UIScreen::disconnectScreen(UIScreen* screen)
{
    std::vector<StrongRef<UIScreen>>& list = ScreenList();
    const auto found = std::find(list.begin(), list.end(), screen);
    if (found == list.end() || found == list.begin())
        return;
    // Observers still look at the screen while the notification is posted.
    StrongRef<UIScreen> keep = *found;
    // Erased before posting, so observers already find the list without it.
    list.erase(found);
    Post(UIScreenDidDisconnectNotification, screen);
}

void UIScreen::resetScreens()
{
    std::vector<StrongRef<UIScreen>>& list = ScreenList();
    // begin() + 1 is valid because ScreenList() never returns an empty list.
    list.erase(list.begin() + 1, list.end());
}

// Uses Screens(), since ScreenList() would make a new main screen just to drop it.
void UIScreen::releaseScreens()
{
    // Swapped out, so that the list's own storage goes too.
    std::vector<StrongRef<UIScreen>>().swap(Screens());
}
