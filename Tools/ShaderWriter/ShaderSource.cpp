/*
 * Turns a JSON shader description and the GLSL files it names into a parsed shader and a packed
 * table of program entries. ReadShaderSource loads the file and hands its text to
 * ParseShaderSource, where one SourceReader walks from shader to subshader to pass to variant and
 * fills the caller's structure on the way. Program bytes gather in a list shared by the whole
 * walk, and the parsed form refers to them by position, so BuildProgramData runs only once the
 * walk has succeeded. WriteShaderSourceObject comes last and needs a build that was read
 * successfully.
 */
#include "Tools/ShaderWriter/ShaderSource.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <vector>

#include "Runtime/Shaders/ShaderKeywordMap.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
using JsonValue = rapidjson::Value;

// Reading stops at the first fault; the message names where it is.
struct SourceReader
{
    // Prefix for the GLSL file names, without a trailing slash; ReadText adds the slash.
    std::string folder;
    // Empty means no fault so far. Callers of List rely on this to tell a missing list from a
    // malformed one.
    std::string error;
    // Program entries of the whole shader, across its passes. A subprogram's m_BlobIndex is a
    // position in this list, so entries may be appended but not removed or reordered.
    std::vector<std::vector<uint8_t>> entries;

    // Keeps the first message, because a fault noted by List may be followed by more reading
    // before the caller looks at the error. The constant false result lets callers write "return
    // Fail(...)".
    bool Fail(const std::string& where, const std::string& what)
    {
        if (error.empty())
            error = where + ": " + what;
        return false;
    }

