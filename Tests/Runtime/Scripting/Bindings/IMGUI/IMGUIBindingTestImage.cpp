/*
 * Builds the small script image whose classes stand for the GUI's script types in the binding
 * tests, and makes content objects from it. The image is built and registered on the first request
 * and the class pointers are kept for the rest of the run, so callers may ask for it as often as
 * they like. Content texts are written directly into the object's fields.
 */
#include "Tests/Runtime/Scripting/Bindings/IMGUI/IMGUIBindingTestImage.h"

#include <string>

#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingFields.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Vurdel/EngineImage/TestEngineImage.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

namespace
{
// Finds the field's offset through the object's own class and writes the reference there. The name
// must be that of a string field of this class.
void StoreString(ScriptingObjectPtr object, const char* field, const char* text)
{
    ScriptingFieldPtr found = ScriptingClassGetField(ScriptingObjectGetClass(object), field);
    ScriptingStringPtr value = ScriptingStringNew(text);
    *reinterpret_cast<ScriptingStringPtr*>(reinterpret_cast<uint8_t*>(object) + ScriptingFieldGetOffset(found)) = value;
}
}

const IMGUIBindingTestImage& GetIMGUIBindingTestImage()
{
    // A static local, so the lambda runs once and later calls return the same classes.
    static const IMGUIBindingTestImage image = [] {
        // Comes first because the classes below use Texture and ScriptableObject, which this
        // builder doesn't declare.
        GetTestEngineImage();
        vurdel::ImageBuilder builder("Assembly - IMGUIBindingTests.dll", "KestuEngine");
        builder.Class("public sealed class Bindings.Event").Field("internal IntPtr m_Ptr");
        builder.Class("public sealed class Bindings.GUIStyle").Field("internal IntPtr m_Ptr");
        builder.Class("public sealed class Bindings.GUIStyleState").Field("internal IntPtr m_Ptr");
        builder.Class("public sealed class Bindings.GUIContent")
            .Field("private string m_Text")
            .Field("private Texture m_Image")
            .Field("private string m_Tooltip");
        builder.Class("public class Game.Skin : ScriptableObject").Field("public Bindings.GUIStyle box").Field("public Bindings.GUIStyle label");
        VurdelImage* built = BuildTestImageOrAbort(builder, "the GUI binding test image");
        AddTestScriptImage(built);
        // The values fill the struct by position, so their order must follow its members: event,
        // style, style state, content, skin.
        return IMGUIBindingTestImage{vurdel_class_from_name(built, "Bindings", "Event"), vurdel_class_from_name(built, "Bindings", "GUIStyle"),
                                     vurdel_class_from_name(built, "Bindings", "GUIStyleState"),
                                     vurdel_class_from_name(built, "Bindings", "GUIContent"), vurdel_class_from_name(built, "Game", "Skin")};
    }();
    return image;
}

ScriptingObjectPtr NewGUIContent(const char* text, const char* tooltip)
{
    // The image field isn't written, so the content holds only the two texts.
    ScriptingObjectPtr content = ScriptingObjectNew(GetIMGUIBindingTestImage().content);
    StoreString(content, "m_Text", text);
    StoreString(content, "m_Tooltip", tooltip);
    return content;
}
