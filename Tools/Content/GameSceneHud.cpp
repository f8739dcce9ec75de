#include "Tools/Content/GameSceneHud.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Scripts/Engine/KestuEvents.h"
#include "Scripts/Game/Pause/PauseMenu.h"
#include "Scripts/Game/Player/Player.h"
#include "Scripts/Game/Rounds/ScoreDisplay.h"
#include "Scripts/Game/VirtualInput/OnScreenControls.h"
#include "Scripts/UI/Controls/Button.h"
#include "Scripts/UI/Core/Image.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Events/EventTrigger.h"
#include "Tools/Content/CanvasParts.h"
#include "Tools/Content/GameLiteralTable.h"
#include "Tools/Content/SceneBuilder.h"
#include "Tools/Content/ScriptEventListeners.h"

using namespace KestuEngine;

namespace
{
namespace ScriptUI = KestuEngine::UI;
namespace ScriptEvents = KestuEngine::EventSystems;

// The reference screen, 1136 x 640, the canvas's centre at its origin.
const Vector2f kWholeScreen(1136.0f, 640.0f);
const ColorRGBAf kTextColour(1.0f, 1.0f, 1.0f, 1.0f);
const ColorRGBAf kDimColour(0.0f, 0.0f, 0.0f, 0.45f);
constexpr int32_t kHudFontSize = 28;
constexpr int32_t kTitleFontSize = 44;
const Vector2f kLabelExtent(360.0f, 56.0f);
const Vector2f kButtonExtent(160.0f, 64.0f);
const Vector2f kColumnExtent(150.0f, 40.0f);
const ColorRGBAf kGemColour(0.35f, 1.0f, 0.6f, 1.0f);

// The canvas pieces this file makes, over the builder's hide list.
class Hud
{
public:
    Hud(SceneBuilder& b, std::vector<GameObject*>& sceneRoots, CanvasParts& ui) : m_Builder(b), m_Roots(sceneRoots), m_UI(ui) {}

    GameObject& Group(const char* name, GameObject& parent, bool shown = true)
    {
        GameObject& group = m_UI.Object(name, &parent, kWholeScreen, Vector2f(0.0f, 0.0f), false);
        Hide(group, shown);
        return group;
    }
    ScriptUI::Text_t* Label(const char* name, GameObject& parent, const char* text, const Vector2f& at, int32_t size = kHudFontSize,
                            int32_t anchor = kTextMiddleCentre, bool shown = true, GameObject** made = nullptr,
                            const Vector2f& extent = kLabelExtent)
    {
        GameObject& holder = m_UI.Object(name, &parent, extent, at);
        Hide(holder, shown);
        if (made != nullptr)
            *made = &holder;
        return m_UI.AddText(holder, text, size, kTextColour, anchor);
    }
    GameObject& Panel(const char* name, GameObject& parent, const Vector2f& size, bool shown)
    {
        GameObject& panel = m_UI.Object(name, &parent, size);
        m_UI.AddImage(panel, "Panel");
        Hide(panel, shown);
        return panel;
    }
    // A button of the game's button picture with its caption, calling the
    // target's method without arguments when clicked.
    GameObject& Button(const char* name, GameObject& parent, const char* caption, const Vector2f& at, VurdelObject* target, const char* method,
                       ScriptUI::Button_t** made = nullptr)
    {
        GameObject& holder = m_UI.Object(name, &parent, kButtonExtent, at);
        m_UI.AddImage(holder, "Button");
        ScriptUI::Button_t* button = m_UI.AddButton(holder, target, method);
        if (made != nullptr)
            *made = button;
        // The caption covers its button and no more: a wider one reaches
        // over the button beside it and takes its presses.
        Label("Caption", holder, caption, Vector2f(0.0f, 0.0f), kHudFontSize, kTextMiddleCentre, true, nullptr, kButtonExtent);
        return holder;
    }
    VurdelObject* Script(GameObject& gameObject, const char* className) { return m_Builder.Add<VurdelObject>(gameObject, className); }
    void Hide(GameObject& gameObject, bool shown)
    {
        if (!shown)
            m_Builder.hidden.push_back(gameObject.GetInstanceID());
    }

