/*
 * Supplies the script classes that the control tests attach to objects, with native functions as
 * their method bodies. Each listener body turns its argument into text and appends it, behind the
 * listener's label, to ControlJournal(), so tests can compare events and their order as plain
 * strings. The class getters go through TestControlImage(), so whichever is called first builds
 * the image and later calls reuse it.
 */
#include "Tests/Scripts/UI/Controls/TestControls.h"

#include <cstdio>
#include <string>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/UI/Controls/Button.h"
#include "Scripts/UI/Core/Graphic.h"
#include "Tests/Scripts/UI/Controls/ControlsTest.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;

namespace
{
struct PlainGraphic_t : Graphic_t
{
};
void PlainGraphic_ctor(PlainGraphic_t* self) { Graphic_ctor(self); }

// An entry has the form "A:true". A listener without a label logs "?" in its place, so the entry
// is still recorded.
void Listener_Log(ControlListener_t* self, const char* what)
{
    ControlJournal().push_back((self->label != nullptr ? vurdel::ToUTF8(self->label) : std::string("?")) + ":" + what);
}
void Listener_Pressed(ControlListener_t* self) { Listener_Log(self, "Pressed"); }
void Listener_Switched(ControlListener_t* self, bool on) { Listener_Log(self, on ? "true" : "false"); }
// %g drops trailing zeros and keeps six significant digits, so 1.0f is logged as "1" and 0.2f as
// "0.2". The expected strings in the tests depend on this form.
void Listener_Valued(ControlListener_t* self, float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    Listener_Log(self, text);
}

void Listener_Scrolled(ControlListener_t* self, Vector2_t value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g,%g", value.x, value.y);
    Listener_Log(self, text);
}

// The converted string is a temporary that lives until Listener_Log returns, so the pointer from
// c_str() stays valid for the call. A null text is logged as "null".
void Listener_Texted(ControlListener_t* self, VurdelString* text) { Listener_Log(self, text != nullptr ? vurdel::ToUTF8(text).c_str() : "null"); }
void Listener_Chose(ControlListener_t* self, int32_t index) { Listener_Log(self, std::to_string(index).c_str()); }

void CountingButton_ctor(Button_t* self) { Button_ctor(self); }
// The base version is not called, so a state change leaves a journal entry and no visual effect.
// State 1 in frame 7 gives "Hovered@7", and a state outside 0 to 3 gives "?" instead of reading
// past the table.
void CountingButton_ApplyStateVisuals(Button_t*, int32_t state, bool)
{
    static const char* const kNames[] = {"Idle", "Hovered", "HeldDown", "Unavailable"};
    ControlJournal().push_back(std::string(state >= 0 && state < 4 ? kNames[state] : "?") + "@" + std::to_string(Time_get_frameCount()));
}
}

VurdelImage* TestControlImage()
{
    static VurdelImage* image = [] {
        vurdel::ImageBuilder builder("Assembly - UIControlsTests.dll", "KestuEngine; KestuEngine.UI; KestuEngine.EventSystems");
        builder.Class<PlainGraphic_t>("public class Tests.PlainGraphic : Graphic").Method<&PlainGraphic_ctor>("public .ctor()");
        {
            auto c = builder.Class<ControlListener_t>("public class Tests.ControlListener : VurdelBehaviour");
            VURDEL_FIELD("public string label", label);
            // Tests bind events to these methods by name, as with "Valued" or "Switched", so a
            // rename here has to be matched in their ListenTo calls.
            c.Method<&Listener_Pressed>("public void Pressed()");
            c.Method<&Listener_Switched>("public void Switched(bool on)");
            c.Method<&Listener_Valued>("public void Valued(float value)");
            c.Method<&Listener_Scrolled>("public void Scrolled(Vector2 value)");
            c.Method<&Listener_Texted>("public void Texted(string value)");
            c.Method<&Listener_Chose>("public void Chose(int value)");
        }
        builder.Class<Button_t>("public class Tests.CountingButton : Button")
            .Method<&CountingButton_ctor>("public .ctor()")
            .Method<&CountingButton_ApplyStateVisuals>("protected override void ApplyStateVisuals(InteractionState state, bool instant)");
        return BuildTestImageOrAbort(builder, "the UI control test image");
    }();
    return image;
}

VurdelClass* PlainGraphicClass() { return vurdel_class_from_name(TestControlImage(), "Tests", "PlainGraphic"); }
VurdelClass* ControlListenerClass() { return vurdel_class_from_name(TestControlImage(), "Tests", "ControlListener"); }
