/*
 * Builds a dynamic font by hand, filling in the fields that loading would otherwise supply, and
 * then wakes it. The constructor installs its own recording device as the current one and changes
 * the global graphics caps.
 */
#include "bench/Support/BenchFont.h"

#include <fstream>
#include <iterator>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/TextRendering/DynamicFont.h"
#include "Runtime/TextRendering/Font.h"
#include "bench/Support/BenchObjectModel.h"

// A file that cannot be opened yields an empty vector, not an error.
std::vector<char> ReadBenchDejaVu()
{
    std::ifstream in(kBenchDejaVuSans, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

BenchFont::BenchFont(int32_t size)
{
    StartBenchObjectModel();
    SetGfxDevice(&device);
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.maxTextureSize = 4096;
    caps.glyphAtlasUsesCPUImage = true;
    for (bool& supported : caps.supportsTextureFormat)
        supported = true;
    atlas = static_cast<Texture2D*>(Object::CreateFromType(Texture2D::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    atlas->Reset();
    font = static_cast<TextRendering::Font*>(
        Object::CreateFromType(TextRendering::Font::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    font->Reset();
    font->m_FontSize = size;
    TextRendering::FontImpl& impl = font->GetImpl();
    impl.m_ConvertCase = kDynamicFontConvertCase;
    const std::vector<char> data = ReadBenchDejaVu();
    impl.m_FontData.assign(data.data(), data.data() + data.size());
    impl.m_FontNames.push_back(core::string("DejaVu Sans", kMemString));
    // The font refers to its atlas by instance ID, so the atlas object must exist first.
    font->m_Texture = PPtr<Texture>(atlas->GetInstanceID());
    // Comes last, once size, font data, name and texture are all in place.
    font->AwakeAfterLoad(1);
}
