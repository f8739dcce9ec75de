/*
 * Finds the face that holds a character and renders that character to an 8-bit bitmap with
 * FreeType. A search goes name by name: for each name FindFace looks at the faces the font has
 * open, then at those of its fallback assets, then at an index of system font files that grows as
 * the platform names new ones. Faces opened from system files are kept in the asking font's map,
 * which closes them. The library, the index and the conversion bitmap are shared by all fonts, so
 * InitializeFreeType must run before a face can be opened, and CleanupFreeType takes them down
 * together.
 */
#include "Runtime/TextRendering/DynamicFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_MODULE_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Containers/vector_map.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/TransferFunctions/FieldRenames.h"
#include "Runtime/TextRendering/Font.h"

namespace TextRendering
{
namespace
{
// A FontFace* is an FT_Face under an opaque name.
FontFace* AsFontFace(FT_Face face) { return reinterpret_cast<FontFace*>(face); }
FT_Face AsFTFace(FontFace* face) { return reinterpret_cast<FT_Face>(face); }

// A family name and style bits (1 bold, 2 italic).
struct FontKey
{
    core::string name;
    int32_t style = 0;

    // Orders by name first and by style second, so the styles of one family stand next to each
    // other: "Foo" 0, "Foo" 1, "Goo" 0.
    bool operator<(const FontKey& other) const
    {
        const int order = name.compare(other.name);
        return order != 0 ? order < 0 : style < other.style;
    }
};

// Where the operating system keeps a face; face index -1 records a miss.
struct OSFontEntry
{
    core::string path;
    // A default-made entry is therefore a miss, which is what RecordMiss stores.
    int32_t faceIndex = -1;
};

constexpr MemoryLabel kFontLabel = kMemFont;
constexpr size_t kFontAlignment = 16;

using OSFontIndexMap = vector_map<FontKey, OSFontEntry>;
using IndexedFileSet = vector_map<core::string, bool>;

// Null before InitializeFreeType, after CleanupFreeType and when the library could not be made.
// Code that opens faces tests it first.
FT_Library s_Library = nullptr;
// The allocator record the library calls through for its whole life. It is set only when the
// library was made, and freed after the library.
FT_Memory s_Memory = nullptr;
// One bitmap is reused for every glyph that does not render as 8-bit gray, so its buffer holds
// only the glyph converted last.
FT_Bitmap s_ConversionBitmap;
bool s_ConversionBitmapMade = false;
OSFontIndexMap* s_OSFontIndex = nullptr;
IndexedFileSet* s_IndexedFiles = nullptr;
dynamic_array<core::string>* s_OSFallbackFamilies = nullptr;
SystemFontServices s_SystemFonts;
InstanceID s_BuiltinFont = kInstanceIDNone;

void* FontAlloc(FT_Memory, long size)
{
    // The size is signed: zero and negative values are turned away before the cast to size_t could
    // make a huge request of them.
    return size > 0 ? KESTU_MALLOC_ALIGNED(kFontLabel, static_cast<size_t>(size), kFontAlignment) : nullptr;
}

void FontFree(FT_Memory, void* block)
{
    if (block != nullptr)
        KESTU_FREE(kFontLabel, block);
}

void* FontRealloc(FT_Memory, long, long newSize, void* block)
{
    return KESTU_REALLOC_ALIGNED(kFontLabel, block, static_cast<size_t>(newSize > 0 ? newSize : 0), kFontAlignment);
}

// The library with the engine's memory functions and the default modules.
FT_Error CreateFreeTypeLibrary(FT_Library& library)
{
    // The record has to outlive the library, which allocates and frees through it, so it is a heap
    // block and not a local.
    FT_Memory memory = static_cast<FT_Memory>(KESTU_MALLOC_NULL(kFontLabel, sizeof(FT_MemoryRec_)));
    if (memory == nullptr)
    {
        ErrorString("FT_Init_FreeType: cannot allocate memory manager");
        return 7;
    }
    memory->user = nullptr;
    memory->alloc = &FontAlloc;
    memory->free = &FontFree;
    memory->realloc = &FontRealloc;
    const FT_Error error = FT_New_Library(memory, &library);
    if (error != 0)
    {
        // No library took the record over, so it is freed here. s_Memory is not set, which keeps
        // CleanupFreeType from freeing it again.
        KESTU_FREE(kFontLabel, memory);
        return error;
    }
    // A library made by FT_New_Library has no font drivers or renderers yet; without this step no
    // font file could be opened.
    FT_Add_Default_Modules(library);
    s_Memory = memory;
    return 0;
}

int32_t StyleOfFace(FT_Face face)
{
    int32_t style = 0;
    if ((face->style_flags & FT_STYLE_FLAG_BOLD) != 0)
        style |= kFontStyleBold;
    if ((face->style_flags & FT_STYLE_FLAG_ITALIC) != 0)
        style |= kFontStyleItalic;
    return style;
}

// Made on first use and deleted by CleanupFreeType, after which the next call makes an empty one.
// A reference to it must not be kept across that cleanup.
vector_map<FontKey, OSFontEntry>& OSFontIndex()
{
    if (s_OSFontIndex == nullptr)
        s_OSFontIndex = KESTU_NEW(OSFontIndexMap, kFontLabel)(kFontLabel);
    return *s_OSFontIndex;
}

vector_map<core::string, bool>& IndexedFiles()
{
    if (s_IndexedFiles == nullptr)
        s_IndexedFiles = KESTU_NEW(IndexedFileSet, kFontLabel)(kFontLabel);
    return *s_IndexedFiles;
}

void RecordMiss(const FontKey& key)
{
    OSFontIndex()[key] = OSFontEntry{};
}

// Every scalable face of the file joins the index under its family and
// style, unless the index already knows a face for that key.
void IndexFontFile(const core::string& path)
{
    // Marked before anything is opened, so LoadOSFontFace does not index a file again that failed
    // to open or held no usable face.
    IndexedFiles()[path] = true;
    if (s_Library == nullptr)
        return;
    // The number of faces is known only once one is open, so the loop starts with 1 and takes the
    // real count from the face. A collection of three sets it to 3 at i = 0 and goes on with 1 and
    // 2; when face 0 does not open, the loop ends there.
    FT_Long count = 1;
    for (FT_Long i = 0; i < count; ++i)
    {
        FT_Face face = nullptr;
        if (FT_New_Face(s_Library, path.c_str(), i, &face) != 0)
            continue;
        count = face->num_faces;
        if ((face->face_flags & FT_FACE_FLAG_SCALABLE) != 0 && face->family_name != nullptr)
        {
            FontKey key{core::string(face->family_name, kFontLabel), StyleOfFace(face)};
            auto found = OSFontIndex().find(key);
            // A recorded miss does not count as known and is replaced by the face found here.
            if (found == OSFontIndex().end() || found->second.faceIndex < 0)
                OSFontIndex()[key] = OSFontEntry{core::string(path.c_str(), kFontLabel), static_cast<int32_t>(i)};
        }
        // The index keeps just the path and the face number; LoadOSFontFace opens the face again
        // for a font that needs it.
        FT_Done_Face(face);
    }
}
} // namespace

// The open faces of one font by family and style. The label is kept because DestroyFontFaceMap
// needs it to delete the map.
struct FontFaceMap
{
    explicit FontFaceMap(MemoryLabel memoryLabel) : label(memoryLabel), faces(memoryLabel) {}
    MemoryLabel label;
    vector_map<FontKey, FT_Face> faces;
};

namespace
{
// Works in two stages: the index gives the file and face number of the key, with the platform
// asked when the index has no usable face, and then FreeType opens that face. The result belongs
// to this font's map, so two fonts that use the same system face each open their own.
FT_Face LoadOSFontFace(FontImpl& font, const FontKey& key)
{
    vector_map<FontKey, OSFontEntry>& index = OSFontIndex();
    auto entry = index.find(key);
    if (entry == index.end() || entry->second.faceIndex < 0)
    {
        SystemFontAnswer answer;
        const bool answered = s_SystemFonts.findSystemFont != nullptr &&
                              s_SystemFonts.findSystemFont(key.name.c_str(), (key.style & kFontStyleBold) != 0,
                                                           (key.style & kFontStyleItalic) != 0, answer) &&
                              !answer.path.empty();
        if (answered)
        {
            if (IndexedFiles().find(answer.path) == IndexedFiles().end())
                IndexFontFile(answer.path);
            // The platform answered with the family asked for, and indexing its file may have
            // stored the key. When the file has no face of exactly this style, the key becomes a
            // miss, and FindFaceWithCharacter goes on to the plain style.
            if (answer.family.compare(key.name) == 0)
            {
                if (index.find(key) == index.end())
                    RecordMiss(key);
            }
            else
            {
                // A substitution: the face of the family the platform chose.
                const FontKey chosen{answer.family, (answer.bold ? kFontStyleBold : 0) | (answer.italic ? kFontStyleItalic : 0)};
                // The key is given the entry of the chosen family: once "Foo" was answered with
                // "Goo", the index leads from "Foo" straight to the file of "Goo".
                auto substitute = index.find(chosen);
                if (substitute != index.end() && substitute->second.faceIndex >= 0)
                {
                    // Copied first, because index[key] may insert and so move the entry that
                    // substitute points at.
                    const OSFontEntry copy = substitute->second;
                    index[key] = copy;
                }
                else
                {
                    RecordMiss(key);
                    RecordMiss(chosen);
                }
            }
        }
        else
        {
            RecordMiss(key);
        }
        // The index may have changed since the first search, so the old iterator must not be used
        // any more.
        entry = index.find(key);
    }
    // Nothing is stored in the font's map on this path, so a later search for the key comes here
    // again.
    if (entry == index.end() || entry->second.faceIndex < 0 || s_Library == nullptr)
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(s_Library, entry->second.path.c_str(), entry->second.faceIndex, &face) != 0)
        face = nullptr;
    // Stored even when null: a file that did not open is not tried again for this font and key.
    font.m_Faces->faces[key] = face;
    return face;
}

// The font's own face of the key, else the first fallback asset's, else the
// operating system's.
FT_Face FindFace(FontImpl& font, const FontKey& key)
{
    // A stored null is answered as it is; the search does not go on to the fallback assets for it.
    auto own = font.m_Faces->faces.find(key);
    if (own != font.m_Faces->faces.end())
        return own->second;
    for (const PPtr<Font>& reference : font.m_FallbackFonts)
    {
        // References that lead nowhere are passed over, and so is the font itself, whose faces
        // were just searched.
        Font* fallback = reference.Get();
        if (fallback == nullptr || &fallback->GetImpl() == &font)
            continue;
        FontImpl& other = fallback->GetImpl();
        // A fallback without an open face may not have been loaded yet, so its embedded data is
        // opened before it is searched. If it has no face for the key, the search moves on to the
        // next asset, and the system's fonts come last.
        if (other.m_Faces->faces.empty())
            LoadFontFromMemory(other);
        auto found = other.m_Faces->faces.find(key);
        if (found != other.m_Faces->faces.end())
            return found->second;
    }
    return LoadOSFontFace(font, key);
}

// A face remembers the character height it was last set to (in its
// client field, 0 for none), so that glyph after glyph at one size sets it
// once. Setting a pixel size forgets it.
void ForgetCharacterSize(FT_Face face)
{
    face->generic.data = nullptr;
}

// The height is in 26.6 fixed point, and 72 dpi makes one point one pixel. It must not be 0, which
// equals the null that stands for no remembered height and would be taken as already set;
// RenderGlyphBitmap refuses heights below 1.
bool SetCharacterSize(FT_Face face, FT_F26Dot6 height)
{
    void* const remembered = reinterpret_cast<void*>(static_cast<intptr_t>(height));
    if (face->generic.data == remembered)
        return true;
    // Forgotten before the attempt, so that after a failure no later call takes the face to be at
    // the old height.
    face->generic.data = nullptr;
    if (FT_Set_Char_Size(face, 0, height, 72, 72) != 0)
        return false;
    face->generic.data = remembered;
    return true;
}

bool MapsCharacter(FT_Face face, int32_t code)
{
    // FreeType answers glyph 0 for a character the face does not map.
    return face != nullptr && FT_Get_Char_Index(face, static_cast<FT_ULong>(code)) != 0;
}

FT_Face FindFaceWithCharacter(FontImpl& font, const FontKey& key, int32_t code)
{
    FT_Face face = FindFace(font, key);
    if (MapsCharacter(face, code))
        return face;
    // A plain face will do for a styled request, because RenderGlyphBitmap then widens or shears
    // the glyph itself.
    if (key.style != 0)
    {
        face = FindFace(font, FontKey{key.name, 0});
        if (MapsCharacter(face, code))
            return face;
    }
    return nullptr;
}

// Removes the first occurrence of the word from the name; false when absent.
bool RemoveStyleWord(core::string& name, const char* word)
{
    const size_t at = name.find(word);
    if (at == core::string::npos)
        return false;
    // The words passed in start with a space, so "Foo Bold Italic" without " Bold" becomes "Foo
    // Italic" with no double space left.
    name.erase(at, std::strlen(word));
    return true;
}

// Mode 2 hints and renders for one-bit output, which RenderGlyphBitmap turns into gray afterwards.
// Modes 0 and 3 load the same way, unhinted, and an unknown mode does too after its error message.
FT_Int32 LoadFlagsForMode(int32_t mode, FT_Render_Mode& renderMode)
{
    renderMode = FT_RENDER_MODE_NORMAL;
    switch (mode)
    {
        case 0: return FT_LOAD_NO_HINTING;
        case 1: return FT_LOAD_DEFAULT;
        case 2: renderMode = FT_RENDER_MODE_MONO; return FT_LOAD_TARGET_MONO;
        case 3: return FT_LOAD_NO_HINTING;
        default: ErrorString("Unknown font rendering mode."); return FT_LOAD_NO_HINTING;
    }
}

// May run after CleanupFreeType. FT_Done_Library has destroyed the faces by then, so with a null
// library the pointers are dropped and not closed a second time.
void CloseFaces(FontFaceMap& map)
{
    // A face may stand under two keys (its own style and plain).
    dynamic_array<FT_Face> closed(kMemTempAlloc);
    for (auto& entry : map.faces)
    {
        FT_Face face = entry.second;
        if (face == nullptr || s_Library == nullptr)
            continue;
        bool seen = false;
        for (FT_Face f : closed)
            seen = seen || f == face;
        if (!seen)
        {
            closed.push_back(face);
            FT_Done_Face(face);
        }
    }
    map.faces.clear();
}
} // namespace

