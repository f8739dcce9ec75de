/*
 * Lays out text for scripts through the engine's native generator and hands back vertices,
 * characters, lines and extents. A populate call first compares its text and settings with the
 * last ones and returns the stored result flags when they match; otherwise it adjusts the settings
 * to the font, calls the engine and marks the three managed lists stale. The lists are filled from
 * the engine only when they are first read after a generation. Extents, counts and lists describe
 * the latest generation, so populate before reading them. Measuring is also a populate and
 * replaces what the generator held.
 */
#include "Scripts/Engine/TextGeneration.h"

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Scripting/Bindings/TextRendering/TextRenderingBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Runtime/TextRendering/TextGenerator.h"
#include "Runtime/TextRendering/UIVertex.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
// Only sizes are compared, so the order and types of the fields must be kept in step with the
// engine's records by hand.
static_assert(sizeof(UICharInfo_t) == sizeof(UICharInfo) && sizeof(UILineInfo_t) == sizeof(UILineInfo), "the generator fills the lists by its layout");

namespace
{
// Shortens the calls below, which share one internal call table, and is undefined again after the
// last of them.
#define TEXT_ICALL(name) KESTU_ICALL(TextRenderingInternalCalls, name)

// Counted in characters; the constructor derives the vertex and character list capacities from it.
constexpr int32_t kDefaultCapacity = 50;
constexpr int32_t kLineCapacity = 20;
// Overflow is 1 in both HorizontalWrapMode and VerticalWrapMode, so one constant serves both
// settings. It must change if either enum is renumbered.
constexpr int32_t kOverflow = 1;
constexpr int32_t kLogTypeError = 0;
constexpr int32_t kLogTypeWarning = 2;

// ---- internal calls
void TextGenerator_Init(TextGenerator_t* self) { TEXT_ICALL("KestuEngine.TextGenerator::Init()")(self); }
void TextGenerator_Dispose_cpp(TextGenerator_t* self) { TEXT_ICALL("KestuEngine.TextGenerator::Dispose_cpp()")(self); }
// The result flags come back through error, which is what PopulateAlways stores; the bool returned
// here is not used by it. The colour goes by address and is reinterpreted as the engine's
// ColorRGBAf, so both must have the same layout.
bool TextGenerator_INTERNAL_CALL_Populate_Internal_cpp(TextGenerator_t* self, VurdelString* str, Font_t* font, Color_t* color, int32_t fontSize,
                                                       float scaleFactor, float lineSpacing, int32_t style, bool richText, bool resizeTextForBestFit,
                                                       int32_t resizeTextMinSize, int32_t resizeTextMaxSize, int32_t verticalOverFlow,
                                                       int32_t horizontalOverflow, bool updateBounds, int32_t anchor, float extentsX, float extentsY,
                                                       float pivotX, float pivotY, bool generateOutOfBounds, bool alignByGeometry, uint32_t* error)
{
    // The argument order must follow this signature. Vertical overflow comes before horizontal,
    // and as both are int32_t the compiler would not notice a swap.
    return TEXT_ICALL("KestuEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp(KestuEngine.TextGenerator,System.String,KestuEngine.Font,"
                      "KestuEngine.Color&,System.Int32,System.Single,System.Single,KestuEngine.FontStyle,System.Boolean,System.Boolean,System.Int32,"
                      "System.Int32,System.Int32,System.Int32,System.Boolean,KestuEngine.TextAnchor,System.Single,System.Single,System.Single,"
                      "System.Single,System.Boolean,System.Boolean,System.UInt32&)")(
        self, str, font, reinterpret_cast<const ColorRGBAf*>(color), fontSize, scaleFactor, lineSpacing, style, richText, resizeTextForBestFit,
        resizeTextMinSize, resizeTextMaxSize, verticalOverFlow, horizontalOverflow, updateBounds, anchor, extentsX, extentsY, pivotX, pivotY,
        generateOutOfBounds, alignByGeometry, error);
}
void TextGenerator_INTERNAL_get_rectExtents(TextGenerator_t* self, Rect_t* value)
{
    TEXT_ICALL("KestuEngine.TextGenerator::INTERNAL_get_rectExtents(KestuEngine.Rect&)")(self, reinterpret_cast<Rectf*>(value));
}
// The list travels as a plain object, so the compiler does not check its element type; the caller
// must pass a list of UIVertex. The character and line calls work the same way with their own
// records.
void TextGenerator_GetVerticesInternal(TextGenerator_t* self, VurdelObject* vertices)
{
    TEXT_ICALL("KestuEngine.TextGenerator::GetVerticesInternal(System.Object)")(self, vertices);
}
void TextGenerator_GetCharactersInternal(TextGenerator_t* self, VurdelObject* characters)
{
    TEXT_ICALL("KestuEngine.TextGenerator::GetCharactersInternal(System.Object)")(self, characters);
}
void TextGenerator_GetLinesInternal(TextGenerator_t* self, VurdelObject* lines) { TEXT_ICALL("KestuEngine.TextGenerator::GetLinesInternal(System.Object)")(self, lines); }
#undef TEXT_ICALL

// ---- settings
bool TextGenerationSettings_ColorsNearlyEqual(Color_t left, Color_t right)
{
    // Compares channel by channel with a tolerance, so rounding noise in a colour does not force a
    // new layout.
    return Mathf_Approximately(left.r, right.r) && Mathf_Approximately(left.g, right.g) && Mathf_Approximately(left.b, right.b) &&
           Mathf_Approximately(left.a, right.a);
}
bool TextGenerationSettings_Vector2sNearlyEqual(Vector2_t left, Vector2_t right)
{
    return Mathf_Approximately(left.x, right.x) && Mathf_Approximately(left.y, right.y);
}

// Builds a message from one of the TextGenerator's string constants, found by name, and puts the
// font's name in place of {0}. A font named Title with BestFitWarning gives "Font 'Title' is not
// dynamic: the text is not resized to fit." The context object goes along to the log handler.
void LogWithContext(int32_t logType, const char* constantName, Font_t* font, Object_t* context)
{
    VurdelArray* args = vurdel::NewArray(vurdel::Corlib().object, 1);
    // A null font leaves the slot null instead of asking for a name.
    vurdel::ArraySetReference(args, 0, font != nullptr ? static_cast<VurdelObject*>(Object_get_name(font)) : nullptr);
    VurdelString* text = vurdel::FormatString(ClassLiteral(vurdel::ClassOf<TextGenerator_t>(), constantName), args);
    LogThroughDebugHandler(logType, text, context);
}

// A font that cannot be resized keeps its own size and style, and best
// fit is off; a set font hears why.
TextGenerationSettings_t TextGenerator_ValidatedSettings(TextGenerator_t*, TextGenerationSettings_t settings)
{
    // The settings came by value, so the changes below touch only this copy and the caller's
    // settings stay as they were.
    const bool hasFont = Object_op_Implicit(settings.font);
    // The font is asked whether it is dynamic only once it is known to exist. A dynamic font
    // returns here with its settings unchanged.
    if (hasFont && Font_get_dynamic(settings.font))
        return settings;
    // Size 0 and style 0 (Normal) already mean the font's own, so they pass without a warning.
    // Size 24 with style 1 gives one warning, not two, and both become 0.
    if (settings.fontSize != 0 || settings.fontStyle != 0)
    {
        if (hasFont)
            LogWithContext(kLogTypeWarning, "SizeStyleWarning", settings.font, settings.font);
        settings.fontSize = 0;
        settings.fontStyle = 0;
    }
    // Checked apart from size and style, so one call can log both warnings. Without a font the
    // same resets happen silently.
    if (settings.resizeTextForBestFit)
    {
        if (hasFont)
            LogWithContext(kLogTypeWarning, "BestFitWarning", settings.font, settings.font);
        settings.resizeTextForBestFit = false;
    }
    return settings;
}

// Runs a generation whatever was stored before, and returns its flags, where 0 means success.
// PopulateWithError calls it when the stored result does not fit.
int32_t TextGenerator_PopulateAlways(TextGenerator_t* self, VurdelString* str, TextGenerationSettings_t settings)
{
    self->m_LastString = str;
    self->m_HasGenerated = true;
    // Marks the three lists stale without touching them; each is refilled when its getter is next
    // called.
    self->m_CachedVerts = self->m_CachedCharacters = self->m_CachedLines = false;
    // Keeps the settings as the caller gave them, not the validated ones. The next call compares
    // its own raw settings with these; storing the adjusted copy would make a fixed-size font with
    // size 24 compare 24 with 0 and lay out again each time.
    self->m_LastSettings = settings;
    TextGenerationSettings_t validated = TextGenerator_ValidatedSettings(self, settings);
    // Stays as the result when there is no font, since the engine is then not called. With a font
    // it starts at 0 and the engine writes to it.
    uint32_t flags = kTextGenerationNoFont;
    if (Object_op_Implicit(validated.font))
    {
        flags = 0;
        TextGenerator_INTERNAL_CALL_Populate_Internal_cpp(self, str, validated.font, &validated.color, validated.fontSize, validated.scaleFactor,
                                                          validated.lineSpacing, validated.fontStyle, validated.richText, validated.resizeTextForBestFit,
                                                          validated.resizeTextMinSize, validated.resizeTextMaxSize, validated.verticalOverflow,
                                                          validated.horizontalOverflow, validated.updateBounds, validated.textAnchor,
                                                          validated.generationExtents.x, validated.generationExtents.y, validated.pivot.x, validated.pivot.y,
                                                          validated.generateOutOfBounds, validated.alignByGeometry, &flags);
    }
    // Stored so that a repeated call can return the same flags without a new generation.
    self->m_LastValid = static_cast<int32_t>(flags);
    return self->m_LastValid;
}

int32_t TextGenerator_PopulateWithError(TextGenerator_t* self, VurdelString* str, TextGenerationSettings_t settings)
{
    // The has-generated check comes first, so the stored string and settings are not compared
    // before the first generation or after Invalidate. On a match the earlier flags are returned,
    // failures included, so a failed layout is not retried until something changes.
    if (self->m_HasGenerated && vurdel::StringsEqual(str, self->m_LastString) && TextGenerationSettings_Equals(&settings, self->m_LastSettings))
        return self->m_LastValid;
    return TextGenerator_PopulateAlways(self, str, settings);
}

// Fills the generator's own list once per generation.
VurdelList* CachedList(TextGenerator_t* self, VurdelList* list, bool& cached, void (*fill)(TextGenerator_t*, VurdelObject*))
{
    // The flag is a reference to the generator's own field, so setting it after the fill makes
    // later reads skip the engine. The same list object comes back after each generation, so a
    // caller that keeps it will see its contents change.
    if (!cached)
    {
        fill(self, list);
        cached = true;
    }
    return list;
}

// Fills the caller's list straight from the engine on each call and leaves the generator's own
// list and its flag alone. The next two do the same for characters and lines.
void TextGenerator_GetVertices(TextGenerator_t* self, VurdelList* vertices) { TextGenerator_GetVerticesInternal(self, vertices); }
void TextGenerator_GetCharacters(TextGenerator_t* self, VurdelList* characters) { TextGenerator_GetCharactersInternal(self, characters); }
void TextGenerator_GetLines(TextGenerator_t* self, VurdelList* lines) { TextGenerator_GetLinesInternal(self, lines); }
void TextGenerator_Finalize(TextGenerator_t* self) { TextGenerator_Dispose(self); }
}

