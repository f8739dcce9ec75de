#include "Runtime/Core/Math/Color.h"
#include "Runtime/Scripting/Bindings/TextRendering/TextRenderingBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/TextRendering/TextMesh.h"

namespace
{
TextRenderingPrivate::TextMesh& SelfMesh(ScriptingObjectPtr& self)
{
    return *ScriptingObjectToNativeOrThrow<TextRenderingPrivate::TextMesh>(&self);
}
}

void TextMeshBindings::set_text(ScriptingObjectPtr self, ScriptingStringPtr text) { SelfMesh(self).SetText(ScriptingStringToString(text)); }
void TextMeshBindings::set_fontSize(ScriptingObjectPtr self, int32_t size) { SelfMesh(self).SetFontSize(size); }
void TextMeshBindings::INTERNAL_get_color(ScriptingObjectPtr self, ColorRGBAf* color) { *color = SelfMesh(self).GetColor().ToColorRGBAf(); }
void TextMeshBindings::INTERNAL_set_color(ScriptingObjectPtr self, const ColorRGBAf* color)
{
    SelfMesh(self).SetColor(ColorRGBA32::FromColorRGBAf(*color));
}
