#pragma once
#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"
#include "Scripts/Engine/RenderingObjects.h"

// GUIContent: the text, image and tooltip a GUI element shows; native code
// reads the three fields directly. The temporaries let drawing a bare string
// or image allocate nothing; the frame protocol clears them after each GUI
// callback.
namespace KestuEngine
{
struct GUIContent_t : VurdelObject
{
    VurdelString* m_Text;
    Texture_t* m_Image;
    VurdelString* m_Tooltip;
    struct Statics
    {
        GUIContent_t* s_Text;
        GUIContent_t* s_Image;
        GUIContent_t* s_TextImage;
        GUIContent_t* none;
    };
};

void GUIContent_ctor(GUIContent_t* self);
void GUIContent_ctorText(GUIContent_t* self, VurdelString* text);
void GUIContent_ctorTextImageTooltip(GUIContent_t* self, VurdelString* text, Texture_t* image, VurdelString* tooltip);
VurdelString* GUIContent_get_text(GUIContent_t* self);
void GUIContent_set_text(GUIContent_t* self, VurdelString* value);
Texture_t* GUIContent_get_image(GUIContent_t* self);
void GUIContent_set_image(GUIContent_t* self, Texture_t* value);
VurdelString* GUIContent_get_tooltip(GUIContent_t* self);
void GUIContent_set_tooltip(GUIContent_t* self, VurdelString* value);
GUIContent_t* GUIContent_get_none();
GUIContent_t* GUIContent_TempText(VurdelString* text);
GUIContent_t* GUIContent_TempImage(Texture_t* image);
void GUIContent_ClearStaticCache();
// A new content, as `new GUIContent(text)`.
GUIContent_t* NewGUIContent(VurdelString* text);
}
