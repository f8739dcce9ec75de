/*
 * Keeps finished text layouts in one list, so that text drawn repeatedly with the same settings
 * reuses its mesh. GetCachedTextMesh searches the list and on a miss makes an entry, whose
 * Generate runs a TextMeshGenerator and stores the mesh, rectangle and cursor positions that the
 * entry's query methods read later. The list owns its entries: a returned pointer is good until
 * the entry ages out in ReleaseUnusedTextMeshes or the cache is cleared. The module functions at
 * the end publish the interface and hook clearing and rebuilding into engine callbacks.
 */
#include "Runtime/TextRendering/TextMeshCache.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Objects/TextRenderingModule.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Scripting/ModuleCallbackLists.h"
#include "Runtime/TextRendering/DynamicFont.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

using TextRendering::Font;

namespace
{
// Device event of a graphics device about to go.
constexpr int kDeviceGoingEvent = 1;

// Null before first use and again after the runtime clean-up. Releasing and clearing test for that
// instead of creating a list.
dynamic_array<CachedTextMesh*>* s_Cache = nullptr;

// Creates the list on first use, so a lookup works even if the start-up function registered below
// has not run yet.
dynamic_array<CachedTextMesh*>& Cache()
{
    if (s_Cache == nullptr)
        s_Cache = KESTU_NEW(dynamic_array<CachedTextMesh*>, kMemFont)(kMemFont);
    return *s_Cache;
}

const RegisterRuntimeInitializeAndCleanup s_CacheStorage([](void*) { Cache(); },
                                                         [](void*) {
                                                             // The entries go first: the list holds plain
                                                             // pointers, so deleting it alone would leak them and
                                                             // their meshes.
                                                             ClearTextMeshCache();
                                                             KESTU_DELETE(s_Cache, kMemFont);
                                                             // Null makes a later clearing call return at once
                                                             // instead of touching the deleted list.
                                                             s_Cache = nullptr;
                                                         });

void DeleteEntry(CachedTextMesh* entry)
{
    KESTU_DELETE(entry, kMemFont);
}

// Compares UTF-16 units exactly. The length test comes first, and an empty text skips memcmp
// because the caller's pointer may be null then.
bool SameText(const dynamic_array<uint16_t>& stored, const uint16_t* text, int32_t length)
{
    return static_cast<int32_t>(stored.size()) == length && (length == 0 || std::memcmp(stored.data(), text, sizeof(uint16_t) * length) == 0);
}

// Holds no state and forwards to the functions and entries of this cache. The leading :: in two of
// the calls is needed because the members of the same name hide the global functions.
class TextRenderingModuleImplementation final : public TextRenderingModule
{
public:
    CachedTextMesh* GetCachedTextMesh(const UTF16String& text, Font* font, int32_t anchor, int32_t alignment, bool richText, bool pixelCorrect,
                                      ColorRGBA32 color, int32_t fontSize, float wrapWidth, float tabSize, float lineSpacing, float pixelScale,
                                      int32_t fontStyle) override
    {
        return ::GetCachedTextMesh(text.GetText(), text.GetLength(), font, anchor, alignment, richText, pixelCorrect, color, fontSize,
                                   wrapWidth, tabSize, lineSpacing, pixelScale, fontStyle);
    }
    Vector2f GetCursorPosition(const CachedTextMesh& entry, const Rectf& rectangle, int32_t index) override
    {
        return entry.GetCursorPosition(rectangle, index);
    }
    int32_t GetCursorIndexAtPosition(const CachedTextMesh& entry, const Rectf& rectangle, const Vector2f& point) override
    {
        return entry.GetCursorIndexAtPosition(rectangle, point);
    }
    void ClearCache() override { ClearTextMeshCache(); }
    int32_t GetNumCharactersThatFitWithinWidth(Font& font, const UTF16Char* characters, int32_t count, int32_t fontSize, int32_t fontStyle,
                                               float width) override
    {
        return ::GetNumCharactersThatFitWithinWidth(font, characters, count, fontSize, fontStyle, width);
    }
};

TextRenderingModuleImplementation* s_Module = nullptr;

// Cached meshes are dropped while the device is about to go; other device events leave the cache
// alone.
void OnGfxDeviceEvent(int event)
{
    if (event == kDeviceGoingEvent)
        ClearTextMeshCache();
}

void Nothing() {}

void RegisterTextRenderingModuleHooks(ModuleCallbackLists& lists)
{
    lists.initialize.Register(&InitializeTextRenderingModule);
    lists.unused.Register(&Nothing);
    lists.cleanup.Register(&CleanupTextRenderingModule);
}

const ModuleHookRegistration s_TextRenderingModuleHooks(EngineModule::TextRendering, &RegisterTextRenderingModuleHooks);
} // namespace

