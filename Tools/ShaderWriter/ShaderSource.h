#pragma once
// The source form of the game's and the engine's shaders: one JSON
// description per shader with GLSL ES 3.00 texts beside it, one text per
// variant. Read here into the parsed form and one platform's program data,
// then written as a whole Shader object by WriteShaderObject.
//
// The description (keys not listed are refused, so a typo is an error):
//   "name"          the shader's name (required)
//   "fallback"      name of the shader to fall back to
//   "customEditor"  custom editor name
//   "disableNoSubshadersMessage"  bool
//   "dependencies"  [{"from": name, "to": shader name}]
//   "properties"    [{"name", "description", "type": "Color" | "Vector" |
//                    "Float" | "Range" | "Texture", "default": number, four
//                    numbers, or for a texture the default texture's name,
//                    "range": [min, max], "dimension" (textures, default 2),
//                    "gamma": bool (vectors and floats), "flags": number,
//                    "attributes": [text]}]
//   "subShaders"    [{"lod", "tags": {tag: value}, "passes": [...]}]
// A pass: "type" "normal" (default), "use" or "grab"; "name"; "tags";
//   use passes "use": "Shader/Name/PASS"; grab passes "texture";
//   normal passes "state" (below), "instancing" (bool) and "variants":
//   [{"keywords": [names], "glsl": file relative to the description,
//   "defines": {name: value}, #define lines put before the text}].
// The state: each value a number (a constant) or a property's name:
//   "culling" (default 2), "zTest" (4), "zWrite" (1), "offsetFactor",
//   "offsetUnits", "alphaToMask", "stencilRef", "stencilReadMask" (255),
//   "stencilWriteMask" (255); "blend": {"srcBlend", "destBlend",
//   "srcBlendAlpha", "destBlendAlpha", "blendOp", "blendOpAlpha", "colMask"}
//   for render target 0, or a list of up to eight for separate blending;
//   "stencil", "stencilFront", "stencilBack": {"comp" (8), "pass", "fail",
//   "zFail"}; "lighting": bool.
// Each variant's text becomes one entry of the program data: its vertex
// stage holds the whole text (the GLSL program splits it at its "#ifdef
// VERTEX" and "#ifdef FRAGMENT" blocks), its fragment stage an entry
// without code.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Shaders/Serialized/SerializedShader.h"
#include "Tools/ShaderWriter/ShaderWriter.h"

// Where the game's shaders go: OpenGL ES 3 programs of GLSL type 4.
constexpr uint32_t kGameShaderPlatform = 9;
constexpr int32_t kGameShaderProgramType = 4;

// A shader read from its source, ready for WriteShaderObject.
struct ShaderSourceBuild
{
    SerializedShader parsedForm;
    std::vector<ShaderPlatformData> platforms;
};

// Reads the description at path and the GLSL texts it names. Needs the
// property, tag and keyword names started (the object model). False with
// the reason (file, key) in error.
bool ReadShaderSource(const std::string& path, ShaderSourceBuild& out, std::string& error);
// The same from the description's text; folder is where texts are found.
bool ParseShaderSource(const std::string& json, const std::string& folder, ShaderSourceBuild& out, std::string& error);

// Program data as the runtime reads it: the entry count, one (offset,
// length) pair per entry, then the entries, each starting at a multiple of 4.
std::vector<uint8_t> BuildProgramData(const std::vector<std::vector<uint8_t>>& entries);

// The whole Shader object of a source read by ReadShaderSource, unbaked:
// the shaders it names are found through the script mapper.
std::vector<uint8_t> WriteShaderSourceObject(ShaderSourceBuild& build);
