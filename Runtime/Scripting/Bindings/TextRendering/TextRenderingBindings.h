#pragma once
#include <cstdint>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

struct ColorRGBAf;
struct Rectf;

// The native bodies of Font, TextMesh and TextGenerator. Font and TextMesh
// selves are the managed wrappers of their native objects (null or
// destroyed: System.NullReferenceException with an empty message). A script
// TextGenerator holds its native record's address in its first field; a
// null object or address raises System.NullReferenceException "GetRef".
// Main thread.

namespace FontBindings
{
ScriptingObjectPtr get_material(ScriptingObjectPtr self);
// A dynamic font has every code from 32 up.
bool HasCharacter(ScriptingObjectPtr self, uint16_t code);
bool get_dynamic(ScriptingObjectPtr self);
int32_t get_fontSize(ScriptingObjectPtr self);
}

namespace TextMeshBindings
{
// An unchanged text rebuilds nothing.
void set_text(ScriptingObjectPtr self, ScriptingStringPtr text);
void set_fontSize(ScriptingObjectPtr self, int32_t size);
// The stored bytes as colours of 0..1; the setter clamps and rounds each channel.
void INTERNAL_get_color(ScriptingObjectPtr self, ColorRGBAf* color);
void INTERNAL_set_color(ScriptingObjectPtr self, const ColorRGBAf* color);
}

namespace TextGeneratorBindings
{
void Init(ScriptingObjectPtr self);
// Frees the record; nothing for a null object or address.
void Dispose_cpp(ScriptingObjectPtr self);
// Lays the text out into the record and answers whether it succeeded; the
// populate error bits go to *errors. A null or destroyed font raises the
// empty null reference.
bool INTERNAL_CALL_Populate_Internal_cpp(ScriptingObjectPtr self, ScriptingStringPtr text, ScriptingObjectPtr font, const ColorRGBAf* color,
                                         int32_t fontSize, float scaleFactor, float lineSpacing, int32_t fontStyle, bool richText,
                                         bool resizeTextForBestFit, int32_t resizeTextMinSize, int32_t resizeTextMaxSize, int32_t verticalOverflow,
                                         int32_t horizontalOverflow, bool updateBounds, int32_t textAnchor, float extentsX, float extentsY,
                                         float pivotX, float pivotY, bool generateOutOfBounds, bool alignByGeometry, uint32_t* errors);
void INTERNAL_get_rectExtents(ScriptingObjectPtr self, Rectf* rect);
// 0 unless the last populate succeeded.
int32_t get_characterCount(ScriptingObjectPtr self);
int32_t get_lineCount(ScriptingObjectPtr self);
// The record's arrays into script lists, whatever the last populate gave;
// a null list raises System.ArgumentException "The results list cannot be
// null" before the generator is looked at.
void GetVerticesInternal(ScriptingObjectPtr self, ScriptingObjectPtr vertices);
void GetCharactersInternal(ScriptingObjectPtr self, ScriptingObjectPtr characters);
void GetLinesInternal(ScriptingObjectPtr self, ScriptingObjectPtr lines);
}

#define ICALL_FAMILY TextRenderingInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/TextRendering/TextRenderingBindings.inc"
#include "Runtime/Scripting/InternalCalls/DefineInternalCallFamily.inc"
