#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/ScriptValueTypes.h"

// Text layout for the UI: a generator remembers its last string and
// settings and skips the engine when both compare equal, and copies the
// vertex, character and line lists out of the engine once per generation,
// on first request.
namespace KestuEngine
{
struct UIVertex_t;

// One laid-out character and one line, in generator pixels.
struct UICharInfo_t
{
    Vector2_t cursorPos;
    float charWidth;
};
struct UILineInfo_t
{
    int32_t startCharIdx;
    int32_t height;
    float topY;
    float leading;
};

struct TextGenerationSettings_t
{
    vurdel::Ref<Font_t> font;
    Color_t color;
    int32_t fontSize;
    float lineSpacing;
    bool richText;
    float scaleFactor;
    int32_t fontStyle;
    int32_t textAnchor;
    bool alignByGeometry;
    bool resizeTextForBestFit;
    int32_t resizeTextMinSize;
    int32_t resizeTextMaxSize;
    bool updateBounds;
    int32_t verticalOverflow;
    int32_t horizontalOverflow;
    Vector2_t generationExtents;
    Vector2_t pivot;
    bool generateOutOfBounds;  // takes no part in the comparison
};

struct TextGenerator_t : VurdelObject
{
    void* m_NativeGenerator;  // first: the engine's record, set by Init
    vurdel::Ref<VurdelString> m_LastString;
    TextGenerationSettings_t m_LastSettings;  // as passed, before validation
    bool m_HasGenerated;
    int32_t m_LastValid;  // the error flags of the last generation
    vurdel::Ref<VurdelList> m_Verts;       // List<UIVertex>
    vurdel::Ref<VurdelList> m_Characters;  // List<UICharInfo>
    vurdel::Ref<VurdelList> m_Lines;       // List<UILineInfo>
    bool m_CachedVerts;
    bool m_CachedCharacters;
    bool m_CachedLines;
};

// Error flags of a generation.
enum TextGenerationError : int32_t
{
    kTextGenerationCustomSizeOnNonDynamicFont = 1,
    kTextGenerationCustomStyleOnNonDynamicFont = 2,
    kTextGenerationNoFont = 4,
};

bool TextGenerationSettings_Equals(TextGenerationSettings_t* self, TextGenerationSettings_t other);

void TextGenerator_ctorCapacity(TextGenerator_t* self, int32_t initialCapacity);
void TextGenerator_ctor(TextGenerator_t* self);
void TextGenerator_Dispose(TextGenerator_t* self);
void TextGenerator_Invalidate(TextGenerator_t* self);
bool TextGenerator_Populate(TextGenerator_t* self, VurdelString* str, TextGenerationSettings_t settings);
bool TextGenerator_PopulateWithErrors(TextGenerator_t* self, VurdelString* str, TextGenerationSettings_t settings, Object_t* context);
float TextGenerator_MeasurePreferredWidth(TextGenerator_t* self, VurdelString* str, TextGenerationSettings_t settings);
float TextGenerator_MeasurePreferredHeight(TextGenerator_t* self, VurdelString* str, TextGenerationSettings_t settings);
Rect_t TextGenerator_get_rectExtents(TextGenerator_t* self);
VurdelList* TextGenerator_get_verts(TextGenerator_t* self);
// The vertices get_verts answers, read where they are: the engine's own
// records while the list has not been filled since the last generation (a
// caller that only reads them spares the list its copy; the list is filled
// from the same records when a script asks for it). Valid until the next
// generation.
const UIVertex_t* TextGenerator_VerticesInPlace(TextGenerator_t* self, int32_t* count);
VurdelList* TextGenerator_get_characters(TextGenerator_t* self);
VurdelList* TextGenerator_get_lines(TextGenerator_t* self);
int32_t TextGenerator_get_characterCount(TextGenerator_t* self);
int32_t TextGenerator_get_characterCountVisible(TextGenerator_t* self);
int32_t TextGenerator_get_lineCount(TextGenerator_t* self);
}