    // Also the type check for the helpers below: rapidjson's FindMember may only be called on an
    // object, so this has to run before a value's members are looked up. An empty object passes.
    bool OnlyKeys(const JsonValue& object, const std::string& where, std::initializer_list<const char*> keys)
    {
        if (!object.IsObject())
            return Fail(where, "not an object");
        for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it)
        {
            bool known = false;
            for (const char* key : keys)
                known = known || std::strcmp(key, it->name.GetString()) == 0;
            if (!known)
                return Fail(where, std::string("unknown key \"") + it->name.GetString() + "\"");
        }
        return true;
    }

    // An absent key is a success that leaves out untouched, so callers put the default into out
    // first. Integer, Flag, StateValue and Stencil follow the same rule.
    bool Text(const JsonValue& object, const char* key, core::string& out, const std::string& where)
    {
        auto it = object.FindMember(key);
        if (it == object.MemberEnd())
            return true;
        if (!it->value.IsString())
            return Fail(where, std::string("\"") + key + "\" is not a string");
        // The explicit length keeps text that contains a zero byte whole.
        out = core::string(it->value.GetString(), it->value.GetStringLength());
        return true;
    }

    bool Number(const JsonValue& object, const char* key, float& out, const std::string& where)
    {
        auto it = object.FindMember(key);
        if (it == object.MemberEnd())
            return true;
        if (!it->value.IsNumber())
            return Fail(where, std::string("\"") + key + "\" is not a number");
        out = static_cast<float>(it->value.GetDouble());
        return true;
    }

    bool Integer(const JsonValue& object, const char* key, int32_t& out, const std::string& where)
    {
        auto it = object.FindMember(key);
        if (it == object.MemberEnd())
            return true;
        // IsInt accepts only numbers written as integers that fit 32 signed bits: 200 passes,
        // while 200.0 and 3000000000 are refused.
        if (!it->value.IsInt())
            return Fail(where, std::string("\"") + key + "\" is not an integer");
        out = it->value.GetInt();
        return true;
    }

    bool Flag(const JsonValue& object, const char* key, bool& out, const std::string& where)
    {
        auto it = object.FindMember(key);
        if (it == object.MemberEnd())
            return true;
        if (!it->value.IsBool())
            return Fail(where, std::string("\"") + key + "\" is not true or false");
        out = it->value.GetBool();
        return true;
    }

    // Null has two meanings: the key is absent, or it holds something other than a list, in which
    // case error is set. Callers that get null must check error before reporting success.
    const JsonValue* List(const JsonValue& object, const char* key, const std::string& where)
    {
        auto it = object.FindMember(key);
        if (it == object.MemberEnd())
            return nullptr;
        if (!it->value.IsArray())
        {
            Fail(where, std::string("\"") + key + "\" is not a list");
            return nullptr;
        }
        return &it->value;
    }

    bool Tags(const JsonValue& object, SerializedTagMap& out, const std::string& where)
    {
        auto it = object.FindMember("tags");
        if (it == object.MemberEnd())
            return true;
        if (!it->value.IsObject())
            return Fail(where, "\"tags\" is not an object");
        for (auto tag = it->value.MemberBegin(); tag != it->value.MemberEnd(); ++tag)
        {
            if (!tag->value.IsString())
                return Fail(where, std::string("tag \"") + tag->name.GetString() + "\" has no text value");
            // Tag names are free, so OnlyKeys is not applied here. Both the tag and its value are
            // stored as ids from the same name table, which must therefore be running. A tag given
            // twice ends up with its later value.
            out.tags[Plexform::GetShaderTagID(tag->name.GetString())] = Plexform::GetShaderTagID(tag->value.GetString());
        }
        return true;
    }

    // A render-state value: a constant, or the name of the property that holds it.
    bool StateValue(const JsonValue& object, const char* key, SerializedShaderFloatValue& out, const std::string& where)
    {
        auto it = object.FindMember(key);
        if (it == object.MemberEnd())
            return true;
        if (it->value.IsNumber())
        {
            // Constant and name replace each other: with zTest preset to 4, the number 8 gives val
            // 8 and no name, the text "_ZTest" gives val 0 and that name, and a missing key keeps
            // the 4.
            out.val = static_cast<float>(it->value.GetDouble());
            out.name = FastPropertyName();
            return true;
        }
        // An empty text names no property, so it falls through to the error below.
        if (it->value.IsString() && it->value.GetStringLength() > 0)
        {
            out.val = 0.0f;
            out.name.Init(it->value.GetString());
            return true;
        }
        return Fail(where, std::string("\"") + key + "\" is neither a number nor a property name");
    }

    bool Stencil(const JsonValue& state, const char* key, SerializedStencilOp& out, const std::string& where)
    {
        auto it = state.FindMember(key);
        if (it == state.MemberEnd())
            return true;
        // The path grows with each level, so a message can point at a place such as
        // shader.subShaders[0].passes[1].state.stencil. OnlyKeys comes first in the chain because
        // the StateValue calls need an object.
        const std::string here = where + "." + key;
        return OnlyKeys(it->value, here, {"comp", "pass", "fail", "zFail"}) && StateValue(it->value, "comp", out.comp, here) &&
               StateValue(it->value, "pass", out.pass, here) && StateValue(it->value, "fail", out.fail, here) &&
               StateValue(it->value, "zFail", out.zFail, here);
    }

    // Fills one render target's slot. The chain stops at the first fault, and keys left out keep
    // the values that the slot already had.
    bool Blend(const JsonValue& blend, SerializedShaderRTBlendState& out, const std::string& where)
    {
        return OnlyKeys(blend, where, {"srcBlend", "destBlend", "srcBlendAlpha", "destBlendAlpha", "blendOp", "blendOpAlpha", "colMask"}) &&
               StateValue(blend, "srcBlend", out.srcBlend, where) && StateValue(blend, "destBlend", out.destBlend, where) &&
               StateValue(blend, "srcBlendAlpha", out.srcBlendAlpha, where) && StateValue(blend, "destBlendAlpha", out.destBlendAlpha, where) &&
               StateValue(blend, "blendOp", out.blendOp, where) && StateValue(blend, "blendOpAlpha", out.blendOpAlpha, where) &&
               StateValue(blend, "colMask", out.colMask, where);
    }

    // Defaults are assigned before "state" is looked up, so a pass without a state and a pass with
    // a partial one start from the same values. Moving the lookup above them would leave the first
    // kind without defaults.
    bool State(const JsonValue& pass, SerializedShaderState& out, const std::string& where)
    {
        // What a pass that says nothing gets: back faces culled, depth
        // tested less-or-equal and written, stencil masks full and its
        // comparisons "always".
        out.culling = SerializedShaderFloatValue(2.0f);
        out.zTest = SerializedShaderFloatValue(4.0f);
        out.zWrite = SerializedShaderFloatValue(1.0f);
        out.stencilReadMask = SerializedShaderFloatValue(255.0f);
        out.stencilWriteMask = SerializedShaderFloatValue(255.0f);
        // Only the comparison is preset; pass, fail and zFail keep what their construction gave
        // them.
        for (SerializedStencilOp* face : {&out.stencilOp, &out.stencilOpFront, &out.stencilOpBack})
            face->comp = SerializedShaderFloatValue(8.0f);
        auto it = pass.FindMember("state");
        if (it == pass.MemberEnd())
            return true;
        const JsonValue& state = it->value;
        const std::string here = where + ".state";
        if (!OnlyKeys(state, here,
                      {"culling", "zTest", "zWrite", "offsetFactor", "offsetUnits", "alphaToMask", "stencilRef", "stencilReadMask",
                       "stencilWriteMask", "blend", "stencil", "stencilFront", "stencilBack", "lighting"}))
            return false;
        // Pairs each key with its destination. A new single-value state needs a row here and its
        // key in the list above: without the row it is accepted but not read, without the key it
        // is refused.
        const std::pair<const char*, SerializedShaderFloatValue*> values[] = {
            {"culling", &out.culling},       {"zTest", &out.zTest},
            {"zWrite", &out.zWrite},         {"offsetFactor", &out.offsetFactor},
            {"offsetUnits", &out.offsetUnits}, {"alphaToMask", &out.alphaToMask},
            {"stencilRef", &out.stencilRef}, {"stencilReadMask", &out.stencilReadMask},
            {"stencilWriteMask", &out.stencilWriteMask},
        };
        for (const auto& [key, value] : values)
        {
            if (!StateValue(state, key, *value, here))
                return false;
        }
        if (!Stencil(state, "stencil", out.stencilOp, here) || !Stencil(state, "stencilFront", out.stencilOpFront, here) ||
            !Stencil(state, "stencilBack", out.stencilOpBack, here) || !Flag(state, "lighting", out.lighting, here))
            return false;
        auto blend = state.FindMember("blend");
        if (blend == state.MemberEnd())
            return true;
        // A single object describes target 0 and leaves rtSeparateBlend as it was. A list turns
        // separate blending on, even when it has just one element.
        if (blend->value.IsObject())
            return Blend(blend->value, out.rtBlend[0], here + ".blend");
        // The upper bound also keeps the index into rtBlend within the array in the loop below.
        if (!blend->value.IsArray() || blend->value.Size() == 0 || blend->value.Size() > kShaderRenderTargetCount)
            return Fail(here, "\"blend\" is neither one target's blend nor a list of one to eight");
        out.rtSeparateBlend = true;
        for (rapidjson::SizeType i = 0; i < blend->value.Size(); ++i)
        {
            if (!Blend(blend->value[i], out.rtBlend[i], here + ".blend[" + std::to_string(i) + "]"))
                return false;
        }
        return true;
    }

    bool Property(const JsonValue& source, SerializedProperty& out, const std::string& where)
    {
        if (!OnlyKeys(source, where, {"name", "description", "type", "default", "range", "dimension", "gamma", "flags", "attributes"}) ||
            !Text(source, "name", out.m_Name, where) || !Text(source, "description", out.m_Description, where))
            return false;
        // Checked after reading, so a missing name and an empty one are refused alike.
        if (out.m_Name.empty())
            return Fail(where, "a property needs a \"name\"");
        core::string type;
        if (!Text(source, "type", type, where))
            return false;
        const std::pair<const char*, SerializedPropertyType> types[] = {{"Color", kSerializedPropertyColor},
                                                                        {"Vector", kSerializedPropertyVector},
                                                                        {"Float", kSerializedPropertyFloat},
                                                                        {"Range", kSerializedPropertyRange},
                                                                        {"Texture", kSerializedPropertyTexture}};
        // Minus one marks "no match yet". A missing "type" leaves the text empty, which matches no
        // row, so the type is in effect required. The comparison is case-sensitive: "color" is
        // refused.
        out.m_Type = -1;
        for (const auto& [text, value] : types)
        {
            if (type == text)
                out.m_Type = value;
        }
        if (out.m_Type < 0)
            return Fail(where, "\"type\" is none of Color, Vector, Float, Range, Texture");
        int32_t flags = 0;
        bool gamma = false;
        if (!Integer(source, "flags", flags, where) || !Flag(source, "gamma", gamma, where))
            return false;
        // "gamma" only adds its bit. Leaving it out or setting it to false does not clear that bit
        // if "flags" already contains it.
        out.m_Flags = static_cast<uint32_t>(flags) | (gamma ? kSerializedPropertyFlagGamma : 0u);
        if (const JsonValue* attributes = List(source, "attributes", where))
        {
            for (const JsonValue& attribute : attributes->GetArray())
            {
                if (!attribute.IsString())
                    return Fail(where, "an attribute is not a string");
                out.m_Attributes.emplace_back(attribute.GetString(), attribute.GetStringLength());
            }
        }
        else if (!error.empty())
            return false;
        auto value = source.FindMember("default");
        if (out.m_Type == kSerializedPropertyTexture)
        {
            // Preset for a missing "dimension", which Integer leaves alone. For textures "default"
            // is a texture name, and the numeric defaults and "range" below are not read.
            out.m_DefTexture.m_TexDim = 2;
            return Text(source, "default", out.m_DefTexture.m_DefaultName, where) && Integer(source, "dimension", out.m_DefTexture.m_TexDim, where);
        }
        if (value != source.MemberEnd())
        {
            // A single number fills slot 0 only, and the other three keep their initial values. A
            // list must have exactly four numbers, so three for a colour is an error.
            if (value->value.IsNumber())
                out.m_DefValue[0] = static_cast<float>(value->value.GetDouble());
            else if (value->value.IsArray() && value->value.Size() == 4)
            {
                for (rapidjson::SizeType i = 0; i < 4; ++i)
                {
                    if (!value->value[i].IsNumber())
                        return Fail(where, "\"default\" holds something other than numbers");
                    out.m_DefValue[i] = static_cast<float>(value->value[i].GetDouble());
                }
            }
            else
                return Fail(where, "\"default\" is neither a number nor four numbers");
        }
        // Limits share the array with the default: a default of 0.5 with range [0, 2] is stored as
        // 0.5, 0, 2 in slots 0 to 2. Reading the range after the default lets the limits win over
        // slots 1 and 2 of a four-number default.
        if (const JsonValue* range = List(source, "range", where))
        {
            if (range->Size() != 2 || !(*range)[0].IsNumber() || !(*range)[1].IsNumber())
                return Fail(where, "\"range\" is not two numbers");
            out.m_DefValue[1] = static_cast<float>((*range)[0].GetDouble());
            out.m_DefValue[2] = static_cast<float>((*range)[1].GetDouble());
        }
        // Catches a "range" that was not a list, for which List returned null and noted the fault.
        return error.empty();
    }

    // A variant without "glsl" arrives here with an empty name and is refused, so Variants needs
    // no check of its own. Names in subfolders, such as lit/base.glsl, are accepted; two dots in a
    // row are refused even inside a file name. An empty file yields an empty text, not an error.
    bool ReadText(const std::string& name, std::string& out, const std::string& where)
    {
        // Texts are named beside the description: no way out of its folder.
        if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos)
            return Fail(where, "\"glsl\" must name a file beside the description");
        std::ifstream in(folder + "/" + name, std::ios::binary);
        if (!in)
            return Fail(where, "cannot read " + folder + "/" + name);
        std::ostringstream text;
        text << in.rdbuf();
        out = text.str();
        return true;
    }

    // Stored keyword indices name entries of the pass's name table.
    static uint16_t NameIndex(SerializedPass& pass, const core::string& name)
    {
        // Indices are handed out in order of first use: the first name in a pass gets 0, the next
        // new one 1, and a repeated name gets its earlier index. Using the table's size as the
        // next index works only while names are not removed.
        auto found = pass.m_NameIndices.find(name);
        if (found != pass.m_NameIndices.end())
            return static_cast<uint16_t>(found->second);
        const int32_t index = static_cast<int32_t>(pass.m_NameIndices.size());
        pass.m_NameIndices.emplace(name, index);
        return static_cast<uint16_t>(index);
    }

    // Adds one subprogram to the stage given by kind and stores its program bytes in entries. The
    // returned reference points into a growing list, so it is good only until the next variant is
    // added to that stage.
    SerializedSubProgram& AddVariant(SerializedPass& pass, int kind, const ShaderKeywordSet& keywords, const std::string& code)
    {
        SerializedSubProgram& program = pass.m_Programs[kind].m_SubPrograms.emplace_back();
        program.m_GpuProgramType = kGameShaderProgramType;
        program.m_KeywordSet = keywords;
        // Walks the global keyword numbers, so the indices come out in that order, whatever order
        // the description lists the keywords in.
        for (int32_t index = 0; index < kMaxShaderKeywords; ++index)
        {
            if (keywords.IsEnabled(index))
                program.m_KeywordIndices.push_back(NameIndex(pass, core::string(ShaderKeywordMap::GetName(index))));
        }
        SubProgramBlobSource blob;
        blob.programType = kGameShaderProgramType;
        for (int32_t index = 0; index < kMaxShaderKeywords; ++index)
        {
            if (keywords.IsEnabled(index))
                blob.keywords.emplace_back(ShaderKeywordMap::GetName(index));
        }
        blob.code = code;
        // Passes that run one text share its entry.
        std::vector<uint8_t> entry = WriteSubProgramBlob(blob);
        // Compares complete entries byte by byte, keywords included, and reuses the first equal
        // one. Two variants without keywords but with different texts, for example, take entries 0
        // and 2 for their vertex stages and share entry 1 for the codeless fragment stage.
        size_t index = 0;
        while (index < entries.size() && entries[index] != entry)
            ++index;
        if (index == entries.size())
            entries.push_back(std::move(entry));
        program.m_BlobIndex = static_cast<uint32_t>(index);
        return program;
    }

    static bool IsIdentifier(const char* text)
    {
        // The first character may not be a digit. Empty text fails here too, since its zero byte
        // is neither a letter nor an underscore. The casts matter because isalpha and isalnum are
        // undefined for negative char values.
        if (!(std::isalpha(static_cast<unsigned char>(*text)) || *text == '_'))
            return false;
        for (; *text != 0; ++text)
            if (!(std::isalnum(static_cast<unsigned char>(*text)) || *text == '_'))
                return false;
        return true;
    }

    // A variant's keywords, then its "defines", become #define lines at the
    // top of its text (after the #version line, which GLSL wants first): the
    // text tests its keywords with #ifdef, and passes that differ only in a
    // name or a constant share one file. A keyword that is also a define
    // takes the define's value.
    bool Defines(const JsonValue& variant, const std::vector<std::string>& keywords, std::string& code, const std::string& where)
    {
        auto it = variant.FindMember("defines");
        if (it != variant.MemberEnd() && !it->value.IsObject())
            return Fail(where, "\"defines\" is not an object of names and values");
        const bool hasDefines = it != variant.MemberEnd();
        std::string lines;
        for (const std::string& keyword : keywords)
        {
            // Skipped when "defines" has the same name, so the text does not get two #define lines
            // with different values for it.
            if (!hasDefines || !it->value.HasMember(keyword.c_str()))
                lines += "#define " + keyword + " 1\n";
        }
        if (hasDefines)
        {
            for (const auto& define : it->value.GetObject())
            {
                if (!IsIdentifier(define.name.GetString()))
                    return Fail(where, "a define is not a name");
                // A line break would end the directive early and turn the rest of the value into a
                // line of shader text of its own.
                if (!define.value.IsString() || std::string(define.value.GetString()).find_first_of("\r\n") != std::string::npos)
                    return Fail(where, "a define's value is not one line of text");
                lines += std::string("#define ") + define.name.GetString() + " " + define.value.GetString() + "\n";
            }
        }
        if (lines.empty())
            return true;
        // With keyword FOG and define COUNT "4", a text starting "#version 300 es" gets "#define
        // FOG 1" and "#define COUNT 4" as its second and third lines. Without a #version line they
        // go to the very start.
        size_t at = 0;
        if (code.compare(0, 8, "#version") == 0)
        {
            const size_t end = code.find('\n');
            at = end == std::string::npos ? code.size() : end + 1;
            // The text is just the version line with no line end, so one is added first to keep
            // the first #define off that line.
            if (end == std::string::npos)
                lines.insert(0, "\n");
        }
        code.insert(at, lines);
        return true;
    }

    bool Variants(const JsonValue& source, SerializedPass& pass, const std::string& where)
    {
        const JsonValue* variants = List(source, "variants", where);
        // A pass may leave out "variants"; it then gets no subprograms and its program mask stays
        // as it was.
        if (variants == nullptr)
            return error.empty();
        for (rapidjson::SizeType i = 0; i < variants->Size(); ++i)
        {
            const JsonValue& variant = (*variants)[i];
            const std::string here = where + ".variants[" + std::to_string(i) + "]";
            core::string file;
            if (!OnlyKeys(variant, here, {"keywords", "defines", "glsl"}) || !Text(variant, "glsl", file, here))
                return false;
            ShaderKeywordSet keywords;
            std::vector<std::string> keywordNames;
            if (const JsonValue* names = List(variant, "keywords", here))
            {
                for (const JsonValue& name : names->GetArray())
                {
                    // The name is also a preprocessor symbol in the text.
                    if (!name.IsString() || !IsIdentifier(name.GetString()))
                        return Fail(here, "a keyword is not a name");
                    // The name is needed in two forms: as a bit in the set, which identifies the
                    // variant, and as text for the #define lines written by Defines.
                    keywords.Enable(ShaderKeywordMap::Create(name.GetString()));
                    keywordNames.emplace_back(name.GetString());
                }
            }
            else if (!error.empty())
                return false;
            std::string code;
            // Order matters: the keyword names must be complete and the file loaded before Defines
            // can insert its lines into the text.
            if (!ReadText(std::string(file.c_str(), file.size()), code, here) || !Defines(variant, keywordNames, code, here))
                return false;
            // Both stages get a subprogram with the same keywords, in step, so a variant has the
            // same position in either list. The fragment stage's code stays empty because the
            // vertex entry carries the whole text.
            AddVariant(pass, 1, keywords, code);
            AddVariant(pass, 2, keywords, std::string());
            // Bits 1 and 2 stand for the two stages filled above, giving the value 6; they must
            // match the kinds passed to AddVariant.
            pass.m_ProgramMask = (1u << 1) | (1u << 2);
        }
        return true;
    }

    // The keys of the three pass types are checked as one set, and the type then decides which are
    // read. Use and grab passes return early, so a "state" or "variants" on them has no effect.
    bool Pass(const JsonValue& source, SerializedPass& out, const std::string& where)
    {
        if (!OnlyKeys(source, where, {"type", "name", "tags", "use", "texture", "state", "instancing", "variants"}))
            return false;
        core::string type("normal"), name;
        if (!Text(source, "type", type, where) || !Text(source, "name", name, where) || !Tags(source, out.m_Tags, where))
            return false;
        out.m_Name = name;
        if (type == "use")
        {
            out.m_Type = kSerializedPassUse;
            if (!Text(source, "use", out.m_UseName, where))
                return false;
            return out.m_UseName.empty() ? Fail(where, "a use pass needs \"use\"") : true;
        }
        if (type == "grab")
        {
            out.m_Type = kSerializedPassGrab;
            return Text(source, "texture", out.m_TextureName, where);
        }
        if (type != "normal")
            return Fail(where, "\"type\" is none of normal, use, grab");
        out.m_Type = kSerializedPassNormal;
        // Name and tags are stored in the pass and again in its state, so the tags must have been
        // read before this copy.
        out.m_State.m_Name = name;
        out.m_State.m_Tags = out.m_Tags;
        return State(source, out.m_State, where) && Flag(source, "instancing", out.m_HasInstancingVariant, where) && Variants(source, out, where);
    }

    bool SubShader(const JsonValue& source, SerializedSubShader& out, const std::string& where)
    {
        if (!OnlyKeys(source, where, {"lod", "tags", "passes"}) || !Integer(source, "lod", out.m_LOD, where) || !Tags(source, out.m_Tags, where))
            return false;
        const JsonValue* passes = List(source, "passes", where);
        if (passes == nullptr)
            return error.empty();
        for (rapidjson::SizeType i = 0; i < passes->Size(); ++i)
        {
            // The pass is added to the list first and filled in place, so a fault leaves a partly
            // read pass behind. That is acceptable because the failure travels up to
            // ParseShaderSource, whose caller must not use the result.
            if (!Pass((*passes)[i], out.m_Passes.emplace_back(), where + ".passes[" + std::to_string(i) + "]"))
                return false;
        }
        return true;
    }

    // Entry point of the walk, and the root of the paths in error messages. A key that should hold
    // a list but doesn't will not stop reading at once; the final check on error turns it into a
    // failure.
    bool Shader(const JsonValue& source, SerializedShader& out)
    {
        const std::string where = "shader";
        if (!OnlyKeys(source, where,
                      {"name", "fallback", "customEditor", "disableNoSubshadersMessage", "dependencies", "properties", "subShaders"}) ||
            !Text(source, "name", out.m_Name, where) || !Text(source, "fallback", out.m_FallbackName, where) ||
            !Text(source, "customEditor", out.m_CustomEditorName, where) ||
            !Flag(source, "disableNoSubshadersMessage", out.m_DisableNoSubshadersMessage, where))
            return false;
        if (out.m_Name.empty())
            return Fail(where, "\"name\" is missing");
        if (const JsonValue* dependencies = List(source, "dependencies", where))
        {
            for (rapidjson::SizeType i = 0; i < dependencies->Size(); ++i)
            {
                const std::string here = where + ".dependencies[" + std::to_string(i) + "]";
                // The reference is used only within this round, as the next emplace_back may move
                // the elements.
                SerializedShaderDependency& dependency = out.m_Dependencies.emplace_back();
                if (!OnlyKeys((*dependencies)[i], here, {"from", "to"}) || !Text((*dependencies)[i], "from", dependency.from, here) ||
                    !Text((*dependencies)[i], "to", dependency.to, here))
                    return false;
            }
        }
        if (const JsonValue* properties = List(source, "properties", where))
        {
            for (rapidjson::SizeType i = 0; i < properties->Size(); ++i)
            {
                if (!Property((*properties)[i], out.m_PropInfo.m_Props.emplace_back(), where + ".properties[" + std::to_string(i) + "]"))
                    return false;
            }
        }
        if (const JsonValue* subShaders = List(source, "subShaders", where))
        {
            for (rapidjson::SizeType i = 0; i < subShaders->Size(); ++i)
            {
                if (!SubShader((*subShaders)[i], out.m_SubShaders.emplace_back(), where + ".subShaders[" + std::to_string(i) + "]"))
                    return false;
            }
        }
        return error.empty();
    }
};