// ---- entries ---------------------------------------------------------------

CachedTextMesh::CachedTextMesh() : text(kMemFont), cursorPositions(kMemFont) {}

// The entry owns its mesh, so a mesh pointer taken from an entry dies with it, without waiting for
// a later sweep.
CachedTextMesh::~CachedTextMesh()
{
    if (mesh != nullptr)
        Object::DestroyObjectImmediately(mesh);
}

// Runs the whole generator pass over the stored settings. The mesh object is reused if there is
// one, so pointers to it survive a second call.
void CachedTextMesh::Generate()
{
    // The font is kept by instance ID and looked up again here, so a destroyed font shows up as
    // null rather than as a dangling pointer.
    Font* font = PPtr<Font>(fontID).Get();
    if (font == nullptr)
        return; // the font went away; the last layout stays
    const int32_t length = static_cast<int32_t>(text.size());
    // Four vertices per character and four for the closing line break: 10 characters need 44. The
    // 64-bit sum cannot overflow for long texts.
    const int64_t vertexCount = static_cast<int64_t>(length) * 4 + 4;
    dynamic_array<UIVertex> vertices(kMemTempAlloc);
    // BuildMesh copies the buffer up to its vertex cap, including vertices the layout did not
    // reach, so they must start with defined values.
    vertices.resize_initialized(static_cast<size_t>(vertexCount), DefaultUIVertex());

    TextRendering::TextLayoutSettings settings;
    settings.color = color;
    settings.fontSize = fontSize;
    // A height of FLT_MAX keeps lines from being cut off at the bottom; a wrap width of 0 or less
    // turns wrapping off in the generator.
    settings.extents = Vector2f(wrapWidth, FLT_MAX);
    settings.richText = richText;
    settings.fontStyle = fontStyle;
    settings.scaleFactor = 1.0f;
    settings.lineSpacing = lineSpacing;
    settings.pixelScale = pixelScale;
    settings.sizeRatio = 1.0f;
    settings.alignment = alignment;
    // Converting a float outside the int range is undefined, so such values and NaN become 0. A
    // tab size of 4.7 becomes 4.
    settings.tabSize = tabSize > -2147483648.0f && tabSize < 2147483648.0f ? static_cast<int32_t>(tabSize) : 0;
    settings.pixelCorrect = pixelCorrect;
    TextRendering::TextMeshGenerator generator(text.data(), length, font->GetImpl(), settings, vertices.data(),
                                               static_cast<int32_t>(std::min<int64_t>(vertexCount, INT32_MAX)));
    // The order is fixed: Generate sizes the arrays that Layout fills, and the rectangle and mesh
    // are read from the finished layout. Layout's result is not needed, as text that did not fit
    // is still shown.
    generator.Generate();
    generator.Layout();
    textRect = generator.GetTextRect();
    generator.BuildMesh(mesh, textRect);
    cursorPositions.assign(generator.GetCursorPositions().begin(), generator.GetCursorPositions().end());
}

// Anchors run row by row from the top left: anchor / 3 picks top, middle or bottom and anchor % 3
// picks left, centre or right. The text's width plays no part in x, because the generator has
// already placed the lines around x = 0 by their alignment. For a rectangle with y 10 and height
// 100 and a text 20 high, the middle row starts at (20 + 100 - 20) / 2 = 50.
Vector2f CachedTextMesh::GetRawTextOffset(const Rectf& r) const
{
    const float h = textRect.height;
    switch (anchor)
    {
        case 0: return Vector2f(r.x, r.y);
        case 1: return Vector2f(r.x + r.width / 2, r.y);
        case 2: return Vector2f(r.x + r.width, r.y);
        case 3: return Vector2f(r.x, (2 * r.y + r.height - h) / 2);
        case 4: return Vector2f(r.x + r.width / 2, (2 * r.y + r.height - h) / 2);
        case 5: return Vector2f(r.x + r.width, (2 * r.y + r.height - h) / 2);
        case 6: return Vector2f(r.x, r.y + r.height - h);
        case 7: return Vector2f((2 * r.x + r.width) / 2, r.y + r.height - h);
        case 8: return Vector2f(r.x + r.width, r.y + r.height - h);
        default: return Vector2f(0, 0);
    }
}

