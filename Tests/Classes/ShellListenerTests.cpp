/*
 * Checks how the shell passes notifications and render events to plugin listeners, how it reports
 * an uncaught exception, and how its file and folder functions answer. A listener says through
 * respondsTo which methods it wants, and registration observes the notification center for those
 * alone. Render events go from free functions to the controller's delegate, which may be an array
 * that hands them on to its elements. The center and the controller's role as application delegate
 * are process-wide, so each test unregisters what it registered.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "Classes/Kestu/DisplayManager.h"
#include "Classes/Kestu/ShellPlatformFunctions.h"
#include "Classes/Kestu/UncaughtExceptionHandler.h"
#include "Classes/KestuAppController.h"
#include "Classes/PluginBase/LifeCycleListener.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "PlatformLayer/Foundation/NSNotificationCenter.h"
#include "Runtime/GfxDevice/KestuDisplaySurface.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// Each name is used twice, once to count its observers and once to post it, so a wrong
// registration shows up in either check.
const char* const kViewNotifications[] = {
    kKestuViewWillLayoutSubviews, kKestuViewDidLayoutSubviews, kKestuViewWillDisappear, kKestuViewDidDisappear,
    kKestuViewWillAppear,         kKestuViewDidAppear,         kKestuInterfaceWillChangeOrientation, kKestuInterfaceDidChangeOrientation,
};
// The order matters: the listener test posts the names in this sequence and compares the recorded
// names in the same one.
const char* const kAppNotifications[] = {
    UIApplicationDidFinishLaunchingNotification, UIApplicationDidBecomeActiveNotification,    UIApplicationWillResignActiveNotification,
    UIApplicationDidEnterBackgroundNotification, UIApplicationWillEnterForegroundNotification, UIApplicationWillTerminateNotification,
};

// Overrides two methods but claims only viewDidAppear. Were the claim ignored, viewWillAppear
// would record a second name and fail the test.
class AppearanceListener : public KestuViewControllerListener
{
public:
    bool respondsTo(ListenerMethod method) const override { return method == ListenerMethod::viewDidAppear; }
    void viewDidAppear(const NSNotification& notification) override { seen.push_back(notification.name); }
    void viewWillAppear(const NSNotification& notification) override { seen.push_back(notification.name); }
    std::vector<std::string> seen;
};

TEST(ShellListeners, AListenerIsRegisteredForTheMethodsItAnswersAlone)
{
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    StrongRef<AppearanceListener> listener = MakeObject<AppearanceListener>();
    ShellRegisterViewControllerListener(listener.get());
    // The counts are exact, so no other listener may still be registered for these names when the
    // test starts.
    for (const char* name : kViewNotifications)
        EXPECT_EQ(center.observerCount(name), std::string(name) == kKestuViewDidAppear ? 1u : 0u) << name;
    for (const char* name : kViewNotifications)
        PostViewControllerNotification(name);
    EXPECT_EQ(listener->seen, std::vector<std::string>{kKestuViewDidAppear});

    ShellUnregisterViewControllerListener(listener.get());
    EXPECT_EQ(center.observerCount(kKestuViewDidAppear), 0u);
    // Posted once more after unregistering; the size staying at 1 shows that nothing was
    // delivered.
    PostViewControllerNotification(kKestuViewDidAppear);
    EXPECT_EQ(listener->seen.size(), 1u);
}

// Answers for two methods and also overrides didEnterBackground, which it does not claim, so an
// unwanted delivery would appear in the record.
class ActivityListener : public LifeCycleListener
{
public:
    bool respondsTo(ListenerMethod method) const override
    {
        return method == ListenerMethod::didBecomeActive || method == ListenerMethod::willTerminate;
    }
    void didBecomeActive(const NSNotification& notification) override { Record(notification); }
    void willTerminate(const NSNotification& notification) override { Record(notification); }
    void didEnterBackground(const NSNotification& notification) override { Record(notification); }
    // Keeps the sender as a bare address that may outlive its object, so it is fit for comparison
    // only.
    void Record(const NSNotification& notification)
    {
        seen.push_back(notification.name);
        objects.push_back(notification.object);
    }
    std::vector<std::string> seen;
    std::vector<const void*> objects;
};

TEST(ShellListeners, ApplicationNotificationsCarryTheApplicationDelegate)
{
    StrongRef<ActivityListener> listener = MakeObject<ActivityListener>();
    ShellRegisterLifeCycleListener(listener.get());
    // Six posts leave two records, since the listener answers for two of the names. No controller
    // exists yet, so both carry a null object.
    for (const char* name : kAppNotifications)
        PostAppNotification(name);
    {
        // Constructing a controller is enough to make it the object of later notifications. The
        // inner scope ends it before the listener is unregistered.
        KestuAppController controller;
        PostAppNotification(UIApplicationDidBecomeActiveNotification);
        EXPECT_EQ(listener->objects.back(), &controller);
    }
    ShellUnregisterLifeCycleListener(listener.get());
    PostAppNotification(UIApplicationWillTerminateNotification);
    // The first two names come from the loop and the third from the post made under the
    // controller; the final terminate post came after unregistering and must be absent.
    EXPECT_EQ(listener->seen, (std::vector<std::string>{UIApplicationDidBecomeActiveNotification, UIApplicationWillTerminateNotification,
                                                        UIApplicationDidBecomeActiveNotification}));
    EXPECT_EQ(listener->objects.front(), nullptr) << "no delegate then";
}

// A render delegate that writes what it is told into a shared journal.
class JournalDelegate : public RenderPluginDelegate
{
public:
    // The journal is held by reference and shared by all delegates of a test, which is what makes
    // their relative order visible. It has to outlive them.
    JournalDelegate(std::vector<std::string>& journal, std::string name, bool answers) : m_Journal(journal), m_Name(std::move(name)), m_Answers(answers) {}

    // A mute delegate answers for nothing. The others refuse didFinishLaunching alone, which gives
    // the array one method that no element wants.
    bool respondsTo(ListenerMethod method) const override { return m_Answers && method != ListenerMethod::didFinishLaunching; }
    // Without the base's life-cycle registration: only the array listens.
    void mainDisplayInited(KestuDisplaySurfaceBase* surface) override
    {
        m_Journal.push_back(m_Name + " inited");
        mainDisplaySurface = surface;
    }
    void onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override
    {
        m_Journal.push_back(m_Name + " before");
        // A value the caller can look for afterwards, proving that the delegate got the caller's
        // own structure and not a copy.
        params->renderWidth = 99;
    }
    void onAfterMainDisplaySurfaceRecreate() override { m_Journal.push_back(m_Name + " after"); }
    void onFrameResolved() override { m_Journal.push_back(m_Name + " resolved"); }
    void didBecomeActive(const NSNotification&) override { m_Journal.push_back(m_Name + " active"); }
    void willTerminate(const NSNotification&) override { m_Journal.push_back(m_Name + " terminate"); }

private:
    std::vector<std::string>& m_Journal;
    std::string m_Name;
    bool m_Answers;
};

// Returns the delegate as its base type, the form in which the array stores its elements.
StrongRef<RenderPluginDelegate> Journal(std::vector<std::string>& journal, const char* name, bool answers)
{
    return StrongRef<RenderPluginDelegate>::Adopt(new JournalDelegate(journal, name, answers));
}

TEST(RenderDelegates, TheArrayForwardsInOrderToTheElementsThatAnswer)
{
    std::vector<std::string> journal;
    StrongRef<RenderPluginArrayDelegate> array = MakeObject<RenderPluginArrayDelegate>();
    // The mute element sits between two that answer, so the test shows that it is passed over
    // without ending the walk.
    array->delegateArray.push_back(Journal(journal, "first", true));
    array->delegateArray.push_back(Journal(journal, "mute", false));
    array->delegateArray.push_back(Journal(journal, "second", true));
    // The array answers for a method when at least one element does: none wants
    // didFinishLaunching, while two want onFrameResolved.
    EXPECT_FALSE(array->respondsTo(ListenerMethod::didFinishLaunching));
    EXPECT_TRUE(array->respondsTo(ListenerMethod::onFrameResolved));

    KestuAppController controller;
    // From here on the free RenderDelegate functions reach the array through the controller.
    controller.setRenderDelegate(array.get());
    KestuDisplaySurfaceBase surface = {};
    // This call goes to every element, the mute one included, as the journal shows. It has to come
    // before the application posts, because it is also where the array starts to listen for them.
    array->mainDisplayInited(&surface);
    EXPECT_EQ(array->mainDisplaySurface, &surface);
    RenderingSurfaceParams params = {};
    RenderDelegateBeforeSurfaceRecreate(&params);
    RenderDelegateAfterSurfaceRecreate();
    RenderDelegateFrameResolved();
    PostAppNotification(UIApplicationDidBecomeActiveNotification);
    PostAppNotification(UIApplicationWillTerminateNotification);
    // Adds nothing to the journal, because no element answers for it.
    PostAppNotification(UIApplicationDidFinishLaunchingNotification);
    EXPECT_EQ(params.renderWidth, 99);
    // Thirteen entries: three for the init, which reaches the mute element too, and two for each
    // of the five later events that get through.
    const std::vector<std::string> expected = {
        "first inited",  "mute inited",      "second inited",  "first before",    "second before",
        "first after",   "second after",     "first resolved", "second resolved", "first active",
        "second active", "first terminate", "second terminate",
    };
    EXPECT_EQ(journal, expected);
    controller.setRenderDelegate(nullptr);
}

TEST(RenderDelegates, AnArrayOfMuteElementsAndNoDelegateAtAllDoNothing)
{
    std::vector<std::string> journal;
    StrongRef<RenderPluginArrayDelegate> array = MakeObject<RenderPluginArrayDelegate>();
    array->delegateArray.push_back(Journal(journal, "mute", false));
    KestuAppController controller;
    controller.setRenderDelegate(array.get());
    RenderingSurfaceParams params = {};
    // An element that was reached would overwrite this with 99, so the 5 surviving both rounds
    // shows that the structure was left alone.
    params.renderWidth = 5;
    RenderDelegateBeforeSurfaceRecreate(&params);
    RenderDelegateAfterSurfaceRecreate();
    RenderDelegateFrameResolved();
    EXPECT_TRUE(journal.empty());

    // With no delegate set the same three functions must still be callable.
    controller.setRenderDelegate(nullptr);
    RenderDelegateBeforeSurfaceRecreate(&params);
    RenderDelegateAfterSurfaceRecreate();
    RenderDelegateFrameResolved();
    EXPECT_EQ(params.renderWidth, 5);
}

// ---- the uncaught-exception handler --------------------------------------------------------

void PreviousHandler()
{
    // The text and the exit code 7 together identify this handler. A terminate handler must not
    // return, and _Exit leaves at once without running exit handlers.
    std::fputs("previous handler\n", stderr);
    std::_Exit(7);
}

// Nothing can catch it: the terminate handler runs.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wexceptions"
#else
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wterminate"
#endif
// An exception that leaves a noexcept function makes the runtime call std::terminate, even if a
// caller had a matching catch.
void ThrowFromNoexcept() noexcept
{
    throw std::runtime_error("the reason");
}
#if defined(__clang__)
#pragma clang diagnostic pop
#else
#pragma GCC diagnostic pop
#endif

TEST(UncaughtExceptionDeathTest, TheExceptionIsLoggedThenThePreviousHandlerRuns)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The previous handler has to be set before the shell installs its own, which remembers it and
    // calls it last. The pattern allows any lines between the two messages, since the stack
    // printed there differs from run to run.
    EXPECT_EXIT(
        {
            std::set_terminate(&PreviousHandler);
            ShellInstallExceptionHandler();
            ThrowFromNoexcept();
        },
        testing::ExitedWithCode(7), "Uncaught exception: std::runtime_error: the reason\n(.|\n)*previous handler");
}

TEST(UncaughtException, TheLineNamesTheExceptionAndItsReasonThenTheStack)
{
    // The stack follows on its own lines exactly as given, and no line break is added at the end.
    EXPECT_EQ(FormatUncaughtException("NSRangeException", "index 3 beyond bounds", "0 a\n1 b"),
              "Uncaught exception: NSRangeException: index 3 beyond bounds\n0 a\n1 b");
}

// ---- platform functions ------------------------------------------------------------------------

TEST(ShellPlatformFunctions, TheBackupExclusionOfAMissingFileFails)
{
    TemporaryFolder folder;
    // Setting and clearing the exclusion both need an existing file, and a null path is answered
    // with false as well.
    EXPECT_FALSE(ShellSetNoBackup(folder.Join("missing").c_str(), true));
    EXPECT_FALSE(ShellSetNoBackup(folder.Join("missing").c_str(), false));
    EXPECT_FALSE(ShellSetNoBackup(nullptr, true));
    TemporaryFolder::WriteFile(folder.Join("present"), "x");
    EXPECT_TRUE(ShellSetNoBackup(folder.Join("present").c_str(), true));
}

TEST(ShellPlatformFunctions, FolderPathsAreKept)
{
    const char* library = ShellLibraryPath();
    ASSERT_NE(library, nullptr);
    // Both sides are plain char pointers, so this compares addresses and not text: the second call
    // must hand out the very same string.
    EXPECT_EQ(ShellLibraryPath(), library) << "the same string each time";
    EXPECT_NE(ShellCachesPath(), nullptr);
    EXPECT_NE(ShellDocumentsPath(), nullptr);
    EXPECT_NE(ShellBundlePath(), nullptr);
}
} // namespace