// ---- start and end ---------------------------------------------------------

void InitializeFreeType()
{
    if (s_OSFallbackFamilies == nullptr)
        s_OSFallbackFamilies = KESTU_NEW(dynamic_array<core::string>, kFontLabel)(kFontLabel);
    // A repeated call keeps the library it finds. The pointer is the test for a working library,
    // so a failed attempt has to leave it null.
    if (s_Library == nullptr && CreateFreeTypeLibrary(s_Library) != 0)
    {
        s_Library = nullptr;
        ErrorString("Could not initialize FreeType");
    }
    // Lets a stored "width" field of a character record be read as its advance. This concerns
    // stored data, so it happens even when the library could not be made.
    RegisterFieldRename("CharacterInfo", "width", "advance");
}

// The order matters: the bitmap's buffer is freed through the library, and the library's blocks
// through the memory record. Each pointer is nulled, so a second call finds nothing to free and
// InitializeFreeType can start afresh. The installed system font services stay.
void CleanupFreeType()
{
    if (s_ConversionBitmapMade && s_Library != nullptr)
        FT_Bitmap_Done(s_Library, &s_ConversionBitmap);
    s_ConversionBitmapMade = false;
    if (s_Library != nullptr)
    {
        FT_Done_Library(s_Library);
        s_Library = nullptr;
    }
    if (s_Memory != nullptr)
    {
        KESTU_FREE(kFontLabel, s_Memory);
        s_Memory = nullptr;
    }
    KESTU_DELETE(s_OSFontIndex, kFontLabel);
    s_OSFontIndex = nullptr;
    KESTU_DELETE(s_IndexedFiles, kFontLabel);
    s_IndexedFiles = nullptr;
    KESTU_DELETE(s_OSFallbackFamilies, kFontLabel);
    s_OSFallbackFamilies = nullptr;
    s_BuiltinFont = kInstanceIDNone;
}

