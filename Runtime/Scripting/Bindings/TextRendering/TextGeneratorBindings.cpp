#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Scripting/Bindings/TextRendering/TextRenderingBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingLists.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextGenerator.h"

namespace
{
using Generator = TextRendering::TextGenerator;

Generator& GeneratorOrThrow(ScriptingObjectPtr self)
{
    Generator* generator = self != nullptr ? static_cast<Generator*>(ScriptingObjectGetCachedPtr(self)) : nullptr;
    if (generator == nullptr)
        RaiseNullReferenceException("GetRef");
    return *generator;
}

template <class T>
void CopyToList(ScriptingObjectPtr self, ScriptingObjectPtr list, ScriptingClassPtr elementClass, dynamic_array<T> Generator::*records)
{
    if (list == nullptr)
        RaiseArgumentException("The results list cannot be null");
    const dynamic_array<T>& source = GeneratorOrThrow(self).*records;
    if (elementClass != nullptr)
        FillScriptingList(list, elementClass, source.data(), static_cast<uint32_t>(source.size()), sizeof(T));
}
}

void TextGeneratorBindings::Init(ScriptingObjectPtr self)
{
    ThrowIfNullWithNullText(self);
    Dispose_cpp(self);
    ScriptingObjectSetCachedPtr(self, KESTU_NEW(Generator, kMemNewDelete)());
}

void TextGeneratorBindings::Dispose_cpp(ScriptingObjectPtr self)
{
    Generator* generator = self != nullptr ? static_cast<Generator*>(ScriptingObjectGetCachedPtr(self)) : nullptr;
    if (generator == nullptr)
        return;
    ScriptingObjectSetCachedPtr(self, nullptr);
    KESTU_DELETE(generator, kMemNewDelete);
}

bool TextGeneratorBindings::INTERNAL_CALL_Populate_Internal_cpp(ScriptingObjectPtr self, ScriptingStringPtr text, ScriptingObjectPtr font,
                                                               const ColorRGBAf* color, int32_t fontSize, float scaleFactor, float lineSpacing,
                                                               int32_t fontStyle, bool richText, bool resizeTextForBestFit, int32_t resizeTextMinSize,
                                                               int32_t resizeTextMaxSize, int32_t verticalOverflow, int32_t horizontalOverflow,
                                                               bool updateBounds, int32_t textAnchor, float extentsX, float extentsY, float pivotX,
                                                               float pivotY, bool generateOutOfBounds, bool alignByGeometry, uint32_t* errors)
{
    Generator& generator = GeneratorOrThrow(self);
    TextRendering::Font& nativeFont = *ScriptingObjectToNativeOrThrow<TextRendering::Font>(&font);

    TextRendering::TextGenerationSettings settings;
    settings.color = ColorRGBA32::FromColorRGBAf(*color);
    settings.fontSize = fontSize;
    settings.fontStyle = fontStyle;
    settings.richText = richText;
    settings.bestFit = resizeTextForBestFit;
    settings.lineSpacing = lineSpacing;
    settings.scaleFactor = scaleFactor;
    settings.bestFitMinSize = resizeTextMinSize;
    settings.bestFitMaxSize = resizeTextMaxSize;
    settings.verticalOverflow = verticalOverflow;
    settings.horizontalOverflow = horizontalOverflow;
    settings.updateBounds = updateBounds;
    settings.anchor = textAnchor;
    settings.extents = Vector2f(extentsX, extentsY);
    settings.pivot = Vector2f(pivotX, pivotY);
    settings.generateOutOfBounds = generateOutOfBounds;
    settings.alignByGeometry = alignByGeometry;
    int32_t length = 0;
    size_t utf8Length = 0;
    if (const char16_t* characters = ScriptingStringCharsInPlace(text, length, utf8Length))
        generator.Populate(reinterpret_cast<const uint16_t*>(characters), length, utf8Length, &nativeFont.GetImpl(), settings, *errors);
    else
        generator.Populate(ScriptingStringToString(text), &nativeFont.GetImpl(), settings, *errors);
    return GeneratorOrThrow(self).valid;
}

void TextGeneratorBindings::INTERNAL_get_rectExtents(ScriptingObjectPtr self, Rectf* rect)
{
    const Generator& generator = GeneratorOrThrow(self);
    *rect = Rectf(0.0f, 0.0f, generator.extentsWidth, generator.extentsHeight);
}

int32_t TextGeneratorBindings::get_characterCount(ScriptingObjectPtr self) { return GeneratorOrThrow(self).GetCharacterCount(); }

int32_t TextGeneratorBindings::get_lineCount(ScriptingObjectPtr self)
{
    const Generator& generator = GeneratorOrThrow(self);
    return generator.valid ? static_cast<int32_t>(generator.lines.size()) : 0;
}

void TextGeneratorBindings::GetVerticesInternal(ScriptingObjectPtr self, ScriptingObjectPtr vertices)
{
    CopyToList(self, vertices, GetTextRenderingModuleScriptingClasses().uIVertex, &Generator::vertices);
}

void TextGeneratorBindings::GetCharactersInternal(ScriptingObjectPtr self, ScriptingObjectPtr characters)
{
    CopyToList(self, characters, GetTextRenderingModuleScriptingClasses().uICharInfo, &Generator::characters);
}

void TextGeneratorBindings::GetLinesInternal(ScriptingObjectPtr self, ScriptingObjectPtr lines)
{
    CopyToList(self, lines, GetTextRenderingModuleScriptingClasses().uILineInfo, &Generator::lines);
}
