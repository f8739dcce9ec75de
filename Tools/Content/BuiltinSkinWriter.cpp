/*
 * Draws small textures for the skin's rows, then builds a managed GUISkin object whose styles
 * point at them, and adds both to the serialized file. The textures come first because the styles
 * refer to them by instance ID; a list of full row names and textures carries them from one stage
 * to the other. A table of looks says which files and offsets each style slot takes. When the
 * skin's rows, script class or runtime thread are not there, the work ends after the textures.
 * Objects go into made as soon as they exist, so an early return still leaves them to the caller.
 */
#include "Tools/Content/BuiltinSkinWriter.h"

#include <cstring>
#include <string>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Misc/BuiltinResourceRows.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Scripts/Engine/IMGUI/GUIStyle.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
constexpr const char kSkinRowName[] = "GameSkin/GameSkin.guiskin";
constexpr const char kSkinScriptRowName[] = "GUISkin";
// Both selects the texture rows and completes the short file names of the look table, so the two
// have to agree.
constexpr const char kSkinTexturePrefix[] = "GameSkin/";
// Small enough to cost nothing, large enough for a one-texel border around a face.
constexpr int kSkinTextureSize = 12;

bool Contains(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

// A face with a darker one-texel border; hover lightens, active darkens,
// "on" tints towards blue, thumbs are lighter than their tracks.
void FillSkinTexture(Texture2D& texture, const char* name)
{
    // The second test catches the row spelled "slidert humb hover.png", which lacks "thumb". The
    // adjustments add up: "horizontal scrollbar thumb.png" gets 0.62 - 0.12 = 0.50, and "button on
    // hover.png" gets 0.38 + 0.1 = 0.48. With these steps the face stays between 0.16 and 0.72, so
    // the byte casts below cannot overflow.
    float face = Contains(name, "thumb") || Contains(name, "humb") ? 0.62f : 0.38f;
    if (Contains(name, "scrollbar") || Contains(name, "slider.png"))
        face -= 0.12f;
    if (Contains(name, "hover"))
        face += 0.1f;
    if (Contains(name, "active"))
        face -= 0.1f;
    // The leading space matters: "button.png" itself contains "on" but is not an "on" picture.
    const bool on = Contains(name, " on");
    uint8_t* pixels = texture.GetTextureData()->GetData();
    for (int y = 0; y < kSkinTextureSize; ++y)
        for (int x = 0; x < kSkinTextureSize; ++x)
        {
            const bool border = x == 0 || y == 0 || x == kSkinTextureSize - 1 || y == kSkinTextureSize - 1;
            const float level = border ? face * 0.5f : face;
            // Rows are packed without padding at four bytes a texel, so the last texel (11, 11)
            // starts at (11 * 12 + 11) * 4 = 572 of 576 bytes. Size and format here must match the
            // InitTexture call in AddBuiltinSkin.
            uint8_t* texel = pixels + (y * kSkinTextureSize + x) * 4;
            // For "toggle on.png" the face is 0.38, giving red 60 and blue 96; its border is 0.19,
            // giving red 30 and blue 48.
            texel[0] = static_cast<uint8_t>(level * (on ? 160.0f : 255.0f));
            texel[1] = static_cast<uint8_t>(level * (on ? 200.0f : 255.0f));
            texel[2] = static_cast<uint8_t>(level * 255.0f);
            texel[3] = 255;
        }
}

// Compares the name alone, not the type, and returns the first match as a pointer to the table's
// own row, or null.
const BuiltinResourceRow* RowNamed(const char* name)
{
    for (const BuiltinResourceRow& row : kBuiltinResourceRows)
        if (std::strcmp(row.name, name) == 0)
            return &row;
    return nullptr;
}

// The texture made for the row of that name under the skin's folder; none when there is no such row.
PPtr<Texture2D> SkinTexture(const std::vector<std::pair<std::string, Texture2D*>>& textures, const char* file)
{
    // The look table says "box.png" while the list holds "GameSkin/box.png".
    const std::string name = std::string(kSkinTexturePrefix) + file;
    for (const auto& [rowName, texture] : textures)
        if (rowName == name)
            return PPtr<Texture2D>(texture->GetInstanceID());
    return PPtr<Texture2D>();
}

// One row of the look table. File names leave out the skin's folder, and a null name means that
// state's background is not touched.
struct SlotLook
{
    int32_t slot;  // 1 to 20
    const char* normal;
    const char* hover;
    const char* active;
    const char* onNormal;
    const char* onHover;
    const char* onActive;
    RectOffset border;
    RectOffset margin;
    RectOffset padding;
};

// Slots by the skin's fixed order: panel, push, switch, caption, entry,
// memo, frame, the sliders and their knobs, the bars, their knobs and
// buttons, the scroll area.
const SlotLook kSlotLooks[] = {
    {1, "box.png", nullptr, nullptr, nullptr, nullptr, nullptr, {3, 3, 3, 3}, {4, 4, 4, 4}, {4, 4, 4, 4}},
    {2, "button.png", "button hover.png", "button active.png", "button on.png", "button on hover.png", nullptr, {4, 4, 4, 4}, {4, 4, 4, 4}, {6, 6, 3, 3}},
    {3, "toggle.png", "toggle hover.png", "toggle active.png", "toggle on.png", "toggle on hover.png", "toggle on active.png", {4, 4, 4, 4}, {4, 4, 4, 4},
     {14, 2, 2, 2}},
    {4, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {0, 0, 0, 0}, {4, 4, 4, 4}, {2, 2, 2, 2}},
    {5, "textfield.png", "textfield hover.png", nullptr, "textfield on.png", nullptr, nullptr, {3, 3, 3, 3}, {4, 4, 4, 4}, {3, 3, 3, 3}},
    {6, "textfield.png", "textfield hover.png", nullptr, "textfield on.png", nullptr, nullptr, {3, 3, 3, 3}, {4, 4, 4, 4}, {3, 3, 3, 3}},
    {7, "window.png", nullptr, nullptr, "window on.png", nullptr, nullptr, {8, 8, 18, 8}, {0, 0, 0, 0}, {8, 8, 20, 8}},
    {8, "horizontalslider.png", nullptr, nullptr, nullptr, nullptr, nullptr, {3, 3, 0, 0}, {4, 4, 4, 4}, {0, 0, 0, 0}},
    {9, "slider thumb.png", "slidert humb hover.png", "slider thumb active.png", nullptr, nullptr, nullptr, {4, 4, 0, 0}, {0, 0, 0, 0}, {7, 7, 0, 0}},
    {10, "verticalslider.png", nullptr, nullptr, nullptr, nullptr, nullptr, {0, 0, 3, 3}, {4, 4, 4, 4}, {0, 0, 0, 0}},
    {11, "slider thumb.png", "slidert humb hover.png", "slider thumb active.png", nullptr, nullptr, nullptr, {0, 0, 4, 4}, {0, 0, 0, 0}, {0, 0, 7, 7}},
    {12, "horizontal scrollbar.png", nullptr, nullptr, nullptr, nullptr, nullptr, {9, 9, 0, 0}, {4, 4, 1, 4}, {0, 0, 0, 0}},
    {13, "horizontal scrollbar thumb.png", nullptr, nullptr, nullptr, nullptr, nullptr, {6, 6, 6, 6}, {0, 0, 0, 0}, {6, 6, 0, 0}},
    {16, "vertical scrollbar.png", nullptr, nullptr, nullptr, nullptr, nullptr, {0, 0, 9, 9}, {1, 4, 4, 4}, {0, 0, 0, 0}},
    {17, "vertical scrollbar thumb.png", nullptr, nullptr, nullptr, nullptr, nullptr, {6, 6, 6, 6}, {0, 0, 0, 0}, {0, 0, 6, 6}},
};

// Applies one table row to a native style. The two arrays run in parallel, so their order must
// match: for slot 2, index 3 puts "button on.png" on m_OnNormal, while the null at index 5 leaves
// the m_OnActive background alone and still sets its text colour.
void LookOfSlot(GUIStyle& style, const SlotLook& look, const std::vector<std::pair<std::string, Texture2D*>>& textures)
{
    const ColorRGBAf text(0.9f, 0.9f, 0.9f, 1.0f);
    GUIStyleState* states[] = {&style.m_Normal, &style.m_Hover, &style.m_Active, &style.m_OnNormal, &style.m_OnHover, &style.m_OnActive};
    const char* files[] = {look.normal, look.hover, look.active, look.onNormal, look.onHover, look.onActive};
    for (int i = 0; i < 6; ++i)
    {
        states[i]->m_TextColor = text;
        if (files[i] != nullptr)
            states[i]->m_Background = SkinTexture(textures, files[i]);
    }
    style.m_Border = look.border;
    style.m_Margin = look.margin;
    style.m_Padding = look.padding;
}

// The skin's managed object with its styles, settings and an empty custom list.
void FillSkin(KestuEngine::GUISkin_t* skin, const std::vector<std::pair<std::string, Texture2D*>>& textures)
{
    using namespace KestuEngine;
    // Treats the style fields as an array that starts at m_StyleSlot1, which requires them to lie
    // next to each other in slot order.
    GUIStyle_t** slots = &skin->m_StyleSlot1;
    // Styles the instance already has are kept; the gaps are filled so that the loop below can
    // reach a native style in each slot it names.
    for (int32_t i = 0; i < kGUISkinStyleSlotCount; ++i)
        if (slots[i] == nullptr)
            slots[i] = GUIStyle_New();
    // Slots count from 1 and the array from 0, so slot 17 is slots[16]. Slots 14, 15 and 18 to 20
    // have no table row and keep the style they have.
    for (const SlotLook& look : kSlotLooks)
        LookOfSlot(*static_cast<::GUIStyle*>(slots[look.slot - 1]->m_NativeStyle), look, textures);
    if (skin->m_Settings == nullptr)
    {
        VurdelObject* settings = vurdel::NewObject(vurdel::ClassOf<GUISettings_t>());
        // The constructor is invoked explicitly, before the object is stored in the skin.
        vurdel::Invoke(LibraryMethod(vurdel::ClassOf<GUISettings_t>(), ".ctor", 0), settings, nullptr);
        skin->m_Settings = static_cast<GUISettings_t*>(settings);
    }
    // An array of length zero rather than null, set even if the instance already had a list.
    skin->m_CustomStyles = vurdel::NewArray(vurdel::ClassOf<GUIStyle_t>(), 0);
}

void AddSkinObject(SerializedFileWriter& writer, std::vector<Object*>& made, const std::vector<std::pair<std::string, Texture2D*>>& textures)
{
    const BuiltinResourceRow* skinRow = RowNamed(kSkinRowName);
    const BuiltinResourceRow* scriptRow = RowNamed(kSkinScriptRowName);
    ScriptingClassPtr klass = vurdel::ClassOf<KestuEngine::GUISkin_t>();
    // Tested before anything is made, so leaving here adds nothing to made and the textures
    // already in the writer stay.
    if (skinRow == nullptr || scriptRow == nullptr || klass == nullptr || vurdel_thread_current() == nullptr)
        return;
    // A stand-in of the row's script: references to it are written as the
    // script asset in this file.
    VurdelScript* script = CreateVurdelScriptForClass(klass);
    if (script == nullptr)
        return;
    // Handed over at once, because the return for a missing instance further down does not destroy
    // it.
    made.push_back(script);
    writer.MapReference(script->GetInstanceID(), 0, scriptRow->localFileID);
    auto* skin = static_cast<VurdelBehaviour*>(Object::CreateFromType(&NativeType::VurdelBehaviour, kInstanceIDNone));
    made.push_back(skin);
    skin->SetName(kSkinRowName);
    skin->SetScript(script->GetInstanceID());
    // The styles live in the managed instance, so without one there is nothing to fill and no skin
    // is added.
    auto* instance = static_cast<KestuEngine::GUISkin_t*>(skin->GetInstance());
    if (instance == nullptr)
        return;
    // Filled before the type is taken from the skin and before the skin is added to the writer.
    FillSkin(instance, textures);
    // The type entry carries the index of the script reference, so the reference is added first.
    // The type is then tied to the skin's instance ID before AddObject.
    const int32_t scriptIndex = writer.AddScriptReference(0, scriptRow->localFileID);
    writer.AssignObjectType(skin->GetInstanceID(), writer.AddTypeOf(*skin, static_cast<int16_t>(scriptIndex)));
    writer.AddObject(skinRow->localFileID, *skin);
}
} // namespace