bool IsFreeTypeInitialized()
{
    return s_Library != nullptr;
}

core::string GetFreeTypeVersion()
{
    // Without a library the answer is the version of the headers this was built with.
    FT_Int major = FREETYPE_MAJOR, minor = FREETYPE_MINOR, patch = FREETYPE_PATCH;
    if (s_Library != nullptr)
        FT_Library_Version(s_Library, &major, &minor, &patch);
    return Format("%d.%d.%d", major, minor, patch);
}

FontFaceMap* CreateFontFaceMap(MemoryLabel label)
{
    return KESTU_NEW(FontFaceMap, label)(label);
}

void DestroyFontFaceMap(FontFaceMap* faces)
{
    if (faces == nullptr)
        return;
    // The faces must be closed before the map goes, since it holds the pointers to them.
    CloseFaces(*faces);
    KESTU_DELETE(faces, faces->label);
}

SystemFontServices& GetSystemFontServices()
{
    return s_SystemFonts;
}

const dynamic_array<core::string>& GetOSFallbackFamilies()
{
    if (s_OSFallbackFamilies == nullptr)
        s_OSFallbackFamilies = KESTU_NEW(dynamic_array<core::string>, kFontLabel)(kFontLabel);
    dynamic_array<core::string>& families = *s_OSFallbackFamilies;
    // An empty list is one not filled yet, as InitializeFreeType leaves it. The platform is asked
    // only during the filling, so a fallbackFamilies function installed later has no effect until
    // CleanupFreeType drops the list.
    if (families.empty())
    {
        static constexpr const char* kFixed[] = {"Arial",       "Arial Unicode MS", "Helvetica Neue", "Microsoft Sans Serif", "Microsoft YaHei",
                                                 "Gulim",       "Malgun Gothic",    "MS Gothic",      "Nirmala UI"};
        for (const char* name : kFixed)
            families.push_back(core::string(name, kFontLabel));
        if (s_SystemFonts.fallbackFamilies != nullptr)
        {
            for (const char* const* name = s_SystemFonts.fallbackFamilies(); name != nullptr && *name != nullptr; ++name)
                families.push_back(core::string(*name, kFontLabel));
        }
        families.push_back(core::string("LastResort", kFontLabel));
    }
    return families;
}

