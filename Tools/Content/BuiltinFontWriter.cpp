#include "Tools/Content/BuiltinFontWriter.h"

#include <fstream>
#include <iterator>

#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Misc/BuiltinResourceRows.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/DynamicFont.h"
#include "Runtime/TextRendering/Font.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// The size the font is made for, as every font asset has one.
constexpr int32_t kBuiltinFontSize = 16;
// Kerning is kept for the pairs of these characters (Latin-1 and Latin Extended-A).
constexpr int32_t kFirstKernedCharacter = 32;
constexpr int32_t kLastKernedCharacter = 0x17F;

int64_t RowID(const char* name, const TypeRecord* type) { return BuiltinResourceLocalID(name, type); }

template <class T>
T* Create(std::vector<Object*>& made)
{
    T* object = static_cast<T*>(Object::CreateFromType(T::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    made.push_back(object);
    return object;
}
} // namespace

const char* DejaVuSansPath()
{
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

bool AddBuiltinFont(SerializedFileWriter& writer, std::vector<Object*>& made, std::string& error)
{
    std::ifstream in(DejaVuSansPath(), std::ios::binary);
    const std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.empty())
    {
        error = std::string("cannot read ") + DejaVuSansPath() + " (fonts-dejavu-core)";
        return false;
    }

    // The atlas is rebuilt at its own size when the font loads: one texel stands for it.
    Texture2D* texture = CreateTexture2DObject(kMemBaseObject, 32);
    made.push_back(texture);
    texture->SetName("Font Texture");
    texture->InitTexture(1, 1, kTexFormatAlpha8, 0, 1, -1);
    texture->GetTextureData()->GetData()[0] = 0;

    // The material names the text shader, which the same file holds.
    Shader* shader = Create<Shader>(made);
    writer.MapReference(shader->GetInstanceID(), 0, RowID("Font.shader", &NativeType::Shader));
    Material* material = Create<Material>(made);
    material->Reset();
    material->SetName("Font Material");
    material->SetShader(shader);
    FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    material->GetSavedProperties().GetOrAddTexEnv(mainTex).m_Texture = PPtr<Texture>(texture->GetInstanceID());

    TextRendering::Font* font = Create<TextRendering::Font>(made);
    font->Reset();
    font->SetName("Arial");
    font->m_FontSize = kBuiltinFontSize;
    font->m_DefaultMaterial = PPtr<Material>(material->GetInstanceID());
    font->m_Texture = PPtr<Texture>(texture->GetInstanceID());
    TextRendering::FontImpl& impl = font->GetImpl();
    impl.m_ConvertCase = kDynamicFontConvertCase;
    impl.m_FontData.assign(data.data(), data.data() + data.size());
    impl.m_FontNames.push_back(core::string("Arial", kMemString));
    // Opening the data names its family first and takes the ascent and line spacing.
    TextRendering::LoadFontFromMemory(impl);
    float ascent = 0.0f, lineHeight = 0.0f;
    if (!TextRendering::GetFaceLineMetrics(impl, impl.m_FontNames, kBuiltinFontSize, ascent, lineHeight, &impl.m_Descent))
    {
        error = std::string("cannot open ") + DejaVuSansPath() + " as a font";
        return false;
    }
    TextRendering::ReadFaceKerning(impl, kFirstKernedCharacter, kLastKernedCharacter);

    writer.AddObject(RowID("Arial.ttf", &NativeType::Texture2D), *texture);
    writer.AddObject(RowID("Arial.ttf", &NativeType::Material), *material);
    writer.AddObject(RowID("Arial.ttf", &NativeType::Font), *font);
    return true;
}
