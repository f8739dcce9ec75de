#pragma once
#include "Scripts/Engine/Font.h"

// KestuEngine.UI.FontRebuildTracker: the enabled texts of every font, so a
// font's rebuilt glyph texture reaches the texts that draw from it. One
// subscription to Font.textureRebuilt serves every font; it is held exactly
// while some font has a text. Main thread.
namespace KestuEngine::UI
{
struct Text_t;

struct FontRebuildTracker_t : VurdelObject
{
    struct Statics
    {
        vurdel::Ref<VurdelDictionary> s_TextsByFont;  // Dictionary<Font, IndexedCollection<Text>>
    };
};

// A text without font is neither tracked nor untracked.
void FontRebuildTracker_Track(Text_t* text);
void FontRebuildTracker_Untrack(Text_t* text);
// The handler of Font.textureRebuilt.
void FontRebuildTracker_RebuildTextsOfFont(Font_t* font);
}
