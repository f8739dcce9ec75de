/*
 * Checks the process-wide list of screens: the main screen that is present by default, external
 * screens that join and leave, and the list after a release. Connecting and disconnecting post
 * notifications, which the fixture records in order together with the screen each one is about.
 * Each test starts from a reset list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/Foundation/NSNotificationCenter.h"
#include "PlatformLayer/UIKit/UIScreen.h"

namespace
{
// Observes both screen notifications for the length of one test. The names and the objects are
// recorded in step, so equal indexes belong to the same notification.
class UIScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reset before the observers are added, so nothing posted by the reset can end up in the
        // recorded lists.
        UIScreen::resetScreens();
        NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
        for (const char* name : {UIScreenDidConnectNotification, UIScreenDidDisconnectNotification})
            m_Tokens.push_back(center.addObserver(name, [this](const NSNotification& note) {
                posted.push_back(note.name);
                objects.push_back(note.object);
            }));
    }
    void TearDown() override
    {
        // The handlers capture this fixture, so they must be removed before it is destroyed. Doing
        // it before the reset also keeps them from running during it.
        for (int32_t token : m_Tokens)
            NSNotificationCenter::defaultCenter().removeObserver(token);
        UIScreen::resetScreens();
    }

    std::vector<std::string> posted;
    std::vector<const void*> objects;

private:
    std::vector<int32_t> m_Tokens;
};

TEST_F(UIScreenTest, TheMainScreenIsALandscapePhoneScreenAtTwoPixelsAPoint)
{
    ASSERT_EQ(UIScreen::screens().size(), 1u);
    const UIScreen& main = *UIScreen::mainScreen();
    EXPECT_EQ(UIScreen::screens()[0].get(), &main);
    EXPECT_EQ(main.bounds().size.width, 568.0);
    EXPECT_EQ(main.bounds().size.height, 320.0);
    EXPECT_EQ(main.scale(), 2.0);
    EXPECT_TRUE(main.respondsToNativeScale());
    EXPECT_EQ(main.nativeScale(), 2.0);
    // The mode is in pixels and the bounds in points: 568 x 2 = 1136 and 320 x 2 = 640.
    EXPECT_EQ(main.preferredMode().size.width, 1136.0);
    EXPECT_EQ(main.preferredMode().size.height, 640.0);
}

TEST_F(UIScreenTest, ExternalScreensConnectAndDisconnectWithTheirNotifications)
{
    StrongRef<UIScreen> external = MakeObject<UIScreen>(CGRectMake(0, 0, 1920, 1080), 1.0);
    EXPECT_FALSE(external->respondsToNativeScale());
    UIScreen::connectScreen(external.get());
    // The second call finds the screen already in the list, so it neither adds it again nor posts.
    UIScreen::connectScreen(external.get());
    ASSERT_EQ(UIScreen::screens().size(), 2u);
    EXPECT_EQ(UIScreen::screens()[1].get(), external.get());
    EXPECT_EQ(posted, (std::vector<std::string>{UIScreenDidConnectNotification})) << "a connected screen connects once";

    // Asking to disconnect the main screen changes nothing and posts nothing, as the two recorded
    // names below confirm.
    UIScreen::disconnectScreen(UIScreen::mainScreen());
    EXPECT_EQ(UIScreen::screens().size(), 2u) << "the main screen stays";
    UIScreen::disconnectScreen(external.get());
    EXPECT_EQ(UIScreen::screens().size(), 1u);
    EXPECT_EQ(posted, (std::vector<std::string>{UIScreenDidConnectNotification, UIScreenDidDisconnectNotification}));
    EXPECT_EQ(objects, (std::vector<const void*>{external.get(), external.get()}));
}

TEST_F(UIScreenTest, ReleasedScreensComeBackAsANewMainScreen)
{
    StrongRef<UIScreen> external = MakeObject<UIScreen>(CGRectMake(0, 0, 100, 50), 3.0);
    UIScreen::connectScreen(external.get());
    // Empties the list without a disconnect notification; the single recorded one comes from
    // connectScreen. The next access finds one main screen with the default size again.
    UIScreen::releaseScreens();
    EXPECT_TRUE(posted.size() == 1u) << "no notification";
    ASSERT_EQ(UIScreen::screens().size(), 1u);
    EXPECT_EQ(UIScreen::mainScreen()->bounds().size.width, 568.0);
    external->setCurrentMode(UIScreenMode{CGSize{10, 10}});
    EXPECT_EQ(external->currentMode().size.width, 10.0);
    // The external screen lives on through the test's own reference. Its preferred mode still
    // comes from its size and scale, 100 x 3 = 300, whatever the current mode was set to.
    EXPECT_EQ(external->preferredMode().size.width, 300.0);
}
} // namespace
