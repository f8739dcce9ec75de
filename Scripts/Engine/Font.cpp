/*
 * Backs the managed Font class: queries about a font go to the text rendering internal calls, and
 * texture rebuilds are announced to scripts. Subscribers to the static textureRebuilt event are
 * kept as one combined delegate, which the add and remove accessors replace. On a rebuild the
 * static handlers run first, with the font as argument, then the font's own callback, if it has
 * one.
 */
#include "Scripts/Engine/Font.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Scripting/Bindings/TextRendering/TextRenderingBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/RenderingObjects.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
namespace
{
Material_t* Font_get_material(Font_t* self)
{
    return static_cast<Material_t*>(KESTU_ICALL(TextRenderingInternalCalls, "KestuEngine.Font::get_material()")(self));
}
}

// Asks about one UTF-16 unit, so a character outside the basic plane, which needs a surrogate
// pair, cannot be tested in one call.
bool Font_HasCharacter(Font_t* self, char16_t c)
{
    return KESTU_ICALL(TextRenderingInternalCalls, "KestuEngine.Font::HasCharacter(System.Char)")(self, static_cast<uint16_t>(c));
}

bool Font_get_dynamic(Font_t* self) { return KESTU_ICALL(TextRenderingInternalCalls, "KestuEngine.Font::get_dynamic()")(self); }
int32_t Font_get_fontSize(Font_t* self) { return KESTU_ICALL(TextRenderingInternalCalls, "KestuEngine.Font::get_fontSize()")(self); }

// Builds the new delegate from the value handed in as seen and not from a second read of the
// field, so the change rests on the value that ExchangeDelegate works with.
void Font_add_textureRebuilt(VurdelObject* value)
{
    ExchangeDelegate(StaticsOf<Font_t>().textureRebuilt, [&](VurdelObject* seen) { return vurdel::CombineDelegates(seen, value); });
}
void Font_remove_textureRebuilt(VurdelObject* value)
{
    ExchangeDelegate(StaticsOf<Font_t>().textureRebuilt, [&](VurdelObject* seen) { return vurdel::RemoveDelegate(seen, value); });
}

void Font_InvokeTextureRebuilt_Internal(Font_t* font)
{
    VURDEL_METHOD_FRAME(Font_InvokeTextureRebuilt_Internal);
    // The field is read once into a local, so the delegate tested for null is the one invoked,
    // even if a handler unsubscribes meanwhile.
    if (VurdelObject* handlers = StaticsOf<Font_t>().textureRebuilt)
    {
        // A reference argument is passed as the object pointer itself, not as the address of a
        // variable holding it.
        void* arguments[] = {font};
        vurdel::InvokeDelegate(handlers, arguments);
    }
    // A null font reaches the static handlers first, then fails here.
    if (VurdelObject* callback = static_cast<Font_t*>(vurdel::CheckNotNull(font))->m_TextureRebuildCallback)
        vurdel::InvokeDelegate(callback, nullptr);
}

VURDEL_CLASS(Font_t, "KestuEngine.dll", "public sealed class KestuEngine.Font : Object")
{
    VURDEL_FIELD("private Font/FontTextureRebuildCallback m_TextureRebuildCallback", m_TextureRebuildCallback);
    VURDEL_STATIC_FIELD("private static Action<Font> textureRebuilt", textureRebuilt);
    VURDEL_METHOD("public static void add_textureRebuilt(Action<Font> value)", Font_add_textureRebuilt);
    VURDEL_METHOD("public static void remove_textureRebuilt(Action<Font> value)", Font_remove_textureRebuilt);
    VURDEL_METHOD("public Material get_material()", Font_get_material);
    VURDEL_METHOD("public bool HasCharacter(char c)", Font_HasCharacter);
    VURDEL_METHOD("public bool get_dynamic()", Font_get_dynamic);
    VURDEL_METHOD("public int get_fontSize()", Font_get_fontSize);
    VURDEL_METHOD("private static void InvokeTextureRebuilt_Internal(Font font)", Font_InvokeTextureRebuilt_Internal);
}
// The slash marks a type nested in Font. The delegate has no parameters, which is why the callback
// is invoked with a null argument array.
VURDEL_TYPE("KestuEngine.dll", "public delegate void KestuEngine.Font/FontTextureRebuildCallback()") {}
}