Font* GetBuiltinFont()
{
    if (s_BuiltinFont == kInstanceIDNone)
    {
        BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
        Font* font = resources != nullptr ? resources->GetResource<Font>(kBuiltinFontName) : nullptr;
        // A failed lookup leaves the ID at none, so the next call tries again.
        s_BuiltinFont = font != nullptr ? font->GetInstanceID() : kInstanceIDNone;
        return font;
    }
    // Kept by instance ID: the built-in resources may be destroyed and read again.
    Font* font = PPtr<Font>(s_BuiltinFont).Get();
    // The stale ID is dropped. This call still answers null, and the next one looks the font up by
    // name.
    if (font == nullptr)
        s_BuiltinFont = kInstanceIDNone;
    return font;
}

// ---- faces -----------------------------------------------------------------

void LoadFontFromMemory(FontImpl& font)
{
    Font& owner = font.GetOwner();
    if (!font.m_FontData.empty() && font.m_Faces->faces.empty() && s_Library != nullptr)
    {
        // FreeType reads from these bytes as long as the face is open and makes no copy, so
        // m_FontData must not change or move until the faces are closed.
        const FT_Byte* data = reinterpret_cast<const FT_Byte*>(font.m_FontData.data());
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(s_Library, data, static_cast<FT_Long>(font.m_FontData.size()), 0, &face) != 0)
        {
            ErrorStringObject("Failed to load font from memory", owner.GetInstanceID());
        }
        else
        {
            const MemoryLabel label = font.m_FontNames.get_memory_label();
            core::string family(face->family_name != nullptr ? face->family_name : "Unreadeable font name.", label);
            // The embedded family goes first, so that name searches, line metrics and kerning
            // start with the font's own face. The names "Foo", "Goo" with an embedded "Goo" become
            // "Goo", "Foo", "Goo".
            if (font.m_FontNames.empty() || font.m_FontNames[0].compare(family) != 0)
                font.m_FontNames.insert(font.m_FontNames.begin(), family);
            const int32_t style = StyleOfFace(face);
            font.m_Faces->faces[FontKey{family, style}] = face;
            // A bold or italic file also stands for the plain style, because GetFaceLineMetrics
            // and ReadFaceKerning ask for style 0. It is opened a second time, so each key has a
            // face with a size and transform of its own.
            if (style != 0)
            {
                FT_Face plain = nullptr;
                if (FT_New_Memory_Face(s_Library, data, static_cast<FT_Long>(font.m_FontData.size()), 0, &plain) == 0)
                    font.m_Faces->faces[FontKey{family, 0}] = plain;
            }
        }
    }

    // An ascent of 0 means not measured yet; a font that was stored with one keeps it and its line
    // spacing. The font's names are tried first, then the fallback families, and last the values
    // of the built-in font are copied.
    if (font.m_Ascent == 0.0f)
    {
        float ascent = 0.0f, lineHeight = 0.0f;
        if (GetFaceLineMetrics(font, font.m_FontNames, owner.m_FontSize, ascent, lineHeight) ||
            GetFaceLineMetrics(font, GetOSFallbackFamilies(), owner.m_FontSize, ascent, lineHeight))
        {
            font.m_Ascent = ascent;
            owner.m_LineSpacing = lineHeight;
        }
        else if (Font* builtin = GetBuiltinFont(); builtin != nullptr && builtin != &owner)
        {
            font.m_Ascent = builtin->GetImpl().m_Ascent;
            owner.m_LineSpacing = builtin->m_LineSpacing;
        }
    }
}