// Decides whether PopulateWithError may reuse the last result. Floats, colour and vectors are
// compared with a tolerance, while integers, enums and switches must match exactly. The font goes
// last, through the engine's object equality, and is reached only if the rest agrees.
bool TextGenerationSettings_Equals(TextGenerationSettings_t* self, TextGenerationSettings_t other)
{
    return TextGenerationSettings_ColorsNearlyEqual(self->color, other.color) && self->fontSize == other.fontSize &&
           Mathf_Approximately(self->scaleFactor, other.scaleFactor) && self->resizeTextMinSize == other.resizeTextMinSize &&
           self->resizeTextMaxSize == other.resizeTextMaxSize && Mathf_Approximately(self->lineSpacing, other.lineSpacing) &&
           self->fontStyle == other.fontStyle && self->richText == other.richText && self->textAnchor == other.textAnchor &&
           self->alignByGeometry == other.alignByGeometry && self->resizeTextForBestFit == other.resizeTextForBestFit &&
           self->updateBounds == other.updateBounds && self->horizontalOverflow == other.horizontalOverflow &&
           self->verticalOverflow == other.verticalOverflow && TextGenerationSettings_Vector2sNearlyEqual(self->generationExtents, other.generationExtents) &&
           TextGenerationSettings_Vector2sNearlyEqual(self->pivot, other.pivot) && Object_op_Equality(self->font, other.font);
}

