#pragma once
#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"
#include "Scripts/Engine/RenderingObjects.h"

// GUIContent: what a GUI element shows. Native code reads the three fields
// directly, so their order is fixed. The temporaries let drawing a bare text
// or image allocate nothing; the frame protocol clears them after every GUI
// callback.
namespace KestuEngine
{
struct GUIContent_t : VurdelObject
{
    struct Statics
    {
        GUIContent_t* s_Text;
        GUIContent_t* s_Image;
        GUIContent_t* s_TextImage;
        GUIContent_t* none;
    };
    vurdel::Ref<VurdelString> m_Text;
    vurdel::Ref<Texture_t> m_Image;
    vurdel::Ref<VurdelString> m_Tooltip;
};

GUIContent_t* GUIContent_get_none();
GUIContent_t* GUIContent_TempText(VurdelString* text);
GUIContent_t* GUIContent_TempImage(Texture_t* image);
void GUIContent_ClearStaticCache();
}