Vector2f CachedTextMesh::GetTextOffset(const Rectf& rectangle) const
{
    Vector2f offset = GetRawTextOffset(rectangle);
    // Halves round up, so 2.5 becomes 3 and -2.5 becomes -2. Whole offsets keep the snapped glyph
    // edges on whole units.
    if (pixelCorrect)
        offset = Vector2f(std::floor(offset.x + 0.5f), std::floor(offset.y + 0.5f));
    return offset;
}

// An index equal to the text length is valid and gives the place after the last character, taken
// from the closing line break. Negative and larger indices are clamped to the ends.
Vector2f CachedTextMesh::GetCursorPosition(const Rectf& rectangle, int32_t index) const
{
    if (cursorPositions.empty())
        return GetTextOffset(rectangle);
    index = std::max(index, 0);
    index = std::min(index, static_cast<int32_t>(text.size()));
    if (static_cast<int64_t>(index) * 4 + 4 > kMaxTextMeshVertices)
        index = std::min(index, kMaxTextMeshCharacters);
    // The layout may hold fewer positions than the text has characters, so the stored count has
    // the last word before indexing.
    index = std::min(index, static_cast<int32_t>(cursorPositions.size()) - 1);
    const Vector2f offset = GetTextOffset(rectangle);
    return Vector2f(cursorPositions[index].x + offset.x, cursorPositions[index].y + offset.y);
}

// Binary search over the cursor positions, which follow reading order: by line first, then by x
// within a line. A point above the text gives 0 and one below it gives the last position.
int32_t CachedTextMesh::GetCursorIndexAtPosition(const Rectf& rectangle, const Vector2f& point) const
{
    const Vector2f offset = GetTextOffset(rectangle);
    const Vector2f p(point.x - offset.x, point.y - offset.y);
    const int32_t n = static_cast<int32_t>(cursorPositions.size());
    if (n == 0)
        return 0;
    const Font* font = PPtr<Font>(fontID).Get();
    float lineHeight = font != nullptr ? font->m_LineSpacing : 0.0f;
    // Matches the generator's scaling of the font's line spacing, with the same size cap. A font
    // size of 0 means the font's own size, so the spacing is used as it is.
    if (font != nullptr && fontSize != 0 && font->m_FontSize != 0)
        lineHeight = static_cast<float>(std::min(fontSize, kMaxFontPixelSize)) * font->m_LineSpacing / static_cast<float>(font->m_FontSize);
    if (pixelCorrect)
        lineHeight = std::floor(lineHeight + 0.5f);
    // A position's y is the top of its line, so t >= y means the point lies below that line. With
    // line height 20 and p.y 25, t is 5: the line at 0 is passed and the line at 20 is hit.
    const float t = p.y - lineHeight;

    auto x = [&](int32_t i) { return cursorPositions[i].x; };
    auto y = [&](int32_t i) { return cursorPositions[i].y; };
    int32_t lo = 0, hi = n - 1, result = n - 1;
    for (;;)
    {
        const int32_t mid = (lo + hi) / 2;
        const float midY = y(mid);
        bool after = t >= midY;
        if (!after)
        {
            result = mid - 1;
            if (p.y >= midY)
            {
                // On mid's line: between the midpoints to its neighbours.
                const float rightX = mid == n - 1 ? x(mid) : (y(mid + 1) == midY ? x(mid + 1) : 10000.0f);
                // A neighbour on another line is replaced by a far x, so points beyond a line's
                // end still select a position on that line. With positions at 0, 10 and 20, x = 14
                // lies between the midpoints 5 and 15 and gives index 1.
                const float leftX = mid == 0 ? x(mid) : (y(mid - 1) == midY ? x(mid - 1) : -10000.0f);
                if (p.x > (x(mid) + rightX) * 0.5f)
                    after = true;
                else if (p.x >= (x(mid) + leftX) * 0.5f)
                    return mid;
            }
        }
        if (after)
        {
            result = hi;
            if (mid >= hi)
                break;
            lo = mid + 1;
            continue;
        }
        if (lo >= mid)
            break;
        hi = result;
    }
    // A point before the first position leaves -1 here.
    return std::max(result, 0);
}

// ---- the cache -------------------------------------------------------------

const dynamic_array<CachedTextMesh*>& GetTextMeshCache()
{
    return Cache();
}