void TextGenerator_ctorCapacity(TextGenerator_t* self, int32_t initialCapacity)
{
    VURDEL_METHOD_FRAME(TextGenerator_ctorCapacity);
    // Reserves four vertices for each character plus one spare character: the default 50 gives 204
    // vertices and 51 characters. The line list starts at 20 whatever the capacity.
    self->m_Verts = vurdel::NewList(vurdel::ClassOf<UIVertex_t>(), (initialCapacity + 1) * 4);
    self->m_Characters = vurdel::NewList(vurdel::ClassOf<UICharInfo_t>(), initialCapacity + 1);
    self->m_Lines = vurdel::NewList(vurdel::ClassOf<UILineInfo_t>(), kLineCapacity);
    TextGenerator_Init(self);
}
void TextGenerator_ctor(TextGenerator_t* self) { TextGenerator_ctorCapacity(self, kDefaultCapacity); }
void TextGenerator_Dispose(TextGenerator_t* self) { TextGenerator_Dispose_cpp(self); }
// Only makes the next populate lay out again, even for the same text. The lists and their flags
// keep describing the last generation until then.
void TextGenerator_Invalidate(TextGenerator_t* self) { self->m_HasGenerated = false; }

// Reports success as a bool and does not log the failure flags; a new generation may still log the
// font warnings.
bool TextGenerator_Populate(TextGenerator_t* self, VurdelString* str, TextGenerationSettings_t settings)
{
    VURDEL_METHOD_FRAME(TextGenerator_Populate);
    return TextGenerator_PopulateWithError(self, str, settings) == 0;
}