    SceneBuilder& m_Builder;
    std::vector<GameObject*>& m_Roots;
    CanvasParts& m_UI;
};

// The score display's object carries the heads-up panel too (the round
// manager looks the pause button up there) and a dimming image, off until
// the game pauses: the pause menu's second behaviour of that object.
GameObject& MakeDisplay(Hud& hud, GameObject& canvas, HudParts& parts, HudPanel_t*& panel, ScriptUI::Image_t*& dim)
{
    GameObject& displayObject = hud.m_UI.Object(GameLiteralText("ScoreDisplayObject").c_str(), &canvas, kWholeScreen);
    dim = hud.m_UI.AddImage(displayObject, "Panel", kDimColour);
    if (dim != nullptr)
        static_cast<Behaviour*>(static_cast<::Object*>(dim->m_NativePtr))->SetEnabled(false);
    parts.display = static_cast<ScoreDisplay_t*>(hud.Script(displayObject, "ScoreDisplay"));
    panel = static_cast<HudPanel_t*>(hud.Script(displayObject, "HudPanel"));
    if (parts.display == nullptr)
        return displayObject;
    // Shown once play begins.
    GameObject& play = hud.Group("PlayPanel", displayObject, false);
    parts.display->playPanel = hud.m_Builder.Object(play);
    const std::string score = GameLiteralText("ScoreCaption") + "0";
    const std::string multiplier = GameLiteralText("MultiplierCaption") + "1";
    const std::string lives = GameLiteralText("LivesCaption") + "3";
    parts.display->scoreCanvasText = hud.Label("ScoreText", play, score.c_str(), Vector2f(-360.0f, 290.0f), kHudFontSize, kTextMiddleLeft);
    parts.display->multiplierCanvasText = hud.Label("MultiplierText", play, multiplier.c_str(), Vector2f(-360.0f, 250.0f), kHudFontSize, kTextMiddleLeft);
    // The right-hand column, clear of the part count and the pause button:
    // the lives over the pickups, whose bare count a gem marks.
    parts.display->livesText = hud.Label("LivesText", play, lives.c_str(), Vector2f(305.0f, 290.0f), kHudFontSize, kTextMiddleLeft, true, nullptr,
                                         kColumnExtent);
    hud.m_UI.AddImage(hud.m_UI.Object("PickupMark", &play, Vector2f(28.0f, 28.0f), Vector2f(250.0f, 250.0f)), "IconGem", kGemColour);
    parts.display->pickupText = hud.Label("PickupText", play, "0", Vector2f(321.0f, 250.0f), kHudFontSize, kTextMiddleLeft, true, nullptr,
                                          Vector2f(90.0f, 40.0f));
    return displayObject;
}

// The pause button, the pause and quit panels and the pause overlay, on
// the score display's object; the menu itself a scene object of its own.
PauseMenu_t* MakePauseMenu(Hud& hud, GameObject& displayObject, HudPanel_t* panel, ScriptUI::Image_t* dim, const HudTargets& targets, GameObject& rig)
{
    SceneBuilder& b = hud.m_Builder;
    auto* menu = b.Add<PauseMenu_t>(b.MakeObject("PauseMenu", nullptr, hud.m_Roots, Vector3f(0.0f, 0.0f, 0.0f), true), "PauseMenu");
    if (menu == nullptr || panel == nullptr)
        return menu;
    ScriptUI::Button_t* pauseButton = nullptr;
    GameObject& pause = hud.Button("PauseButton", displayObject, "II", Vector2f(470.0f, 270.0f), menu, "TogglePause", &pauseButton);
    GameObject& pausePanel = hud.Panel("PausePanel", displayObject, Vector2f(420.0f, 240.0f), false);
    hud.Label("Title", pausePanel, "Paused", Vector2f(0.0f, 60.0f), kTitleFontSize);
    GameObject& resume = hud.Button("ResumeButton", pausePanel, "Resume", Vector2f(-90.0f, -40.0f), menu, "TogglePause");
    hud.Button("QuitButton", pausePanel, "Quit", Vector2f(90.0f, -40.0f), menu, "AskQuit");
    GameObject& quitPanel = hud.Panel("QuitPanel", displayObject, Vector2f(420.0f, 240.0f), false);
    GameObject* prompt = nullptr;
    hud.Label("QuitPrompt", quitPanel, "Quit to the menu?", Vector2f(0.0f, 60.0f), kHudFontSize, kTextMiddleCentre, true, &prompt);
    hud.Button("YesButton", quitPanel, "Yes", Vector2f(-90.0f, -40.0f), menu, "Quit");
    hud.Button("NoButton", quitPanel, "No", Vector2f(90.0f, -40.0f), menu, "CancelQuit");
    GameObject* overlay = nullptr;
    hud.Label("PauseOverlay", displayObject, "PAUSED", Vector2f(0.0f, 200.0f), kTitleFontSize, kTextMiddleCentre, false, &overlay);

    panel->pauseButtonBehaviour = pauseButton;
    panel->pauseButtonObject = b.Object(pause);
    panel->pausePanel = b.Object(pausePanel);
    panel->quitPanel = b.Object(quitPanel);
    menu->player = targets.player;
    menu->soundPlayer = targets.sound;
    menu->roundManager = targets.rounds;
    menu->pauseOverlay = b.Object(*overlay);
    menu->quitPrompt = b.Object(*prompt);
    menu->pauseButtonA = b.Object(pause);
    menu->pauseButtonB = b.Object(resume);
    menu->hudPanelHost = dim;
    menu->resumeControl = b.Object(rig);
    return menu;
}

// A press and a release of the thrust button call the player's pair.
void ListenToPress(ScriptEvents::EventTrigger_t& trigger, int32_t kind, VurdelObject* target, const char* method)
{
    ScriptEvents::EventTriggerEntry_t* entry = ScriptEvents::EventTriggerEntry_New();
    entry->entryKind = kind;
    AddSerializedListener(entry->listeners, target, method, kListenerModeVoid);
    vurdel::ListAdd(ScriptEvents::EventTrigger_get_triggers(&trigger), &entry);
}

// The on-screen controls: a stick for both steering axes at the lower left
// and the thrust button at the lower right.
GameObject& MakeInputRig(Hud& hud, GameObject& canvas, Player_t* player)
{
    GameObject& rig = hud.Group("InputRig", canvas);
    hud.Script(rig, "InputControlRig");
    GameObject& stickObject = hud.m_UI.Object("Stick", &rig, Vector2f(120.0f, 120.0f), Vector2f(-430.0f, -190.0f));
    hud.m_UI.AddImage(stickObject, "Button");
    if (auto* stick = static_cast<OnScreenStick_t*>(hud.Script(stickObject, "OnScreenStick")))
    {
        stick->movementRange = 100;
        stick->axesToUse = kControlAxesBoth;
        stick->horizontalName = vurdel::NewString(GameLiteralText("HorizontalAxis").c_str());
        stick->verticalName = vurdel::NewString(GameLiteralText("VerticalAxis").c_str());
    }
    GameObject& thrust = hud.m_UI.Object("ThrustButton", &rig, Vector2f(160.0f, 96.0f), Vector2f(430.0f, -190.0f));
    hud.m_UI.AddImage(thrust, "Button");
    auto* trigger = hud.m_UI.Add<ScriptEvents::EventTrigger_t>(thrust, ScriptEvents::EventTriggerClass());
    if (trigger != nullptr && player != nullptr)
    {
        ListenToPress(*trigger, ScriptEvents::kTriggerPointerPressed, player, "ThrustPressed");
        ListenToPress(*trigger, ScriptEvents::kTriggerPointerReleased, player, "ThrustReleased");
    }
    hud.Label("Caption", thrust, "Thrust", Vector2f(0.0f, 0.0f));
    return rig;
}
} // namespace

