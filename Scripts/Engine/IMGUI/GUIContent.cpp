/*
 * Implements the text, image and tooltip that a GUI element shows, along with a few shared
 * instances. The static constructor builds those instances once, and the Temp calls then overwrite
 * and return the same object each time instead of allocating. A temporary therefore holds its
 * content just until the next Temp call of the same kind or until ClearStaticCache, and must not
 * be kept. The table at the end binds the functions to their C# signatures.
 */
#include "Scripts/Engine/IMGUI/GUIContent.h"

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
namespace
{
VurdelString* EmptyText() { return StaticsOf<VurdelString>().Empty; }

// Sets both texts to the shared empty string, so a default-made content has no null text. The
// image is not assigned.
void GUIContent_ctor(GUIContent_t* self)
{
    self->m_Text = EmptyText();
    self->m_Tooltip = EmptyText();
}
// Unlike the parameterless form, null texts stay null.
void GUIContent_ctorTextImageTooltip(GUIContent_t* self, VurdelString* text, Texture_t* image, VurdelString* tooltip)
{
    // The three assignments that follow replace whatever the parameterless constructor set.
    GUIContent_ctor(self);
    self->m_Text = text;
    self->m_Image = image;
    self->m_Tooltip = tooltip;
}
// A null text stays null here too, while the tooltip is the empty string.
void GUIContent_ctorText(GUIContent_t* self, VurdelString* text) { GUIContent_ctorTextImageTooltip(self, text, nullptr, EmptyText()); }

// Allocation and construction are separate steps: without the explicit constructor call the texts
// would not be set to the empty string.
GUIContent_t* NewContent()
{
    auto* content = static_cast<GUIContent_t*>(vurdel::NewObject(vurdel::ClassOf<GUIContent_t>()));
    GUIContent_ctor(content);
    return content;
}

void GUIContent_cctor()
{
    GUIContent_t::Statics& statics = StaticStorageOf<GUIContent_t>();
    statics.s_Text = NewContent();
    statics.s_Image = NewContent();
    statics.s_TextImage = NewContent();
    auto* none = static_cast<GUIContent_t*>(vurdel::NewObject(vurdel::ClassOf<GUIContent_t>()));
    GUIContent_ctorText(none, EmptyText());
    statics.none = none;
}

VurdelString* GUIContent_get_text(GUIContent_t* self) { return self->m_Text; }
void GUIContent_set_text(GUIContent_t* self, VurdelString* value) { self->m_Text = value; }
Texture_t* GUIContent_get_image(GUIContent_t* self) { return self->m_Image; }
void GUIContent_set_image(GUIContent_t* self, Texture_t* value) { self->m_Image = value; }
VurdelString* GUIContent_get_tooltip(GUIContent_t* self) { return self->m_Tooltip; }
void GUIContent_set_tooltip(GUIContent_t* self, VurdelString* value) { self->m_Tooltip = value; }
}

// Returns the shared instance, not a copy, so a change made through the result shows up for
// everyone who uses none.
GUIContent_t* GUIContent_get_none() { return StaticsOf<GUIContent_t>().none; }

// After a call with "A" and then one with "B", both results are the same object and read "B".
GUIContent_t* GUIContent_TempText(VurdelString* text)
{
    GUIContent_t* temp = StaticsOf<GUIContent_t>().s_Text;
    temp->m_Text = text;
    // Resets the tooltip so that one set on the shared object by an earlier user does not appear
    // with this text.
    temp->m_Tooltip = EmptyText();
    return temp;
}

GUIContent_t* GUIContent_TempImage(Texture_t* image)
{
    GUIContent_t* temp = StaticsOf<GUIContent_t>().s_Image;
    temp->m_Image = image;
    temp->m_Tooltip = EmptyText();
    return temp;
}

// Drops the references to the last text and image, so these static objects no longer keep them
// alive. The instances themselves stay and are reused; none is not touched.
void GUIContent_ClearStaticCache()
{
    GUIContent_t::Statics& statics = StaticsOf<GUIContent_t>();
    statics.s_Text->m_Text = nullptr;
    statics.s_Text->m_Tooltip = EmptyText();
    statics.s_Image->m_Image = nullptr;
    statics.s_Image->m_Tooltip = EmptyText();
    statics.s_TextImage->m_Text = nullptr;
    statics.s_TextImage->m_Image = nullptr;
}

VURDEL_CLASS(GUIContent_t, "KestuEngine.dll", "[Serializable] public class KestuEngine.GUIContent")
{
    VURDEL_FIELD("[SerializeField] private string m_Text", m_Text);
    VURDEL_FIELD("[SerializeField] private Texture m_Image", m_Image);
    VURDEL_FIELD("[SerializeField] private string m_Tooltip", m_Tooltip);
    VURDEL_STATIC_FIELD("private static readonly GUIContent s_Text", s_Text);
    // Readonly covers the reference: the field keeps pointing to one object while its contents
    // change with each Temp call.
    VURDEL_STATIC_FIELD("private static readonly GUIContent s_Image", s_Image);
    VURDEL_STATIC_FIELD("private static readonly GUIContent s_TextImage", s_TextImage);
    VURDEL_STATIC_FIELD("public static GUIContent none", none);
    VURDEL_METHOD("private static .cctor()", GUIContent_cctor);
    VURDEL_METHOD("public .ctor()", GUIContent_ctor);
    VURDEL_METHOD("public .ctor(string text)", GUIContent_ctorText);
    VURDEL_METHOD("public .ctor(string text, Texture image, string tooltip)", GUIContent_ctorTextImageTooltip);
    VURDEL_METHOD("public string get_text()", GUIContent_get_text);
    VURDEL_METHOD("public void set_text(string value)", GUIContent_set_text);
    VURDEL_METHOD("public Texture get_image()", GUIContent_get_image);
    VURDEL_METHOD("public void set_image(Texture value)", GUIContent_set_image);
    VURDEL_METHOD("public string get_tooltip()", GUIContent_get_tooltip);
    VURDEL_METHOD("public void set_tooltip(string value)", GUIContent_set_tooltip);
    // The two C# overloads of Temp are told apart by parameter type and map to differently named
    // functions here.
    VURDEL_METHOD("internal static GUIContent Temp(string t)", GUIContent_TempText);
    VURDEL_METHOD("internal static GUIContent Temp(Texture i)", GUIContent_TempImage);
    VURDEL_METHOD("internal static void ClearStaticCache()", GUIContent_ClearStaticCache);
}
}