// Populates, then logs the failures it has words for against the caller's context object. The
// flags may come from the stored result, so repeating a failing call logs its errors again, while
// the validation warnings appear only when a generation really runs.
bool TextGenerator_PopulateWithErrors(TextGenerator_t* self, VurdelString* str, TextGenerationSettings_t settings, Object_t* context)
{
    VURDEL_METHOD_FRAME(TextGenerator_PopulateWithErrors);
    const int32_t flags = TextGenerator_PopulateWithError(self, str, settings);
    if (flags == 0)
        return true;
    // The flags are separate bits, so one call can log both errors. Other flags return false
    // without a message.
    if ((flags & kTextGenerationCustomSizeOnNonDynamicFont) != 0)
        LogWithContext(kLogTypeError, "CustomSizeError", settings.font, context);
    if ((flags & kTextGenerationCustomStyleOnNonDynamicFont) != 0)
        LogWithContext(kLogTypeError, "CustomStyleError", settings.font, context);
    return false;
}

// Lets the text overflow both ways so that neither wrapping nor truncation limits the width. The
// overrides stay in this copy of the settings, but the generator remembers them as its last ones,
// so a following Populate with wrapping settings lays out again.
float TextGenerator_MeasurePreferredWidth(TextGenerator_t* self, VurdelString* str, TextGenerationSettings_t settings)
{
    VURDEL_METHOD_FRAME(TextGenerator_MeasurePreferredWidth);
    settings.horizontalOverflow = kOverflow;
    settings.verticalOverflow = kOverflow;
    // The result is read from the extents below, so the engine is asked to update the bounds.
    settings.updateBounds = true;
    TextGenerator_Populate(self, str, settings);
    return TextGenerator_get_rectExtents(self).width;
}

