#include <gtest/gtest.h>

#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Game/CanvasCaption.h"
#include "Scripts/Game/Pause/PauseMenu.h"
#include "Scripts/Game/Rounds/RoundManager.h"
#include "Scripts/Game/Rounds/ScoreDisplay.h"
#include "Scripts/Game/ScoreState.h"
#include "Scripts/Game/ShellCalls.h"
#include "Scripts/UI/Controls/Button.h"
#include "Scripts/UI/Core/Text.h"
#include "Tests/Scripts/Game/Support/GameScriptsTest.h"

using namespace KestuEngine;

namespace
{
namespace ScriptUI = KestuEngine::UI;

// The heads-up display as the play scene has it: UI texts for the score
// and the multiplier, and on the display's object the panel with its pause
// button.
class HeadsUpDisplay : public GameScriptsTest
{
protected:
    HeadsUpDisplay()
    {
        displayObject = &MakeGameObject("ScoreDisplay");
        display = AddScript<ScoreDisplay_t>(*displayObject);
        score = AddScript<ScriptUI::Text_t>(MakeGameObject("ScoreText", displayObject));
        multiplier = AddScript<ScriptUI::Text_t>(MakeGameObject("MultiplierText", displayObject));
        display->scoreCanvasText = score;
        display->multiplierCanvasText = multiplier;
        pauseObject = &MakeGameObject("PauseButton", displayObject);
        pauseButton = AddScript<ScriptUI::Button_t>(*pauseObject);
    }
    HudPanel_t* AddPanel()
    {
        auto* panel = AddScript<HudPanel_t>(*displayObject);
        panel->pauseButtonBehaviour = pauseButton;
        panel->pauseButtonObject = Wrap<GameObject_t>(*pauseObject);
        return panel;
    }
    Behaviour& NativeButton() { return *Native<Behaviour>(pauseButton); }

    GameObject* displayObject = nullptr;
    ScoreDisplay_t* display = nullptr;
    ScriptUI::Text_t* score = nullptr;
    ScriptUI::Text_t* multiplier = nullptr;
    GameObject* pauseObject = nullptr;
    ScriptUI::Button_t* pauseButton = nullptr;
};

// The round manager writes the UI's texts through their own setter, as it
// would any canvas text.
TEST_F(HeadsUpDisplay, TheRoundManagerShowsTheScoreAndMultiplierOnTheUIsTexts)
{
    auto* rounds = AddScript<RoundManager_t>(MakeGameObject("RoundManager"));
    rounds->scoreDisplay = display;
    ScoreState_t::Statics& state = StaticsOf<ScoreState_t>();
    state.Score = 1250;
    state.Multiplier = 4;
    RoundManager_Update(rounds);
    EXPECT_EQ(Text(ScriptUI::Text_get_text(score)), "Score: 1250");
    EXPECT_EQ(Text(ScriptUI::Text_get_text(multiplier)), "x4");
    SetCanvasText(score, Text("Lives: 2"));
    EXPECT_EQ(Text(ScriptUI::Text_get_text(score)), "Lives: 2");
}

// At the game's end the pause button goes: its behaviour off, its object
// hidden; a display without the panel is left alone.
TEST_F(HeadsUpDisplay, TheGamesEndTakesThePauseButtonAwayFromThePanel)
{
    HidePauseButton(display);
    EXPECT_TRUE(NativeButton().GetEnabled());
    EXPECT_TRUE(pauseObject->IsSelfActive());

    AddPanel();
    HidePauseButton(display);
    EXPECT_FALSE(NativeButton().GetEnabled());
    EXPECT_FALSE(pauseObject->IsSelfActive());
}
}
