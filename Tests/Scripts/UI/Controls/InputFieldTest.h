#pragma once
#include <string>
#include <vector>

#include "Runtime/Core/Objects/InstanceID.h"
#include "Scripts/UI/Controls/InputField.h"
#include "Tests/Scripts/UI/Controls/ControlsTest.h"

namespace KestuEngine::UI
{
struct Text_t;
}

// Input fields under the test canvas, each with a text child in a font
// whose printable glyphs all advance 10 units and stand 10 high (one
// generator pixel per canvas unit), a plain graphic as the hint, and
// listeners that log "changed:<value>" and "ended:<value>".
class InputFieldTest : public ControlsTest
{
protected:
    InputFieldTest();
    void TearDown() override;

    KestuEngine::UI::InputField_t* NewField(const char* value = "", Vector2f textSize = {200, 30});
    // A key-down event queued for the field's next selection tick, which runs.
    void Key(int32_t keyCode, char16_t character = 0, int32_t modifiers = 0);
    void Type(const char* text);
    void Tick();
    // On a platform without an on-screen keyboard: selecting the field and
    // one frame start editing.
    void StartEditing();
    std::string Value() const;
    std::string Label() const;
    // The canvas pass, which lays the label out and builds the caret mesh.
    static void RunCanvasPass();
    // The caret or selection quads of the field, as their corners.
    std::vector<KestuEngine::Vector3_t> CaretCorners() const;

    KestuEngine::UI::InputField_t* field = nullptr;
    KestuEngine::UI::Text_t* text = nullptr;
    KestuEngine::UI::Graphic_t* hint = nullptr;

private:
    std::vector<KestuEngine::UI::Text_t*> m_Texts;
    std::vector<KestuEngine::UI::InputField_t*> m_Fields;
    std::vector<InstanceID> m_Fonts;
    bool m_MadeGUIStates = false;
};