// Leaves horizontalOverflow as the caller set it, unlike the width measure: with Wrap, the lines
// broken at the given width count towards the height. Only the vertical limit is lifted.
float TextGenerator_MeasurePreferredHeight(TextGenerator_t* self, VurdelString* str, TextGenerationSettings_t settings)
{
    VURDEL_METHOD_FRAME(TextGenerator_MeasurePreferredHeight);
    settings.verticalOverflow = kOverflow;
    settings.updateBounds = true;
    TextGenerator_Populate(self, str, settings);
    return TextGenerator_get_rectExtents(self).height;
}

Rect_t TextGenerator_get_rectExtents(TextGenerator_t* self)
{
    Rect_t value{};
    TextGenerator_INTERNAL_get_rectExtents(self, &value);
    return value;
}

VurdelList* TextGenerator_get_verts(TextGenerator_t* self) { return CachedList(self, self->m_Verts, self->m_CachedVerts, &TextGenerator_GetVerticesInternal); }

// Gives the vertices without copying them into the managed list when that copy has not been made
// yet. The pointer is borrowed from the generator or its list, so use it before the next populate
// or Dispose and do not free it.
const UIVertex_t* TextGenerator_VerticesInPlace(TextGenerator_t* self, int32_t* count)
{
    static_assert(sizeof(UIVertex_t) == sizeof(UIVertex), "the list holds the engine's vertex records as they are");
    // An up-to-date list is used as it is. Without a native generator there is nothing to read
    // directly, so the list route is taken too.
    if (self->m_CachedVerts || self->m_NativeGenerator == nullptr)
    {
        VurdelList* verts = TextGenerator_get_verts(self);
        *count = verts->size;
        return static_cast<const UIVertex_t*>(VurdelArrayElements(verts->items));
    }
    // Reads the engine's own storage and leaves the cached flag down, so a later get_verts still
    // fills the list.
    const auto& vertices = static_cast<const TextRendering::TextGenerator*>(self->m_NativeGenerator)->vertices;
    *count = static_cast<int32_t>(vertices.size());
    return reinterpret_cast<const UIVertex_t*>(vertices.data());
}
VurdelList* TextGenerator_get_characters(TextGenerator_t* self)
{
    return CachedList(self, self->m_Characters, self->m_CachedCharacters, &TextGenerator_GetCharactersInternal);
}
VurdelList* TextGenerator_get_lines(TextGenerator_t* self) { return CachedList(self, self->m_Lines, self->m_CachedLines, &TextGenerator_GetLinesInternal); }
int32_t TextGenerator_get_characterCount(TextGenerator_t* self)
{
    return KESTU_ICALL(TextRenderingInternalCalls, "KestuEngine.TextGenerator::get_characterCount()")(self);
}
// One less than the engine's count: a count of 6 gives 5.
int32_t TextGenerator_get_characterCountVisible(TextGenerator_t* self) { return TextGenerator_get_characterCount(self) - 1; }
int32_t TextGenerator_get_lineCount(TextGenerator_t* self) { return KESTU_ICALL(TextRenderingInternalCalls, "KestuEngine.TextGenerator::get_lineCount()")(self); }

VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 }") {}
// The values run row by row, three to a row, so a value is 3 * row + column: MiddleRight is 3 * 1
// + 2 = 5.
VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.TextAnchor { UpperLeft = 0, UpperCenter = 1, UpperRight = 2, MiddleLeft = 3, MiddleCenter = 4, "
                               "MiddleRight = 5, LowerLeft = 6, LowerCenter = 7, LowerRight = 8 }") {}
VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.HorizontalWrapMode { Wrap = 0, Overflow = 1 }") {}
VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.VerticalWrapMode { Truncate = 0, Overflow = 1 }") {}

