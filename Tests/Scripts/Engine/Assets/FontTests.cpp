/*
 * Checks the order in which a rebuilt font tells its listeners: the static textureRebuilt delegate
 * first, then the font's own m_TextureRebuildCallback. Two native functions are declared as
 * methods of a script class so that delegates can be made to them, and each adds a line to
 * Recorded(), whose order the tests compare.
 */
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Tests/Scripts/Engine/Assets/RecordedCalls.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

using namespace KestuEngine;

namespace
{
// Null gets a text of its own, so the record proves that the handler ran and what it was given.
void FontHandlers_Rebuilt(Font_t* font) { Recorded().push_back(font != nullptr ? "static handler: font" : "static handler: null"); }
void FontHandlers_Own() { Recorded().push_back("font's own callback"); }
}

VURDEL_TYPE("KestuEngine.FontTests.dll", "internal static class Tests.FontHandlers")
{
    VURDEL_METHOD("public static void Rebuilt(KestuEngine.Font font)", FontHandlers_Rebuilt);
    VURDEL_METHOD("public static void Own()", FontHandlers_Own);
}

namespace
{
class FontScripts : public RecordedCallsTest
{
protected:
    void TearDown() override
    {
        // The handler field is static and outlives the test. The null-font test never removes its
        // handler, so without this line it would still be called in later tests.
        StaticsOf<Font_t>().textureRebuilt = nullptr;
        RecordedCallsTest::TearDown();
    }
    // Takes the delegate class from the field's declared type, so the delegate made from it fits
    // that field.
    static VurdelClass* FieldClass(VurdelClass* klass, const char* field)
    {
        return vurdel_field_get_type(vurdel_class_get_field_from_name(klass, field))->klass;
    }
};

TEST_F(FontScripts, TheStaticHandlersHearARebuildBeforeTheFontsOwnCallback)
{
    auto* font = Keep(static_cast<Font_t*>(vurdel::NewObject(vurdel::ClassOf<Font_t>())));
    font->m_TextureRebuildCallback =
        vurdel::NewDelegate(FieldClass(vurdel::ClassOf<Font_t>(), "m_TextureRebuildCallback"), nullptr, vurdel::tMethodOf<&FontHandlers_Own>);
    VurdelObject* handler =
        vurdel::NewDelegate(FieldClass(vurdel::ClassOf<Font_t>(), "textureRebuilt"), nullptr, vurdel::tMethodOf<&FontHandlers_Rebuilt>);
    Font_InvokeTextureRebuilt_Internal(font);
    // The handler exists by now but has not been added, so only the font's own callback is heard.
    EXPECT_EQ(Recorded(), std::vector<std::string>{"font's own callback"});

    Recorded().clear();
    Font_add_textureRebuilt(handler);
    Font_InvokeTextureRebuilt_Internal(font);
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"static handler: font", "font's own callback"}));

    Recorded().clear();
    Font_remove_textureRebuilt(handler);
    Font_InvokeTextureRebuilt_Internal(font);
    EXPECT_EQ(Recorded(), std::vector<std::string>{"font's own callback"});
}

TEST_F(FontScripts, ANullFontReachesTheStaticHandlersThenFails)
{
    Font_add_textureRebuilt(
        vurdel::NewDelegate(FieldClass(vurdel::ClassOf<Font_t>(), "textureRebuilt"), nullptr, vurdel::tMethodOf<&FontHandlers_Rebuilt>));
    const CaughtScriptingException caught = CatchScriptingException([] { Font_InvokeTextureRebuilt_Internal(nullptr); });
    EXPECT_EQ(caught.className, "System.NullReferenceException");
    // The exception does not undo the record: the static handler is expected to have run before
    // the null font is used.
    EXPECT_EQ(Recorded(), std::vector<std::string>{"static handler: null"});
}
}
