/*
 * Builds the menu level in memory from live objects and writes it to a file. MakeScene creates the
 * sound player, camera, intro and canvas through one MenuBuilder, and MenuParts carries the pieces
 * that later steps must link to. WriteMenuScene then checks the result, activates the objects,
 * attaches the animator controllers and numbers everything for the writer. Failures on the way are
 * collected in the builder and reported before the file is written. The builder owns what was made
 * and must live until then.
 */
#include "Tools/Content/MenuScene.h"

#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraLimits.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Scripts/Engine/Audio.h"
#include "Scripts/Game/Behaviours/SmallBehaviours.h"
#include "Scripts/Game/GameService/GameServiceManager.h"
#include "Scripts/Game/Menu/MenuController.h"
#include "Scripts/Game/SoundPlayer.h"
#include "Scripts/UI/Core/Image.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Events/GraphicRaycaster.h"
#include "Tools/Content/CanvasParts.h"
#include "Tools/Content/ContentChecks.h"
#include "Tools/Content/GameAnimationClips.h"
#include "Tools/Content/GameAnimatorControllers.h"
#include "Tools/Content/GameAssets.h"
#include "Tools/Content/GameLiteralTable.h"
#include "Tools/Content/GamePrefabs.h"
#include "Tools/Content/GameScripts.h"
#include "Tools/Content/GameSounds.h"
#include "Tools/Content/MadeObjects.h"
#include "Tools/Content/PlayerDataWriter.h"
#include "Tools/Content/SceneBuilder.h"
#include "Tools/Content/SceneSetUps.h"
#include "Tools/Content/ScriptArrays.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

using namespace KestuEngine;

namespace
{
// The menu is seen from closer than the play field: the intro's title
// falls within a view about 11 units high.
constexpr float kMenuCameraDistance = 60.0f;
// The visible height is 2 * 60 * tan(5.25 degrees), about 11.03 units, so a change to the distance
// or the angle alone changes what fits.
constexpr float kMenuFieldOfView = 10.5f;
const ColorRGBAf kCaptionColour(1.0f, 0.85f, 0.3f, 1.0f);
const ColorRGBAf kBodyColour(0.9f, 0.92f, 1.0f, 1.0f);
const ColorRGBAf kLabelColour(1.0f, 1.0f, 1.0f, 1.0f);
const Vector2f kScreenSize(kMainScreenReference[0], kMainScreenReference[1]);

// The menu's objects, then its canvas of UI parts, all written into the level.
class MenuBuilder : public SceneBuilder
{
public:
    // The canvas parts share the base class's level and made objects, so UI and scene objects end
    // up in the same file and are destroyed together.
    MenuBuilder() : ui(level, made, false) {}

    GameObject& Scene(const char* name, GameObject* parent = nullptr, const Vector3f& at = Vector3f(0, 0, 0), bool shown = true)
    {
        return MakeObject(name, parent, roots, at, shown);
    }
    // Notes the object by instance ID; the list takes effect when WriteMenuScene passes it to
    // ActivateHierarchies.
    void Hide(GameObject& gameObject) { hidden.push_back(gameObject.GetInstanceID()); }

