/*
 * Writes the default resources file, loads its font by local file ID and checks that font, atlas,
 * material and shader refer to one another. It ends by caching and measuring glyphs, which shows
 * that the loaded font data is usable.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"
#include "Tests/Tools/Content/ContentWriterTest.h"
#include "Tools/Content/MeshWriter.h"

namespace
{
class BuiltinFontWriter : public ContentWriterTest
{
protected:
    template <class T>
    T* Load(int64_t localFileID)
    {
        // Null stands both for a row that did not load and for an object of another type, so the
        // cast is made only on a matching type.
        Object* object = PPtr<Object>(GetPersistentManager().GetInstanceIDForPath("kestu default resources", localFileID)).Get();
        return object != nullptr && object->IsDerivedFrom(T::GetTypeRecordStatic()) ? static_cast<T*>(object) : nullptr;
    }
};

TEST_F(BuiltinFontWriter, ArialIsADynamicDejaVuSansWithItsAtlasAndTextMaterial)
{
    std::string error;
    ASSERT_TRUE(WriteBuiltinResources(FullPath("kestu default resources"), error)) << error;
    TextRendering::Font* font = Load<TextRendering::Font>(10102);
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->GetName(), "Arial");
    EXPECT_TRUE(font->IsDynamic());
    EXPECT_EQ(font->GetFontSize(), 16);
    const TextRendering::FontImpl& impl = font->GetImpl();
    // An assertion, since the two names are indexed right below.
    ASSERT_GE(impl.m_FontNames.size(), 2u);
    EXPECT_EQ(impl.m_FontNames[0], core::string("DejaVu Sans"));
    EXPECT_EQ(impl.m_FontNames[1], core::string("Arial"));
    EXPECT_GT(impl.m_FontData.size(), 100000u);
    EXPECT_GT(impl.m_Ascent, 10.0f);
    EXPECT_LT(impl.m_Descent, 0.0f);
    // The descent is negative, so subtracting it adds: an ascent of 15 and a descent of -4 need a
    // spacing of about 19, with 0.01 left for rounding.
    EXPECT_GT(font->GetLineSpacing(), impl.m_Ascent - impl.m_Descent - 0.01f);
    EXPECT_GT(impl.m_KerningValues.entries.size(), 100u);
    float amount = 0.0f;
    EXPECT_TRUE(impl.GetKerning('A', 'V', amount));
    // A negative amount moves the V closer to the A.
    EXPECT_LT(amount, 0.0f);
    // The atlas was rebuilt at its starting size when the font loaded.
    Texture2D* atlas = Load<Texture2D>(10103);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(font->m_Texture.GetInstanceID(), atlas->GetInstanceID());
    EXPECT_EQ(atlas->GetDataWidth(), 256);
    Material* material = Load<Material>(10100);
    ASSERT_NE(material, nullptr);
    // Load goes by row and the font by its own reference; equal pointers show that both reach one
    // object.
    EXPECT_EQ(font->GetMaterial(), material);
    Shader* shader = Load<Shader>(10101);
    ASSERT_NE(shader, nullptr);
    EXPECT_STREQ(shader->GetName(), "GUI/Text Shader");
    EXPECT_EQ(material->GetShaderInstanceID(), shader->GetInstanceID());
    FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    EXPECT_EQ(material->GetTexture(mainTex), atlas);
    // It renders.
    const uint16_t text[] = {'T', 'e', 'x', 't'};
    // The 4 is the number of characters in the array.
    EXPECT_TRUE(font->GetImpl().CacheFontForText(text, 4, 0, 0, nullptr, 1.0f));
    EXPECT_GT(font->GetImpl().GetCharacterWidth('T', 0, 0, nullptr, 1.0f), 0.0f);
}
} // namespace