// Writes the low byte first whatever the host's byte order. The four bytes at the position must
// already exist, because the vector is not grown here.
void PutWord(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
} // namespace

std::vector<uint8_t> BuildProgramData(const std::vector<std::vector<uint8_t>>& entries)
{
    // Header space for the whole table is reserved up front, so offsets, which count from the
    // start of the data, are final when written. Entries of 5 and 3 bytes give a 20-byte header,
    // the first at offset 20, three bytes of padding, and the second at 28, for 31 bytes in total.
    // No entries give just a zero count.
    std::vector<uint8_t> data(4 + 8 * entries.size(), 0);
    PutWord(data, 0, static_cast<uint32_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
    {
        // Padding goes before an entry, so the last one is not padded, and the recorded length
        // excludes it.
        while (data.size() % 4 != 0)
            data.push_back(0);
        PutWord(data, 4 + 8 * i, static_cast<uint32_t>(data.size()));
        PutWord(data, 8 + 8 * i, static_cast<uint32_t>(entries[i].size()));
        data.insert(data.end(), entries[i].begin(), entries[i].end());
    }
    return data;
}

// On a JSON syntax error out is left untouched. On a later fault its platforms are empty and its
// parsed form holds whatever was read up to then, so it is usable only after true.
bool ParseShaderSource(const std::string& json, const std::string& folder, ShaderSourceBuild& out, std::string& error)
{
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    if (document.HasParseError())
    {
        error = std::string("not JSON at byte ") + std::to_string(document.GetErrorOffset()) + ": " +
                rapidjson::GetParseError_En(document.GetParseError());
        return false;
    }
    SourceReader reader;
    reader.folder = folder;
    // Clearing first lets one build be reused for several sources; otherwise passes and properties
    // would be appended to those of the previous shader.
    out.parsedForm = SerializedShader();
    out.platforms.clear();
    if (!reader.Shader(document, out.parsedForm))
    {
        error = reader.error;
        return false;
    }
    out.platforms.push_back({kGameShaderPlatform, BuildProgramData(reader.entries)});
    return true;
}

bool ReadShaderSource(const std::string& path, ShaderSourceBuild& out, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const size_t slash = path.find_last_of('/');
    // "shaders/lit.json" gives "shaders" and a bare "lit.json" gives ".". For "/lit.json" the
    // folder is empty, which still works because ReadText puts a slash before the name.
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    if (ParseShaderSource(text.str(), folder, out, error))
        return true;
    // ParseShaderSource doesn't know the file, so its messages get the path here.
    error = path + ": " + error;
    return false;
}

std::vector<uint8_t> WriteShaderSourceObject(ShaderSourceBuild& build)
{
    const core::string& name = build.parsedForm.m_Name;
    // Sources name other shaders by name: they are found through the script mapper.
    return WriteShaderObject(std::string(name.c_str(), name.size()), build.parsedForm, build.platforms, ShaderBlobFault::kNone, false);
}