void AddBuiltinSkin(SerializedFileWriter& writer, std::vector<Object*>& made)
{
    std::vector<std::pair<std::string, Texture2D*>> textures;
    for (const BuiltinResourceRow& row : kBuiltinResourceRows)
    {
        // The length leaves out the terminating zero, so nine characters are compared and names
        // that merely start with "GameSkin/" match.
        if (row.type != &NativeType::Texture2D || std::strncmp(row.name, kSkinTexturePrefix, sizeof(kSkinTexturePrefix) - 1) != 0)
            continue;
        Texture2D* texture = CreateTexture2DObject(kMemBaseObject, 32);
        made.push_back(texture);
        // Skips the folder: "GameSkin/box.png" becomes "box.png".
        texture->SetName(row.name + sizeof(kSkinTexturePrefix) - 1);
        texture->InitTexture(kSkinTextureSize, kSkinTextureSize, kTexFormatRGBA32, 0, 1, -1);
        FillSkinTexture(*texture, row.name);
        writer.AddObject(row.localFileID, *texture);
        // Keeps the full row name, since SkinTexture compares with the folder included.
        textures.emplace_back(row.name, texture);
    }
    // Runs after the loop so that the list is complete; a file missing from it would give its
    // style an empty texture reference.
    AddSkinObject(writer, made, textures);
}