    CanvasParts ui;
    // The top objects of the level. The listener check, the activation and the writing all walk
    // this list, so a hierarchy that is not in it is not written.
    std::vector<GameObject*> roots;
};

// A 3D caption: its text set without building the mesh, which the player
// builds from the built-in font as it loads.
GameObject& Caption(MenuBuilder& b, const char* name, const char* text, int32_t fontSize, float size, const Vector3f& at, GameObject* parent = nullptr,
                    bool shown = true)
{
    GameObject& holder = b.Scene(name, parent, at, shown);
    AddComponentByName(holder, "MeshRenderer", nullptr);
    auto& mesh = *static_cast<TextRenderingPrivate::TextMesh*>(AddComponentByName(holder, "TextMesh", nullptr));
    mesh.m_Text = text;
    mesh.m_FontSize = fontSize;
    mesh.m_CharacterSize = size;
    mesh.m_Anchor = 4;  // middle centre
    mesh.m_Alignment = 1;  // centred
    return holder;
}

// Plain pointers into the scene, filled in step by step and owned by none of its users. The menu
// and sound scripts stay null when their class is not linked.
struct MenuParts
{
    MenuController_t* menu = nullptr;
    SoundPlayer_t* sound = nullptr;
    GameObject* camera = nullptr;
    GameObject* intro = nullptr;
    GameObject* introCaption = nullptr;
    GameObject* menuTitle = nullptr;
    GameObject* slowing = nullptr;
};

void MakeSound(MenuBuilder& b, MenuParts& m)
{
    GameObject& soundObject = b.Scene(GameLiteralText("SoundPlayerObject").c_str());
    m.sound = b.Add<SoundPlayer_t>(soundObject, "SoundPlayer");
    // The remaining set-up writes into the script instance. WriteMenuScene reports the script that
    // was not linked.
    if (m.sound == nullptr)
        return;
    // The menu music starts with the scene; the sound player fades it in.
    const SoundPlayerSources sources =
        AddSoundPlayerSources(soundObject, b.made, b.Shared(AudioClip::GetTypeRecordStatic(), GameAssetLocalIdentifier(GameAssetKind::kMusic, "MenuMusic")));
    m.sound->effectsSource = sources.effects;
    m.sound->musicSource = sources.music;
    // Filled in the order of GameClipNames, so a clip's index in the array is its slot number;
    // reordering the names changes which sound a slot plays.
    std::vector<VurdelObject*> clips;
    for (const std::string& name : GameClipNames())
        clips.push_back(b.Clip(GameAssetKind::kEffect, name));
    m.sound->clips = ObjectArray(vurdel::ClassOf<AudioClip_t>(), clips);
    m.sound->musicClips = ObjectArray(vurdel::ClassOf<AudioClip_t>(), {b.Clip(GameAssetKind::kMusic, "MenuMusic")});
    m.sound->fadeDelay = 7.0f;
}

void MakeCamera(MenuBuilder& b, MenuParts& m)
{
    // The position and the camera set-up take the same distance, which puts the captions at z = 0
    // exactly that far in front of the camera.
    GameObject& cameraObject = b.Scene("Main Camera", nullptr, Vector3f(0, 0, -kMenuCameraDistance));
    SetUpGameCamera(cameraObject, kMenuCameraDistance, kMenuFieldOfView);
    b.Add<VurdelBehaviour_t>(cameraObject, "CameraSetup");
    m.camera = &cameraObject;
}

// The intro: the animator plays the intro clip on "Title", whose end event
// reaches the intro end on the same object.
void MakeIntro(MenuBuilder& b, MenuParts& m)
{
    GameObject& intro = b.Scene("Intro");
    // The name comes from the constant for the clip's target path, and the title has to be a child
    // of the object with the animator for that path to find it.
    Caption(b, kMenuIntroTitlePath, "KESTU", 64, 0.12f, Vector3f(0, 3, 0), &intro).QueryComponent<Transform>()->SetLocalScale(Vector3f(0.2f, 0.2f, 0.2f));
    AddComponentByName(intro, "Animator", nullptr);
    // The menu controller must exist by now, or the end script would be left with a null menu.
    if (MenuIntroEnd_t* end = b.Add<MenuIntroEnd_t>(intro, "MenuIntroEnd"))
        end->menu = m.menu;
    m.intro = &intro;
    // An object of its own and not a child of the intro, which is why the menu controller is given
    // it separately as introObjectB.
    m.introCaption = &Caption(b, "IntroCaption", "rocks, rounds and one small ship", 32, 0.05f, Vector3f(0, -2, 0));
    // Where the intro's title comes to rest: shown in its place once the intro is gone.
    m.menuTitle = &Caption(b, "MenuTitle", "KESTU", 64, 0.12f, Vector3f(0, 1, 0), nullptr, false);
}

// The game's slowing object: a caption under the intro that glides away
// from the camera as the slowing clip says, its animator's speed run down
// by AnimatorSlowdown until it all but stands. Its animator writes the
// caption's own position: a holder places it.
void MakeSlowingCaption(MenuBuilder& b, MenuParts& m)
{
    GameObject& holder = b.Scene("SlowingHolder", nullptr, Vector3f(0, -3.5f, 0));
    GameObject& caption = Caption(b, "SlowingCaption", "- drifting away -", 28, 0.05f, Vector3f(0, 0, 0), &holder);
    AddComponentByName(caption, "Animator", nullptr);
    if (AnimatorSlowdown_t* slowdown = b.Add<AnimatorSlowdown_t>(caption, "AnimatorSlowdown"))
        slowdown->decayRate = kSlowingDecayRate;
    m.slowing = &caption;
}

// A button of the game's button picture with a centred label, calling the
// target's method.
GameObject& LabelledButton(MenuBuilder& b, GameObject& parent, const char* name, const char* label, const Vector2f& at, const Vector2f& size,
                           VurdelObject* target, const char* method)
{
    GameObject& button = b.ui.Object(name, &parent, size, at);
    b.ui.AddImage(button, "Button");
    // The method is held by name, so renaming it in the target's script breaks the button without
    // a compile error; WriteMenuScene checks the listeners before writing.
    b.ui.AddButton(button, target, method);
    // The label gets the full size of the button, so the text centres on it.
    b.ui.AddText(b.ui.Object("Label", &button, size), label, 30, kLabelColour);
    return button;
}

// A panel of text over the panel picture, with a button back to the main panel.
GameObject& TextPanel(MenuBuilder& b, GameObject& menuRoot, const char* name, const char* title, const char* body, MenuController_t* menu)
{
    GameObject& panel = b.ui.Object(name, &menuRoot, kScreenSize, Vector2f(0, 0), false);
    b.ui.AddImage(b.ui.Object("Backdrop", &panel, Vector2f(820.0f, 460.0f)), "Panel");
    b.ui.AddText(b.ui.Object("Title", &panel, Vector2f(760.0f, 70.0f), Vector2f(0, 180.0f)), title, 44, kCaptionColour);
    b.ui.AddText(b.ui.Object("Body", &panel, Vector2f(740.0f, 260.0f), Vector2f(0, 10.0f)), body, 26, kBodyColour);
    LabelledButton(b, panel, "Back", "BACK", Vector2f(0, -170.0f), Vector2f(200.0f, 60.0f), menu, "ShowPanelA");
    // The text panels made here are listed as hidden and the main panel is not, so they do not
    // cover the main panel when the menu opens.
    b.Hide(panel);
    return panel;
}

void MakeCanvas(MenuBuilder& b, MenuParts& m)
{
    // Needs a menu script: MakeScene returns before this call when there is none.
    MenuController_t& menu = *m.menu;
    GameObject& canvas = b.ui.OverlayCanvas("MenuCanvas");
    b.roots.push_back(&canvas);
    GameObject& menuRoot = b.ui.Object("Menu", &canvas, kScreenSize, Vector2f(0, 0), false);
    menu.menuRoot = b.Object(menuRoot);
    menu.menuBehaviour = static_cast<Behaviour_t*>(b.ui.ScriptOf(canvas, vurdel::ClassOf<EventSystems::GraphicRaycaster_t>()));

    GameObject& main = b.ui.Object("MainPanel", &menuRoot, kScreenSize, Vector2f(0, 0), false);
    // The play button's centre is measured from a corner of the reference screen, while UI objects
    // are placed from its middle: a centre at half the width gives x = 0.
    const Vector2f playAt(kMenuPlayCentre[0] - kScreenSize.x * 0.5f, kMenuPlayCentre[1] - kScreenSize.y * 0.5f);
    LabelledButton(b, main, "Play", "PLAY", playAt, Vector2f(kMenuPlaySize[0], kMenuPlaySize[1]), &menu, "Play");
    LabelledButton(b, main, "HowToPlay", "HOW TO PLAY", Vector2f(-330.0f, -130.0f), Vector2f(240.0f, 60.0f), &menu, "ShowPanelB");
    LabelledButton(b, main, "ControlsButton", "CONTROLS", Vector2f(330.0f, -130.0f), Vector2f(240.0f, 60.0f), &menu, "ShowPanelC");
    LabelledButton(b, main, "CreditsButton", "CREDITS", Vector2f(330.0f, -230.0f), Vector2f(240.0f, 60.0f), &menu, "ShowPanelD");

    // The sound switch: a caption and a mark for each state.
    GameObject& sound = b.ui.Object("Sound", &main, Vector2f(240.0f, 60.0f), Vector2f(-330.0f, -230.0f));
    b.ui.AddImage(sound, "Button");
    b.ui.AddButton(sound, &menu, "ToggleSound");
    const Vector2f labelSize(170.0f, 60.0f), markSize(30.0f, 30.0f);
    // The "on" and "off" parts lie in the same places, labels at x = -20 and marks at x = 90, so
    // one pair at a time should show; the controller gets all four to switch between. The label
    // spans -105 to 65 and the mark 75 to 105, both inside the button's 120 to either side.
    menu.soundOnImageA = b.ui.AddText(b.ui.Object("SoundOnLabel", &sound, labelSize, Vector2f(-20.0f, 0)), "SOUND ON", 28, kLabelColour);
    menu.soundOnImageB = b.ui.AddImage(b.ui.Object("SoundOnMark", &sound, markSize, Vector2f(90.0f, 0)), "Button", ColorRGBAf(0.3f, 1.0f, 0.4f, 1.0f));
    menu.soundOffImageA = b.ui.AddText(b.ui.Object("SoundOffLabel", &sound, labelSize, Vector2f(-20.0f, 0)), "SOUND OFF", 28, kLabelColour);
    menu.soundOffImageB = b.ui.AddImage(b.ui.Object("SoundOffMark", &sound, markSize, Vector2f(90.0f, 0)), "Button", ColorRGBAf(1.0f, 0.3f, 0.3f, 1.0f));

    GameObject& board = b.ui.Object("Leaderboard", &main, Vector2f(240.0f, 60.0f), Vector2f(0, -230.0f));
    b.ui.AddImage(board, "Button");
    auto* leaderboard = b.Add<LeaderboardButton_t>(board, "LeaderboardButton");
    // Unlike the other buttons, this one calls a script on its own object and not the menu
    // controller.
    b.ui.AddButton(board, leaderboard, "OnClick");
    b.ui.AddText(b.ui.Object("Label", &board, Vector2f(240.0f, 60.0f)), "SCORES", 30, kLabelColour);

    // Panels A to D pair with the methods ShowPanelA to ShowPanelD named by the buttons: "Back"
    // calls ShowPanelA, which belongs to the main panel. Swapping two fields here would make the
    // buttons open the wrong panels.
    menu.panelA = b.Object(main);
    menu.panelB = b.Object(TextPanel(b, menuRoot, "HowToPanel", "HOW TO PLAY",
                                     "Break every rock before the count reaches zero.\nSteer with the stick, thrust with the button,\ntap the field to fire.",
                                     &menu));
    menu.panelC = b.Object(TextPanel(b, menuRoot, "ControlsPanel", "CONTROLS",
                                     "Left and right arrows turn, X thrusts,\nthe mouse button or a tap fires.", &menu));
    menu.panelD = b.Object(TextPanel(b, menuRoot, "CreditsPanel", "CREDITS", "Made with Kestu.", &menu));
}

void MakeScene(MenuBuilder& b, MenuParts& m)
{
    // These three scripts have no fields set here, so they are added through the general behaviour
    // type.
    b.Add<VurdelBehaviour_t>(b.Scene("FrameRateSetup"), "FrameRateSetup");
    b.Add<VurdelBehaviour_t>(b.Scene("ScoreReset"), "ScoreReset");
    b.Add<VurdelBehaviour_t>(b.Scene("GameService"), "GameServiceManager");
    MakeSound(b, m);
    MakeCamera(b, m);
    // Made before the intro, whose end script takes a pointer to it.
    m.menu = b.Add<MenuController_t>(b.Scene("MenuController"), "MenuController");
    MakeIntro(b, m);
    MakeSlowingCaption(b, m);
    // Stops with a partial scene, without canvas or event system. That is harmless to the output,
    // because WriteMenuScene finds the missing script and returns before writing.
    if (m.menu == nullptr || m.sound == nullptr)
        return;
    MenuController_t& menu = *m.menu;
    menu.introObjectA = b.Object(*m.intro);
    menu.introObjectB = b.Object(*m.introCaption);
    menu.introObjectC = MenuBuilder::Wrap<Object_t>(*m.intro->QueryComponent<Animator>());
    menu.menuShownObject = b.Object(*m.menuTitle);
    menu.listenerHost = MenuBuilder::Wrap<Component_t>(*m.camera->QueryComponent<Camera>());
    menu.gameScene = vurdel::NewString(GameLiteralText("GameSceneName").c_str());
    menu.soundPlayer = m.sound;
    // The same audio source the sound player holds, so both scripts act on one playing track.
    menu.menuMusic = m.sound->musicSource;
    MakeCanvas(b, m);
    b.roots.push_back(&b.ui.EventSystem(GameLiteralText("EventSystemObject").c_str()));
}
} // namespace