// Linear search over the list, then creation on a miss. Settings are normalised first, so requests
// that would give the same layout share one entry. Null is returned when there is neither a given
// font nor a built-in one.
CachedTextMesh* GetCachedTextMesh(const uint16_t* text, int32_t length, Font* font, int32_t anchor, int32_t alignment, bool richText,
                                  bool pixelCorrect, ColorRGBA32 color, int32_t fontSize, float wrapWidth, float tabSize, float lineSpacing,
                                  float pixelScale, int32_t fontStyle)
{
    if (font == nullptr)
        font = TextRendering::GetBuiltinFont();
    if (font == nullptr)
        return nullptr;
    length = text != nullptr ? std::max(length, 0) : 0;
    // Noted before the values are cleared below, because the warning after the search still needs
    // to know that the caller asked for them.
    const bool overrides = fontSize != 0 || fontStyle != 0;
    if (!font->IsDynamic())
    {
        // Clearing these lets sizes 12 and 20 of a font that is not dynamic find the same entry.
        fontSize = 0;
        fontStyle = 0;
    }
    else
    {
        fontSize = std::min(fontSize, kMaxFontPixelSize);
    }
    // The anchor's column becomes the alignment: anchor 5, middle right, gives 5 % 3 = 2, right.
    if (anchor >= 0 && anchor <= 8 && alignment == kAlignmentFromAnchor)
        alignment = anchor % 3;

    const InstanceID id = font->GetInstanceID();
    const int32_t frame = TextRendering::GetTextFrameCount();
    for (CachedTextMesh* entry : Cache())
    {
        if (entry->fontID != id)
            continue;
        // With kAnyTextAnchor the alignment is not compared either, so the first entry that agrees
        // in the other settings is taken.
        if (anchor != kAnyTextAnchor && (entry->anchor != anchor || entry->alignment != alignment))
            continue;
        if (entry->wrapWidth != wrapWidth || entry->tabSize != tabSize || entry->lineSpacing != lineSpacing)
            continue;
        if (!SameText(entry->text, text, length))
            continue;
        if (entry->fontSize != fontSize || entry->pixelScale != pixelScale || entry->fontStyle != fontStyle)
            continue;
        if (entry->richText != richText || entry->pixelCorrect != pixelCorrect || entry->color != color)
            continue;
        // Renewing the stamp is what keeps an entry in use from ageing out.
        entry->lastUsedFrame = frame;
        return entry;
    }

    // Reached on a miss, so text drawn every frame does not repeat the warning while its entry
    // lives.
    if (!font->IsDynamic() && overrides)
        WarningString("Font size and style overrides are only supported for dynamic fonts.");

    CachedTextMesh* entry = KESTU_NEW(CachedTextMesh, kMemFont)();
    entry->fontID = id;
    entry->anchor = anchor == kAnyTextAnchor ? 0 : anchor;
    entry->alignment = alignment;
    entry->pixelCorrect = pixelCorrect;
    entry->wrapWidth = wrapWidth;
    entry->lineSpacing = lineSpacing;
    entry->tabSize = tabSize;
    entry->richText = richText;
    entry->fontSize = fontSize;
    entry->pixelScale = pixelScale;
    entry->fontStyle = fontStyle;
    entry->color = color;
    if (length > 0)
        entry->text.assign(text, text + length);
    // The entry joins the list after this call. Rendering glyphs can set off a refresh that clears
    // the cache, and that would delete an entry already listed.
    entry->Generate();
    entry->lastUsedFrame = frame;
    Cache().push_back(entry);
    return entry;
}

// The age test is strict: with a limit of five frames, at frame 100 an entry last used in frame 95
// stays and one from frame 94 goes.
void ReleaseUnusedTextMeshes()
{
    if (s_Cache == nullptr)
        return;
    dynamic_array<CachedTextMesh*>& cache = *s_Cache;
    const int32_t oldest = TextRendering::GetTextFrameCount() - kTextMeshCacheMaxAge;
    // Walking backwards means that erase moves just those entries already checked.
    for (size_t i = cache.size(); i-- > 0;)
    {
        if (cache[i]->lastUsedFrame < oldest)
        {
            DeleteEntry(cache[i]);
            cache.erase(cache.begin() + static_cast<ptrdiff_t>(i));
        }
    }
}

