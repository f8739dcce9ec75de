#pragma once
#include "Scripts/Engine/EngineObject.h"

// A font asset, with the notification the engine raises when a dynamic
// font's glyph texture was rebuilt.
namespace KestuEngine
{
struct Font_t : Object_t
{
    struct Statics
    {
        VurdelObject* textureRebuilt;  // Action<Font>, or null
    };
    vurdel::Ref<VurdelObject> m_TextureRebuildCallback;  // Font.FontTextureRebuildCallback, or null
};

bool Font_get_dynamic(Font_t* self);
bool Font_HasCharacter(Font_t* self, char16_t c);
int32_t Font_get_fontSize(Font_t* self);
void Font_add_textureRebuilt(VurdelObject* value);
void Font_remove_textureRebuilt(VurdelObject* value);
void Font_InvokeTextureRebuilt_Internal(Font_t* font);
}