bool WriteMenuScene(const std::string& levelPath, std::string& error, const MenuSceneAdditions& additions)
{
    MenuBuilder b;
    MenuParts m;
    MakeScene(b, m);
    // The additions run before the checks below, so whatever they add under the scene's roots is
    // checked, activated and written like the rest. On failure they are expected to have filled in
    // the error themselves.
    if (additions && m.intro != nullptr && !additions(*m.intro, b.level, b.made, error))
        return false;
    // Only the first missing script is named, so with several missing the next shows up on the
    // following run.
    if (!b.missing.empty())
    {
        error = "the menu scene's script " + b.missing.front() + " is not linked";
        return false;
    }
    if (!b.ui.Error().empty())
    {
        error = "the menu scene: " + b.ui.Error();
        return false;
    }
    // Looks through the whole scene for listener methods that do not hold up, while the objects
    // are not yet activated and nothing has been written.
    const std::vector<ContentFault> faults = CheckListenerMethods(b.roots);
    if (!faults.empty())
    {
        error = DescribeFaults(faults);
        return false;
    }
    ActivateHierarchies(b.roots, b.hidden);
    // Set once awake: the stand-in is no controller the animator could bind.
    m.intro->QueryComponent<Animator>()->SetController(
        b.Shared(AnimatorController::GetTypeRecordStatic(), kFirstGameAnimatorControllerLocalIdentifier + 1));
    // The slowing caption takes the first controller and the intro the one after it, so these two
    // lines depend on the order in which the controllers are numbered.
    m.slowing->QueryComponent<Animator>()->SetController(
        b.Shared(AnimatorController::GetTypeRecordStatic(), kFirstGameAnimatorControllerLocalIdentifier));
    // One running identifier for the whole level: the hierarchies take theirs from 1 up, the UI
    // assets follow, and the level objects start where those end. Restarting it at any step would
    // give two objects the same identifier.
    int64_t pathID = 1;
    for (GameObject* root : b.roots)
        AddHierarchy(b.level, *root, pathID, nullptr, &b.scripts);
    pathID = b.ui.WriteAssets(pathID);
    ::Object& material = *b.made.Make(Material::GetTypeRecordStatic(), false);
    AddLevelObjects(b.level, b.made, {}, material, nullptr, pathID);
    // The writer works from the live objects, so the builder, whose made objects are destroyed
    // with it, has to stay in scope past this call.
    if (!b.level.WriteFile(levelPath))
    {
        error = "cannot write " + levelPath;
        return false;
    }
    return true;
}