// Invalidates the entry pointers handed out before. An entry leaves the list before it is deleted,
// so code run by the mesh's destruction does not find it there.
void ClearTextMeshCache()
{
    if (s_Cache == nullptr)
        return;
    dynamic_array<CachedTextMesh*>& cache = *s_Cache;
    while (!cache.empty())
    {
        CachedTextMesh* entry = cache.back();
        cache.pop_back();
        DeleteEntry(entry);
    }
}

// Cached texture coordinates may point at old glyph places, so the cache goes first and the text
// meshes lay themselves out afterwards.
void RefreshAllTextMeshes()
{
    ClearTextMeshCache();
    dynamic_array<Object*> meshes(kMemTempAlloc);
    Object::FindObjectsOfType(TextRenderingPrivate::TextMesh::GetTypeRecordStatic(), meshes);
    for (Object* object : meshes)
        static_cast<TextRenderingPrivate::TextMesh*>(object)->ApplyToMesh();
}

// The fonts are rebuilt before the single refresh, so no text mesh is laid out against an atlas
// still to be replaced.
void RebuildAllDynamicFonts()
{
    dynamic_array<Object*> fonts(kMemTempAlloc);
    Object::FindObjectsOfType(Font::GetTypeRecordStatic(), fonts);
    for (Object* object : fonts)
        static_cast<Font*>(object)->RebuildDynamicTexture();
    RefreshAllTextMeshes();
}

// Adds up plain character widths, without kerning or wrapping. With widths of 10 and a limit of 25
// the sum passes the limit at index 2, so 2 fit; a character ending exactly on the limit fits. A
// zero width met before the limit gives -1.
int32_t GetNumCharactersThatFitWithinWidth(Font& font, const uint16_t* characters, int32_t count, int32_t fontSize, int32_t fontStyle,
                                           float width)
{
    if (characters == nullptr || count <= 0)
        return 0;
    TextRendering::FontImpl& impl = font.GetImpl();
    impl.CacheFontForText(characters, count, 0, 0, nullptr, 1.0f);
    float sum = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        const float w = impl.GetCharacterWidth(characters[i], fontSize, fontStyle, nullptr, 1.0f);
        if (w == 0.0f)
            return -1;
        sum += w;
        if (sum > width)
            return i;
    }
    return count;
}

// ---- the module ------------------------------------------------------------

void InitializeTextRenderingModule()
{
    // A repeated call reuses the module object, and the IsRegistered tests below keep callbacks
    // from being entered twice.
    if (s_Module == nullptr)
        s_Module = KESTU_NEW(TextRenderingModuleImplementation, kMemFont)();
    SetTextRenderingModule(s_Module);
    GetPlayerLoopCallbacks()[kPlayerLoopHookFontTextureMaintenance] = &ReleaseUnusedTextMeshes;
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    if (!callbacks.sceneLoadCleanup.IsRegistered(&ClearTextMeshCache))
        callbacks.sceneLoadCleanup.Register(&ClearTextMeshCache);
    // The cached meshes go before the shut-down's sweep of all objects,
    // which would otherwise destroy them under the cache.
    if (!callbacks.beforeDestroyAllObjects.IsRegistered(&ClearTextMeshCache))
        callbacks.beforeDestroyAllObjects.Register(&ClearTextMeshCache);
    // Glyph textures are rebuilt once graphics is up, which also lays the text meshes out again.
    if (!callbacks.afterEngineGraphicsInit.IsRegistered(&RebuildAllDynamicFonts))
        callbacks.afterEngineGraphicsInit.Register(&RebuildAllDynamicFonts);
    if (!callbacks.gfxDeviceEvent.IsRegistered(&OnGfxDeviceEvent))
        callbacks.gfxDeviceEvent.Register(&OnGfxDeviceEvent);
}

// Undoes the start-up step by step. The null pointers let a later initialisation build a new
// module, and the callbacks must go so that they no longer call into this cache.
void CleanupTextRenderingModule()
{
    KESTU_DELETE(s_Module, kMemFont);
    s_Module = nullptr;
    SetTextRenderingModule(nullptr);
    ClearTextMeshCache();
    GetPlayerLoopCallbacks()[kPlayerLoopHookFontTextureMaintenance] = nullptr;
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.sceneLoadCleanup.Unregister(&ClearTextMeshCache);
    callbacks.beforeDestroyAllObjects.Unregister(&ClearTextMeshCache);
    callbacks.afterEngineGraphicsInit.Unregister(&RebuildAllDynamicFonts);
    callbacks.gfxDeviceEvent.Unregister(&OnGfxDeviceEvent);
}
