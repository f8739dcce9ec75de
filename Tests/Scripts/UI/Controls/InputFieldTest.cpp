/*
 * Builds the field that the input field tests work on and drives it with queued input. NewField
 * makes a control with a label, a hint and two journalled events; Key and Type queue input events,
 * and Tick has the field handle them; RunCanvasPass and CaretCorners then give the drawn state to
 * compare. The current field, text and hint are shared state that NewField replaces, so the
 * helpers act on the newest field, while lists keep the earlier ones for TearDown.
 */
#include "Tests/Scripts/UI/Controls/InputFieldTest.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/IMGUI/Module/GUIState.h"
#include "Runtime/Input/GUI/GUIEventManager.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/IMGUI/GUIEvent.h"
#include "Scripts/UI/Core/ManagedCalls.h"
#include "Scripts/Engine/TextGeneration.h"
#include "Scripts/UI/Controls/InputFieldText.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Core/VertexHelper.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Tests/Scripts/UI/Controls/TestControls.h"
#include "Tests/Scripts/UI/Core/FixedAdvanceFont.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;
using namespace KestuEngine::EventSystems;

InputFieldTest::InputFieldTest()
{
    // Popping an event reads its display's GUI state.
    if (!GUIStatesExist())
    {
        CreateGUIStates();
        // Remembered so that TearDown destroys the states only if this fixture made them.
        m_MadeGUIStates = true;
    }
}

// Generators and event scratch go while their texts and fields still exist; then the base class
// takes down the controls, then the fonts go, and last the GUI states.
void InputFieldTest::TearDown()
{
    if (GUIEventManager* queue = GetGUIEventManagerPtr())
        queue->ClearEvents();
    // Generators keep native records that only their finalisers free.
    for (Text_t* each : m_Texts)
        for (TextGenerator_t* generator : {each->m_DrawGenerator, each->m_LayoutGenerator})
            if (generator != nullptr)
                TextGenerator_Dispose(generator);
    // Static, so the lookup is done the first time through and reused by later tests.
    static const auto cleanup = ClassBody<void (*)(Event_t*)>(vurdel::ClassOf<Event_t>(), "Cleanup", 0);
    for (InputField_t* each : m_Fields)
    {
        if (each->m_LabelGenerator != nullptr)
            TextGenerator_Dispose(each->m_LabelGenerator);
        cleanup(each->m_EventScratch);
    }
    m_Fields.clear();
    m_Texts.clear();
    ControlsTest::TearDown();
    // Fonts are kept by instance ID, so one that is already destroyed resolves to null and is
    // skipped.
    for (InstanceID id : m_Fonts)
        if (Object* font = Object::IDToPointer(id))
            DestroyObjectChecked(font);
    m_Fonts.clear();
    if (m_MadeGUIStates)
        DestroyGUIStates();
}

InputField_t* InputFieldTest::NewField(const char* value, Vector2f textSize)
{
    field = static_cast<InputField_t*>(AddControl("InputField", "field"));
    m_Fields.push_back(field);
    GameObject& owner = NativeObject(field);
    GameObject& label = MakeUIObject("text", &owner, {}, textSize);
    AddComponentByName(label, "CanvasRenderer", nullptr);
    text = static_cast<Text_t*>(static_cast<VurdelBehaviour*>(AddComponent(label, &NativeType::VurdelBehaviour, vurdel::ClassOf<Text_t>()))->GetInstance());
    m_Texts.push_back(text);
    // An advance of 10 at font size 10 gives the glyph width the tests reckon with: a 50-wide
    // label holds five characters.
    TextRendering::Font& font = MakeFixedAdvanceFont(10);
    m_Fonts.push_back(font.GetInstanceID());
    Text_set_font(text, static_cast<Font_t*>(GetOrCreateScriptingWrapper(&font)));
    Text_set_fontSize(text, 10);
    GameObject& hintObject = MakeUIObject("hint", &owner, {}, textSize);
    AddComponentByName(hintObject, "CanvasRenderer", nullptr);
    hint = static_cast<Graphic_t*>(static_cast<VurdelBehaviour*>(AddComponent(hintObject, &NativeType::VurdelBehaviour, PlainGraphicClass()))->GetInstance());
    // Label and hint are attached before the value, so assigning it already updates both. The
    // listeners come after it and the journal is cleared last, so a test starts without events
    // from the setup.
    InputField_set_displayText(field, text);
    InputField_set_emptyHint(field, hint);
    InputField_set_currentText(field, vurdel::NewString(value));
    ListenTo(field->m_ValueChangedEvent, AddListener(owner, "changed"), "Texted", kListenerModeEventDefined);
    ListenTo(field->m_EditEndedEvent, AddListener(owner, "ended"), "Texted", kListenerModeEventDefined);
    ControlJournal().clear();
    return field;
}

void InputFieldTest::Key(int32_t keyCode, char16_t character, int32_t modifiers)
{
    InputEvent event;
    event.type = 4;
    event.keyCode = static_cast<uint16_t>(keyCode);
    event.character = character;
    event.modifiers = modifiers;
    GetGUIEventManager().QueueEvent(event);
    // The tick handles the event at once, so a test can check the value straight after the call.
    Tick();
}

// Sends one event per byte, so the text has to be ASCII. Key code 0 leaves the character to decide
// what is typed.
void InputFieldTest::Type(const char* typed)
{
    for (const char* at = typed; *at != '\0'; ++at)
        Key(0, static_cast<char16_t>(*at));
}

void InputFieldTest::Tick() { InputField_HandleSelectionTick(field, BasicEventRecord_New(system)); }

void InputFieldTest::StartEditing()
{
    SetTestPlatform(kDesktopPlatform);
    InputField_BeginEditing(field);
    // A frame runs between the request and the check, so that editing can take effect.
    RunFrame();
    ASSERT_TRUE(field->m_Editing);
}

std::string InputFieldTest::Value() const { return vurdel::ToUTF8(field->m_CurrentText); }
std::string InputFieldTest::Label() const
{
    VurdelString* shown = Text_get_text(text);
    // A null string reads as an empty label, so tests have one form to compare with.
    return shown != nullptr ? vurdel::ToUTF8(shown) : std::string();
}

void InputFieldTest::RunCanvasPass() { Canvas_ForceUpdateCanvases(); }

std::vector<Vector3_t> InputFieldTest::CaretCorners() const
{
    // The quads are filled into a helper of their own, outside the canvas pass, so a changed
    // selection can be read at once. Positions are copied out before the helper's lists are
    // released.
    VertexHelper_t* helper = VertexHelper_New();
    InputField_FillCaretVertices(field, helper);
    std::vector<Vector3_t> corners;
    for (int32_t i = 0; i < VertexHelper_get_vertexCount(helper); ++i)
    {
        UIVertex_t vertex{};
        VertexHelper_ReadVertex(helper, &vertex, i);
        corners.push_back(vertex.position);
    }
    VertexHelper_ReleaseLists(helper);
    return corners;
}