HudParts MakeHud(SceneBuilder& b, std::vector<GameObject*>& sceneRoots, CanvasParts& ui, const HudTargets& targets)
{
    Hud hud(b, sceneRoots, ui);
    HudParts parts;
    GameObject& canvas = ui.OverlayCanvas("HudCanvas");
    sceneRoots.push_back(&canvas);
    sceneRoots.push_back(&ui.EventSystem());
    // The controls first: the dimming of a pause draws over them and takes their touches.
    GameObject& rig = MakeInputRig(hud, canvas, targets.player);
    parts.inputRig = &rig;
    GameObject& round = hud.Group("RoundHud", canvas);
    parts.roundHud = &round;
    const std::string count = GameLiteralText("CountCaption") + "0";
    parts.countText = hud.Label("CountText", round, count.c_str(), Vector2f(0.0f, 290.0f));
    HudPanel_t* panel = nullptr;
    ScriptUI::Image_t* dim = nullptr;
    GameObject& displayObject = MakeDisplay(hud, canvas, parts, panel, dim);
    PauseMenu_t* menu = MakePauseMenu(hud, displayObject, panel, dim, targets, rig);

    // The completion panel's one way on: back to the menu, as quitting is.
    GameObject& complete = hud.Panel("GameComplete", canvas, Vector2f(520.0f, 300.0f), false);
    hud.Label("Title", complete, "Game complete", Vector2f(0.0f, 70.0f), kTitleFontSize);
    if (menu != nullptr)
        hud.Button("MenuButton", complete, "Menu", Vector2f(0.0f, -60.0f), menu, "Quit");
    parts.completePanel = &complete;
    return parts;
}