// Scripts see these fields under the same names as the native struct, whose size is checked
// against the engine's record above.
VURDEL_CLASS(UICharInfo_t, "KestuEngine.dll", "public struct KestuEngine.UICharInfo")
{
    VURDEL_FIELD("public Vector2 cursorPos", cursorPos);
    VURDEL_FIELD("public float charWidth", charWidth);
}
VURDEL_CLASS(UILineInfo_t, "KestuEngine.dll", "public struct KestuEngine.UILineInfo")
{
    VURDEL_FIELD("public int startCharIdx", startCharIdx);
    VURDEL_FIELD("public int height", height);
    VURDEL_FIELD("public float topY", topY);
    VURDEL_FIELD("public float leading", leading);
}

// The enum fields are declared with their managed types here but handled as integers in the native
// code, where fontStyle 0 is Normal. A new setting that affects layout also has to be added to the
// Equals function and to the engine call.
VURDEL_CLASS(TextGenerationSettings_t, "KestuEngine.dll", "public struct KestuEngine.TextGenerationSettings")
{
    VURDEL_FIELD("public Font font", font);
    VURDEL_FIELD("public Color color", color);
    VURDEL_FIELD("public int fontSize", fontSize);
    VURDEL_FIELD("public float lineSpacing", lineSpacing);
    VURDEL_FIELD("public bool richText", richText);
    VURDEL_FIELD("public float scaleFactor", scaleFactor);
    VURDEL_FIELD("public FontStyle fontStyle", fontStyle);
    VURDEL_FIELD("public TextAnchor textAnchor", textAnchor);
    VURDEL_FIELD("public bool alignByGeometry", alignByGeometry);
    VURDEL_FIELD("public bool resizeTextForBestFit", resizeTextForBestFit);
    VURDEL_FIELD("public int resizeTextMinSize", resizeTextMinSize);
    VURDEL_FIELD("public int resizeTextMaxSize", resizeTextMaxSize);
    VURDEL_FIELD("public bool updateBounds", updateBounds);
    VURDEL_FIELD("public VerticalWrapMode verticalOverflow", verticalOverflow);
    VURDEL_FIELD("public HorizontalWrapMode horizontalOverflow", horizontalOverflow);
    VURDEL_FIELD("public Vector2 generationExtents", generationExtents);
    VURDEL_FIELD("public Vector2 pivot", pivot);
    VURDEL_FIELD("public bool generateOutOfBounds", generateOutOfBounds);
    VURDEL_METHOD("private static bool ColorsNearlyEqual(Color left, Color right)", TextGenerationSettings_ColorsNearlyEqual);
    VURDEL_METHOD("private static bool Vector2sNearlyEqual(Vector2 left, Vector2 right)", TextGenerationSettings_Vector2sNearlyEqual);
    VURDEL_METHOD("public bool Equals(TextGenerationSettings other)", TextGenerationSettings_Equals);
}