bool GetFaceLineMetrics(FontImpl& font, const dynamic_array<core::string>& names, int32_t pixelSize, float& ascent, float& lineHeight,
                        float* descent)
{
    for (const core::string& name : names)
    {
        FT_Face face = FindFace(font, FontKey{name, 0});
        // The metrics are scaled from units per EM, so a face that has none is passed over for the
        // next name.
        if (face == nullptr || face->units_per_EM == 0)
            continue;
        // SetCharacterSize does not see the size set here. If the old height stayed remembered, it
        // would skip its call and glyphs would come out at this size.
        ForgetCharacterSize(face);
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize > 0 ? pixelSize : 0)) != 0)
            continue;
        // Turns font units into pixels: at 16 pixels per EM and 2048 units per EM the factor is
        // 0.0078125, and an ascender of 1854 units becomes about 14.5.
        const float perEM = static_cast<float>(face->size->metrics.y_ppem) / static_cast<float>(face->units_per_EM);
        ascent = static_cast<float>(face->ascender) * perEM;
        lineHeight = static_cast<float>(face->height) * perEM;
        if (descent != nullptr)
            *descent = static_cast<float>(face->descender) * perEM;
        return true;
    }
    return false;
}

int32_t ReadFaceKerning(FontImpl& font, int32_t first, int32_t last)
{
    dynamic_array<KerningPair>& values = font.m_KerningValues.entries;
    // Cleared before the checks, so an early return leaves an empty table and not the former one.
    values.clear();
    if (font.m_FontNames.empty())
        return 0;
    FT_Face face = FindFace(font, FontKey{font.m_FontNames[0], 0});
    if (face == nullptr || !FT_HAS_KERNING(face) || face->units_per_EM == 0)
        return 0;
    // At font size 16 and 2048 units per EM a kerning of -100 units becomes -0.78125.
    const float perUnit = static_cast<float>(font.GetOwner().m_FontSize) / static_cast<float>(face->units_per_EM);
    // Pairs store 16-bit codes. Cutting the range to 0..0xFFFF means the casts below lose nothing.
    first = std::max(first, 0);
    last = std::min(last, 0xFFFF);
    // Looked up once per character and not once per pair. A code stands at code - first: with
    // first at 32, 'A' (65) is at 33.
    dynamic_array<FT_UInt> glyphs(kMemTempAlloc);
    for (int32_t code = first; code <= last; ++code)
        glyphs.push_back(FT_Get_Char_Index(face, static_cast<FT_ULong>(code)));
    for (int32_t left = first; left <= last; ++left)
    {
        const FT_UInt a = glyphs[static_cast<size_t>(left - first)];
        if (a == 0)
            continue;
        for (int32_t right = first; right <= last; ++right)
        {
            const FT_UInt b = glyphs[static_cast<size_t>(right - first)];
            FT_Vector kerning;
            // Pairs without kerning are left out; GetKerning answers false for them.
            if (b == 0 || FT_Get_Kerning(face, a, b, FT_KERNING_UNSCALED, &kerning) != 0 || kerning.x == 0)
                continue;
            KerningPair pair;
            pair.first.first = static_cast<uint16_t>(left);
            pair.first.second = static_cast<uint16_t>(right);
            pair.second = static_cast<float>(kerning.x) * perUnit;
            values.push_back(pair); // in (left, right) order already
        }
    }
    return static_cast<int32_t>(values.size());
}

