#pragma once
#include <cstdint>

// Constants of the text system.

// Largest pixel size any glyph lookup asks for.
constexpr int32_t kMaxFontPixelSize = 500;
// `m_ConvertCase` of a dynamic font.
constexpr int32_t kDynamicFontConvertCase = -2;
// Stored version of the font asset and of its glyph record.
constexpr int32_t kFontClassVersion = 5;
constexpr int32_t kCharacterInfoVersion = 2;
// Style bits of glyph requests.
constexpr int32_t kFontStyleBold = 1;
constexpr int32_t kFontStyleItalic = 2;
// Report bits of a glyph lookup on a static font.
constexpr uint32_t kFontReportSizeOverride = 1;
constexpr uint32_t kFontReportStyleOverride = 2;

// Legacy grid fonts do their cell arithmetic in 16-bit signed values: a grid
// of more cells cannot be described.
constexpr int32_t kMaxGridFontCells = 32767;

// The glyph atlas never grows past this side (nor past the device maximum).
constexpr int32_t kMaxGlyphAtlasSize = 4096;
// Side of a new atlas.
constexpr int32_t kInitialGlyphAtlasSize = 256;
// Zero buffers of an atlas rebuild below this many bytes live on the stack.
constexpr int32_t kAtlasClearStackBytes = 2000;
// Codes below this are control characters and never rendered.
constexpr int32_t kFirstRenderedCharacter = 32;

// Vertices a layout may address with 16-bit indices: 4 per character plus
// the closing line break.
constexpr int32_t kMaxTextMeshVertices = 65535;
constexpr int32_t kMaxTextMeshCharacters = 16382;
// Mesh vertices a built text mesh keeps.
constexpr int32_t kMaxBuiltTextMeshVertices = 65532;
// Materials (sub-meshes) a text may use through tags.
constexpr int32_t kMaxTextMaterials = 8;
// Index list 0 of a cached run lives on the stack below this many bytes.
constexpr int32_t kIndexListStackBytes = 2002;

// Cached text meshes unused for more frames than this are released.
constexpr int32_t kTextMeshCacheMaxAge = 5;
// Anchor value that matches a cache entry of any anchor and alignment.
constexpr int32_t kAnyTextAnchor = 9;
// Horizontal alignment value that takes the anchor's column instead.
constexpr int32_t kAlignmentFromAnchor = 3;

// The built-in font every text without its own font uses.
constexpr const char* kBuiltinFontName = "Arial.ttf";
// Mesh after-load mode and hide flags of text meshes made at run time.
constexpr int kTextMeshAwakeMode = 4;
constexpr int kTextMeshHideFlags = 61;
// Vertex channels of text geometry: position, colour and uv0.
constexpr uint32_t kTextVertexChannelMask = 13;

// Error bits of the script text generator.
constexpr uint32_t kTextGeneratorErrorNoFont = 4;
// Tab stops of script-generated text, in spaces.
constexpr int32_t kTextGeneratorTabSize = 4;
