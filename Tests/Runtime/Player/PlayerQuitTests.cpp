/*
 * Drives NotifyPlayerQuit and PlayerCleanup with a test component that can cancel a quit. A quit
 * request raises the input manager's stop and quit flags and sends "OnApplicationQuit"; an
 * unforced quit is cancelled when the handlers have cleared both. The cases cover forced quits,
 * inactive objects, absent player settings and the pause state after a cancelled quit.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/GameObjects/Component.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/PlayerLoop/ApplicationMessages.h"
#include "Runtime/PlayerLoop/PlayerPause.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Tests/Runtime/Player/PlayerStartupTest.h"

namespace
{
// A script that answers "OnApplicationQuit" by clearing both quit flags,
// which cancels the quit; counts what it was sent.
class QuitCanceller : public Kestu::Component
{
    KESTU_TEST_OBJECT_CLASS(QuitCanceller, Kestu::Component)

public:
    explicit QuitCanceller(MemoryLabel label) : Kestu::Component(label) {}

    static void OnQuit(Object* receiver, int, MessageData&)
    {
        // The cast relies on the callback being registered for this class's type only.
        QuitCanceller& canceller = static_cast<QuitCanceller&>(*receiver);
        ++canceller.received;
        GetInputManager().SetStopRequested(false);
        GetInputManager().SetQuitRequested(false);
    }
    static void RegisterHandlers()
    {
        GetMessageHandler().RegisterMessageCallback(GetTypeRecordStatic(), ApplicationMessages::kOnApplicationQuit, &OnQuit, nullptr);
    }

    int received = 0;
};
}

// Handing over RegisterHandlers here is what attaches OnQuit to the type; no test calls it
// directly.
KESTU_REGISTER_TEST_CLASS(QuitCanceller, kFirstTestClassID + 1300, false, &QuitCanceller::RegisterHandlers);

namespace
{
class PlayerQuit : public PlayerStartupTest
{
protected:
    // The base constructor has already saved the manager slots, so its destructor undoes these two
    // installs.
    PlayerQuit()
    {
        InstallManager<PlayerSettings>(kManagerSlotPlayerSettings);
        InstallManager<InputManager>(kManagerSlotInputManager);
    }

    QuitCanceller& AddCanceller()
    {
        GameObject* gameObject = CreateGameObjectWithComponents("Script", {"Transform"});
        return *static_cast<QuitCanceller*>(AddComponent(*gameObject, QuitCanceller::GetTypeRecordStatic()));
    }
};

TEST_F(PlayerQuit, ScriptsThatClearBothFlagsCancelAnUnforcedQuit)
{
    QuitCanceller& canceller = AddCanceller();
    EXPECT_FALSE(NotifyPlayerQuit(false));
    EXPECT_EQ(canceller.received, 1);
    EXPECT_FALSE(GetInputManager().GetQuitRequested());

    // A forced quit goes on whatever the scripts do.
    EXPECT_TRUE(NotifyPlayerQuit(true));
    // The handler is still called on a forced quit; only its answer is ignored, so the count goes
    // from 1 to 2.
    EXPECT_EQ(canceller.received, 2);
}

TEST_F(PlayerQuit, AQuitGoesOnWhileEitherFlagStaysSet)
{
    // No script answers: both flags stay set.
    EXPECT_TRUE(NotifyPlayerQuit(false));
    EXPECT_TRUE(GetInputManager().GetStopRequested());
    EXPECT_TRUE(GetInputManager().GetQuitRequested());
}

TEST_F(PlayerQuit, InactiveGameObjectsAreNotAsked)
{
    QuitCanceller& canceller = AddCanceller();
    canceller.GetGameObject().Deactivate(0);
    EXPECT_TRUE(NotifyPlayerQuit(false));
    EXPECT_EQ(canceller.received, 0);
}

TEST_F(PlayerQuit, WithoutPlayerSettingsNothingIsAsked)
{
    QuitCanceller& canceller = AddCanceller();
    // Empties the slot only after the canceller exists, so the zero count below comes from the
    // absent settings and not from an absent receiver.
    SetGameManager(kManagerSlotPlayerSettings, nullptr);
    EXPECT_TRUE(NotifyPlayerQuit(false));
    EXPECT_EQ(canceller.received, 0);
    // The quit goes on without the flag ever being raised.
    EXPECT_FALSE(GetInputManager().GetQuitRequested());
}

TEST_F(PlayerQuit, ACancelledQuitKeepsThePauseStateItHad)
{
    AddCanceller();
    // One canceller serves all three passes: it clears the flags each time, so every pass starts
    // with no quit pending.
    for (int32_t state : {kPlayerRunning, kPlayerPausedWithoutNotification, kPlayerPausedByApplication})
    {
        StorePlayerPauseState(state);
        EXPECT_FALSE(PlayerCleanup(false)) << state;
        EXPECT_EQ(GetPlayerPause(), state);
    }
}
}