FontFace* FindFaceForCharacter(FontImpl& font, const dynamic_array<core::string>& names, int32_t style, int32_t code)
{
    for (const core::string& name : names)
    {
        if (FT_Face face = FindFaceWithCharacter(font, FontKey{name, style}, code))
            return AsFontFace(face);
        // "Foo Bold" may be known as the bold style of "Foo" and not as a family, so the second
        // try takes the style words out of the name and adds them to the style. "Foo Bold Italic"
        // asked for plain becomes "Foo" with style 3. Both tries come before the next name.
        core::string family(name);
        int32_t styled = style;
        bool changed = false;
        if (RemoveStyleWord(family, " Bold"))
        {
            styled |= kFontStyleBold;
            changed = true;
        }
        if (RemoveStyleWord(family, " Italic"))
        {
            styled |= kFontStyleItalic;
            changed = true;
        }
        if (changed)
        {
            if (FT_Face face = FindFaceWithCharacter(font, FontKey{family, styled}, code))
                return AsFontFace(face);
        }
    }
    // Reached only when no name has the character. These families are searched with the style as
    // it was asked for.
    for (const core::string& family : GetOSFallbackFamilies())
    {
        if (FT_Face face = FindFaceWithCharacter(font, FontKey{family, style}, code))
            return AsFontFace(face);
    }
    return nullptr;
}

