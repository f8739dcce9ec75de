/*
 * Groups tracked texts by font in one static dictionary and passes a font's texture rebuild on to
 * each text in that font's set. Track and Untrack both find the set through the text's current
 * font, so a caller that changes the font must untrack before the change and track after it. The
 * first font entry adds the engine subscription and removing the last one drops it. The static
 * constructor makes the dictionary that the other functions read.
 */
#include "Scripts/UI/Core/FontRebuildTracker.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelGenerics.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Core/IndexedCollection.h"
#include "Scripts/UI/Core/ManagedCalls.h"
#include "Scripts/UI/Core/Text.h"

namespace KestuEngine::UI
{
namespace
{
using vurdel::GenericArgument;

VurdelClass* TextSetClass()
{
    static VurdelClass* klass = IndexedCollectionClassOf(vurdel::ClassOf<Text_t>());
    return klass;
}

VurdelDictionary* TextsByFont() { return StaticsOf<FontRebuildTracker_t>().s_TextsByFont; }

// Null for a font without an entry. GenericArgument carries the addresses of the locals, so
// TryGetValue writes the set it finds straight into the local below.
IndexedCollection_t* SetOf(Font_t* font)
{
    static const auto tryGetValue = LibraryBody<bool (*)(VurdelDictionary*, GenericArgument, GenericArgument)>(TextsByFont(), "TryGetValue", 2);
    IndexedCollection_t* set = nullptr;
    if (!tryGetValue(TextsByFont(), GenericArgument{&font}, GenericArgument{&set}))
        return nullptr;
    return set;
}

int32_t FontCount()
{
    static const auto count = LibraryBody<int32_t (*)(VurdelDictionary*)>(TextsByFont(), "get_Count", 0);
    return count(TextsByFont());
}

// A fresh delegate on each call still matches at removal, because delegates compare by target and
// method, not by identity.
VurdelObject* RebuildHandler()
{
    static VurdelClass* fontAction = InflatedClass(vurdel_class_from_name(vurdel_get_corlib(), "System", "Action`1"), {vurdel::ClassOf<Font_t>()});
    return vurdel::NewDelegate(fontAction, nullptr, vurdel::tMethodOf<&FontRebuildTracker_RebuildTextsOfFont>);
}

void FontRebuildTracker_cctor()
{
    VURDEL_METHOD_FRAME(FontRebuildTracker_cctor);
    VurdelClass* dictionary = InflatedClass(vurdel_class_from_name(vurdel_get_corlib(), "System.Collections.Generic", "Dictionary`2"),
                                            {vurdel::ClassOf<Font_t>(), TextSetClass()});
    auto* map = static_cast<VurdelDictionary*>(vurdel::NewObject(dictionary));
    vurdel::Invoke(vurdel::FindMethod(dictionary, ".ctor", 0), map, nullptr);
    StaticStorageOf<FontRebuildTracker_t>().s_TextsByFont = map;
}
}

void FontRebuildTracker_Track(Text_t* text)
{
    VURDEL_METHOD_FRAME(FontRebuildTracker_Track);
    Font_t* font = Text_get_font(text);
    if (Object_op_Equality(font, nullptr))
        return;
    IndexedCollection_t* set = SetOf(font);
    if (set == nullptr)
    {
        // Tested before the new set goes in: zero means this is the first font, so a second font
        // adds no second handler.
        if (FontCount() == 0)
            Font_add_textureRebuilt(RebuildHandler());
        set = IndexedCollection_New(TextSetClass());
        static const auto add = LibraryBody<void (*)(VurdelDictionary*, GenericArgument, GenericArgument)>(TextsByFont(), "Add", 2);
        add(TextsByFont(), GenericArgument{&font}, GenericArgument{&set});
    }
    IndexedCollection_AppendIfAbsent(set, text);
}

void FontRebuildTracker_Untrack(Text_t* text)
{
    VURDEL_METHOD_FRAME(FontRebuildTracker_Untrack);
    Font_t* font = Text_get_font(text);
    if (Object_op_Equality(font, nullptr))
        return;
    IndexedCollection_t* set = SetOf(font);
    if (set == nullptr)
        return;
    IndexedCollection_RemoveItem(set, text);
    if (IndexedCollection_Count(set) != 0)
        return;
    // An emptied set goes with its key, so the count below covers only fonts that still have
    // texts. With fonts A and B tracked, losing A's last text keeps the handler, and losing B's
    // last text then removes it.
    static const auto remove = LibraryBody<bool (*)(VurdelDictionary*, GenericArgument)>(TextsByFont(), "Remove", 1);
    remove(TextsByFont(), GenericArgument{&font});
    if (FontCount() == 0)
        Font_remove_textureRebuilt(RebuildHandler());
}

void FontRebuildTracker_RebuildTextsOfFont(Font_t* font)
{
    VURDEL_METHOD_FRAME(FontRebuildTracker_RebuildTextsOfFont);
    IndexedCollection_t* set = SetOf(font);
    if (set == nullptr)
        return;
    // The count is read again each round, so the index stays in range if a text's handler changes
    // the set.
    for (int32_t i = 0; i < IndexedCollection_Count(set); ++i)
        Text_OnFontTextureRebuilt(static_cast<Text_t*>(IndexedCollection_ItemAt(set, i)));
}

VURDEL_CLASS(FontRebuildTracker_t, "KestuEngine.UI.dll", "public static class KestuEngine.UI.FontRebuildTracker")
{
    VURDEL_STATIC_FIELD("private static readonly Dictionary<Font, IndexedCollection<Text>> s_TextsByFont", s_TextsByFont);
    VURDEL_METHOD("private static .cctor()", FontRebuildTracker_cctor);
    VURDEL_METHOD("public static void Track(Text t)", FontRebuildTracker_Track);
    VURDEL_METHOD("public static void Untrack(Text t)", FontRebuildTracker_Untrack);
    VURDEL_METHOD("public static void RebuildTextsOfFont(Font f)", FontRebuildTracker_RebuildTextsOfFont);
}
}