VURDEL_CLASS(TextGenerator_t, "KestuEngine.dll", "public sealed class KestuEngine.TextGenerator : IDisposable")
{
    // LogWithContext finds these four texts by constant name, so renaming one means changing the
    // string at its call as well. Each needs {0} for the font's name.
    VURDEL_CONSTANT("private const string SizeStyleWarning = \"Font '{0}' is not dynamic: the text keeps the font's own size and style.\"");
    VURDEL_CONSTANT("private const string BestFitWarning = \"Font '{0}' is not dynamic: the text is not resized to fit.\"");
    VURDEL_CONSTANT("private const string CustomSizeError = \"Font '{0}' cannot lay text out at another size.\"");
    VURDEL_CONSTANT("private const string CustomStyleError = \"Font '{0}' cannot lay text out in another style.\"");
    // VerticesInPlace casts this pointer to the engine's TextGenerator to read its vertices.
    VURDEL_FIELD("internal IntPtr m_NativeGenerator", m_NativeGenerator);
    VURDEL_FIELD("private string m_LastString", m_LastString);
    // Together with the string and the has-generated flag, this is the key for reusing a result;
    // m_LastValid holds the flags that go with it.
    VURDEL_FIELD("private TextGenerationSettings m_LastSettings", m_LastSettings);
    VURDEL_FIELD("private bool m_HasGenerated", m_HasGenerated);
    VURDEL_FIELD("private int m_LastValid", m_LastValid);
    VURDEL_FIELD("private List<UIVertex> m_Verts", m_Verts);
    VURDEL_FIELD("private List<UICharInfo> m_Characters", m_Characters);
    VURDEL_FIELD("private List<UILineInfo> m_Lines", m_Lines);
    // One flag per list, because each list is filled on its own: reading the vertices does not
    // fetch characters or lines.
    VURDEL_FIELD("private bool m_CachedVerts", m_CachedVerts);
    VURDEL_FIELD("private bool m_CachedCharacters", m_CachedCharacters);
    VURDEL_FIELD("private bool m_CachedLines", m_CachedLines);
    VURDEL_METHOD("public .ctor()", TextGenerator_ctor);
    VURDEL_METHOD("public .ctor(int initialCapacity)", TextGenerator_ctorCapacity);
    // Releases through Dispose, so both ways out run the same engine call.
    VURDEL_METHOD("protected override void Finalize()", TextGenerator_Finalize);
    VURDEL_METHOD("public void Dispose()", TextGenerator_Dispose);
    VURDEL_METHOD("private void Init()", TextGenerator_Init);
    VURDEL_METHOD("private void Dispose_cpp()", TextGenerator_Dispose_cpp);
    VURDEL_METHOD("public void Invalidate()", TextGenerator_Invalidate);
    VURDEL_METHOD("public bool Populate(string str, TextGenerationSettings settings)", TextGenerator_Populate);
    // The context is declared as a GameObject for scripts, while the native function takes the
    // wider Object_t and only passes it on to the log.
    VURDEL_METHOD("public bool PopulateWithErrors(string str, TextGenerationSettings settings, GameObject context)", TextGenerator_PopulateWithErrors);
    VURDEL_METHOD("private int PopulateWithError(string str, TextGenerationSettings settings)", TextGenerator_PopulateWithError);
    VURDEL_METHOD("private int PopulateAlways(string str, TextGenerationSettings settings)", TextGenerator_PopulateAlways);
    VURDEL_METHOD("private TextGenerationSettings ValidatedSettings(TextGenerationSettings settings)", TextGenerator_ValidatedSettings);
    VURDEL_METHOD("public float MeasurePreferredWidth(string str, TextGenerationSettings settings)", TextGenerator_MeasurePreferredWidth);
    VURDEL_METHOD("public float MeasurePreferredHeight(string str, TextGenerationSettings settings)", TextGenerator_MeasurePreferredHeight);
    VURDEL_METHOD("public Rect get_rectExtents()", TextGenerator_get_rectExtents);
    VURDEL_METHOD("private void INTERNAL_get_rectExtents(out Rect value)", TextGenerator_INTERNAL_get_rectExtents);
    VURDEL_METHOD("public List<UIVertex> get_verts()", TextGenerator_get_verts);
    VURDEL_METHOD("public List<UICharInfo> get_characters()", TextGenerator_get_characters);
    VURDEL_METHOD("public List<UILineInfo> get_lines()", TextGenerator_get_lines);
    VURDEL_METHOD("public void GetVertices(List<UIVertex> vertices)", TextGenerator_GetVertices);
    VURDEL_METHOD("public void GetCharacters(List<UICharInfo> characters)", TextGenerator_GetCharacters);
    VURDEL_METHOD("public void GetLines(List<UILineInfo> lines)", TextGenerator_GetLines);
    VURDEL_METHOD("private void GetVerticesInternal(object vertices)", TextGenerator_GetVerticesInternal);
    VURDEL_METHOD("private void GetCharactersInternal(object characters)", TextGenerator_GetCharactersInternal);
    VURDEL_METHOD("private void GetLinesInternal(object lines)", TextGenerator_GetLinesInternal);
    VURDEL_METHOD("public int get_characterCount()", TextGenerator_get_characterCount);
    VURDEL_METHOD("public int get_characterCountVisible()", TextGenerator_get_characterCountVisible);
    VURDEL_METHOD("public int get_lineCount()", TextGenerator_get_lineCount);
}
}