// ---- glyphs ----------------------------------------------------------------

bool RenderGlyphBitmap(FontImpl& font, int32_t code, int32_t size, int32_t style, float scale, GlyphBitmap& out)
{
    out = GlyphBitmap();
    // The negated comparison refuses NaN as well as zero and negative scales, by which the results
    // are divided below.
    if (s_Library == nullptr || !(scale > 0.0f) || !std::isfinite(scale))
        return false;
    if (size == 0)
        size = font.GetOwner().m_FontSize;

    FT_Face face = AsFTFace(FindFaceForCharacter(font, font.m_FontNames, style, code));
    if (face == nullptr)
    {
        // The last resort is the built-in font with its own names, unless it is the very font that
        // was just searched.
        Font* builtin = GetBuiltinFont();
        if (builtin != nullptr && &builtin->GetImpl() != &font)
            face = AsFTFace(FindFaceForCharacter(builtin->GetImpl(), builtin->GetImpl().m_FontNames, style, code));
    }
    if (face == nullptr)
        return false;

    // Synthetic bold widens, synthetic italic shears (x += 0.25 y).
    FT_Matrix matrix = {0x10000, 0, 0, 0x10000};
    // The matrix is in 16.16 fixed point, so 0x14000 is 1.25 times the width. A face that is bold
    // already is left alone.
    if ((style & kFontStyleBold) != 0 && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0)
        matrix.xx = 0x14000;
    if ((style & kFontStyleItalic) != 0 && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0)
        matrix.xy = 0x4000;
    // A face keeps its transform from one call to the next, so the identity has to be set too;
    // otherwise a plain glyph would come out with the shear of the one before.
    FT_Set_Transform(face, &matrix, nullptr);

    // Pixels in 26.6 fixed point: size 16 at scale 2 gives 2048. The check below refuses what
    // would truncate to 0 or not fit 32 bits.
    const double height = static_cast<double>(size) * scale * 64.0;
    if (!(height >= 1.0 && height < 2147483647.0))
        return false;
    if (!SetCharacterSize(face, static_cast<FT_F26Dot6>(height)))
        return false;
    const FT_UInt glyph = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
    if (glyph == 0)
        return false;
    FT_Render_Mode renderMode;
    const FT_Int32 loadFlags = LoadFlagsForMode(font.m_FontRenderingMode, renderMode);
    if (FT_Load_Glyph(face, glyph, loadFlags) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    // A glyph that is stored as a bitmap is pixels already; other formats still have to be
    // rendered.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, renderMode) != 0)
        return false;

    const FT_Bitmap* bitmap = &slot->bitmap;
    // The result is one byte per pixel, so other formats are converted into the shared bitmap,
    // with rows padded to a multiple of 4 bytes. Empty glyphs have nothing to convert.
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY && bitmap->width != 0 && bitmap->rows != 0)
    {
        if (!s_ConversionBitmapMade)
        {
            FT_Bitmap_Init(&s_ConversionBitmap);
            s_ConversionBitmapMade = true;
        }
        if (FT_Bitmap_Convert(s_Library, bitmap, &s_ConversionBitmap, 4) != 0)
            return false;
        const int32_t grays = s_ConversionBitmap.num_grays;
        // Converted pixels run from 0 to num_grays - 1. A one-bit glyph has 2 grays, so its 1
        // becomes 1 * 255 / 1 = 255, full coverage.
        if (grays != 256 && grays > 1)
        {
            const size_t bytes = static_cast<size_t>(std::abs(s_ConversionBitmap.pitch)) * s_ConversionBitmap.rows;
            for (size_t i = 0; i < bytes; ++i)
                s_ConversionBitmap.buffer[i] = static_cast<uint8_t>(s_ConversionBitmap.buffer[i] * 255 / (grays - 1));
        }
        bitmap = &s_ConversionBitmap;
    }

    out.width = static_cast<int32_t>(bitmap->width);
    out.rows = static_cast<int32_t>(bitmap->rows);
    out.pitch = std::abs(bitmap->pitch);
    // Pixels divided by the scale give font units, and the height is negative because the quad
    // hangs down from its top edge. At scale 2 a bitmap 10 wide and 24 high with left 2 and top 20
    // gives (1, 10, 5, -12).
    out.vert = Rectf(static_cast<float>(slot->bitmap_left) / scale, static_cast<float>(slot->bitmap_top) / scale,
                     static_cast<float>(out.width) / scale, -static_cast<float>(out.rows) / scale);
    // From 26.6 pixels to whole font units, rounded: 1184 is 18.5 pixels, at scale 2 that is 9.25,
    // and the advance is 9.
    out.advance = std::floor(static_cast<float>(slot->advance.x) / 64.0f / scale + 0.5f);
    // A glyph without pixels, such as a space, still succeeds with its advance and a null pointer.
    // Otherwise the pixels belong to the face's glyph slot or to the shared bitmap, which later
    // calls reuse.
    if (out.width * out.rows != 0 && bitmap->pitch > 0)
        out.pixels = bitmap->buffer;
    return true;
}
} // namespace TextRendering
