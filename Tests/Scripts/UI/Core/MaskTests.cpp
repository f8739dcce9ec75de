/*
 * Checks which stencil values nested masks produce, and how the cached material variants carrying
 * them are shared, counted and released. Most tests build a chain with MakeChain, run a canvas
 * pass with RunPass and read back the materials the renderers were given, comparing their six
 * settings as text. Drawn materials change in a pass, so a test that alters a mask or graphic runs
 * another before reading again. The last test leaves the canvas aside and loads a mask from data
 * stored under a former field name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/Serialization/ScriptTransferTables.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Runtime/Serialize/TransferFunctions/AllTransferBackEnds.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Core/Mask.h"
#include "Scripts/UI/Core/MaskAwareGraphic.h"
#include "Scripts/UI/Core/StencilMaterialCache.h"
#include "Scripts/UI/Core/UIMaterialProperties.h"
#include "Tests/Scripts/UI/Core/MaskingTest.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"
#include "Tests/Support/ObjectModel/ContentShaderSupport.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;

namespace
{
// The mask as data stored it before its field took its current name.
struct OldMask_t : VurdelBehaviour_t
{
    bool m_ShowGraphic;
};

VurdelClass* OldMaskClass()
{
    static VurdelImage* image = [] {
        vurdel::ImageBuilder builder("Assembly - UIMaskDataTests.dll", "KestuEngine; KestuEngine.UI");
        auto c = builder.Class<OldMask_t>("public class Tests.OldMask : VurdelBehaviour");
        // This name goes into the stored type tree, so it has to stay the former one for the
        // loading test to mean anything.
        VURDEL_FIELD("[SerializeField] private bool m_ShowGraphic", m_ShowGraphic);
        return BuildTestImageOrAbort(builder, "the UI mask data test image");
    }();
    return vurdel_class_from_name(image, "Tests", "OldMask");
}

// Matched as a piece of the logged text: rewording the log message means changing this too.
constexpr const char* kDepthError = "nested deeper than 8 masks";

// A chain of masks, each the child of the one before, with an image under
// the innermost.
struct MaskChain
{
    // Outermost first; maskGraphics[i] and masks[i] sit on the same object.
    std::vector<MaskAwareGraphic_t*> maskGraphics;
    std::vector<Mask_t*> masks;
    GameObject* innermost = nullptr;
    MaskAwareGraphic_t* image = nullptr;
};

class Masks : public MaskingTest
{
protected:
    // Builds from the canvas down, each new object becoming the parent of the next. All graphics
    // get the same base material, so what sets their drawn materials apart is their place in the
    // chain. No pass is run here, which lets the caller change the masks first.
    MaskChain MakeChain(int depth, Material* material)
    {
        MaskChain chain;
        GameObject* parent = canvasObject;
        for (int i = 0; i < depth; ++i)
        {
            GameObject& maskObject = MakeUIObject(("mask " + std::to_string(i)).c_str(), parent);
            chain.maskGraphics.push_back(AddGraphic(maskObject, material));
            chain.masks.push_back(AddMask(maskObject));
            parent = &maskObject;
        }
        chain.innermost = parent;
        chain.image = AddGraphicObject("image", *parent, material);
        return chain;
    }

    static int32_t EntryCount() { return StaticStorageOf<StencilMaterialCache_t>().s_Entries->size; }
};

// A variant that writes the stencil clips by alpha, so the mask's graphic
// marks only where it shows; the shader sees the switch and the keyword.
void ExpectAlphaClipFollowsTheSettings(Material* variant)
{
    const StencilSettings s = SettingsOf(variant);
    // A write mask of 0 changes no stencil bit, whatever the operation, so the image variants,
    // such as {1, 0, 3, 1, 0, 15}, must not clip. The colour mask plays no part: a hidden mask
    // still writes the stencil and still clips.
    const bool clips = s.operation != kStencilKeep && s.writeMask > 0;
    EXPECT_EQ(variant->GetFloat(FastPropertyName::FromName(kAlphaClipProperty)), clips ? 1.0f : 0.0f) << ToString(s);
    EXPECT_EQ(variant->GetShaderKeywords().find(kAlphaClipKeyword) != core::string::npos, clips) << ToString(s);
}

// What the innermost mask writes, the pop material it restores with, and
// what the image under the chain tests.
TEST_F(Masks, MasksWriteOneBitPerLevelAndTheGraphicsBelowTestForAllOfThem)
{
    struct Case
    {
        const char* name;
        int depth;
        bool drawMaskGraphic;
        StencilSettings write, pop, image;
    };
    // The numbers are ref, operation, comparison, read mask, write mask and colour mask. With
    // three masks the innermost writes 7 (bits 1, 2 and 4) under read mask 3, the bits of the two
    // masks above it. Its pop material has ref 3 under write mask 7, which takes bit 4 away again.
    // The image reads all three bits with 7 and writes none.
    const Case cases[] = {
        {"one mask", 1, true, {1, 2, 8, 255, 255, 15}, {1, 1, 8, 255, 255, 0}, {1, 0, 3, 1, 0, 15}},
        {"two nested masks", 2, true, {3, 2, 3, 1, 3, 15}, {1, 2, 3, 1, 3, 0}, {3, 0, 3, 3, 0, 15}},
        {"one hidden mask", 1, false, {1, 2, 8, 255, 255, 0}, {1, 1, 8, 255, 255, 0}, {1, 0, 3, 1, 0, 15}},
        {"three nested masks", 3, true, {7, 2, 3, 3, 7, 15}, {3, 2, 3, 3, 7, 0}, {7, 0, 3, 7, 0, 15}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Material* base = StencilMaterial();
        MaskChain chain = MakeChain(c.depth, base);
        Mask_set_drawMaskGraphic(chain.masks.back(), c.drawMaskGraphic);
        RunPass();
        Material* write = DrawnMaterial(chain.maskGraphics.back());
        Material* pop = PopMaterial(chain.maskGraphics.back());
        Material* image = DrawnMaterial(chain.image);
        ASSERT_NE(write, nullptr);
        ASSERT_NE(pop, nullptr);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(ToString(SettingsOf(write)), ToString(c.write));
        EXPECT_EQ(ToString(SettingsOf(pop)), ToString(c.pop));
        EXPECT_EQ(ToString(SettingsOf(image)), ToString(c.image));
        for (Material* variant : {write, pop, image})
        {
            EXPECT_NE(variant, base);
            ExpectAlphaClipFollowsTheSettings(variant);
        }
        EXPECT_TRUE(RendererOf(chain.maskGraphics.back()).GetHasPopInstruction());
        EXPECT_EQ(RendererOf(chain.maskGraphics.back()).GetPopMaterialCount(), 1);
        // The whole chain is disabled, not just the innermost mask: one left on above the image
        // would still add a level and keep it off its base material.
        for (Mask_t* mask : chain.masks)
            Behaviour_set_enabled(mask, false);
        RunPass();
        EXPECT_EQ(DrawnMaterial(chain.image), base) << "the masks are gone";
        EXPECT_EQ(RendererOf(chain.maskGraphics.back()).GetPopMaterialCount(), 0);
    }
}

TEST_F(Masks, ImagesSharingABaseMaterialUnderOneMaskShareOneVariantUntilBothLetGo)
{
    Material* base = StencilMaterial();
    MaskChain chain = MakeChain(1, base);
    // Same base and same level as the first image, so both ask for the same stencil values and one
    // cache entry is held twice.
    MaskAwareGraphic_t* second = AddGraphicObject("second image", *chain.innermost, base);
    RunPass();
    Material* shared = DrawnMaterial(chain.image);
    ASSERT_NE(shared, base);
    EXPECT_EQ(DrawnMaterial(second), shared);
    StencilCacheEntry_t* entry = StencilMaterialCache_EntryOf(Wrapper(shared));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->count, 2);
    const int32_t entries = EntryCount();

    Behaviour_set_enabled(chain.image, false);
    EXPECT_EQ(entry->count, 1);
    // The id is taken while the variant is alive: after RunFrame the pointer can no longer be
    // used, and the id lookup shows that the object is gone.
    const InstanceID variantID = shared->GetInstanceID();
    Behaviour_set_enabled(second, false);
    EXPECT_EQ(StencilMaterialCache_EntryOf(Wrapper(shared)), nullptr);
    EXPECT_EQ(EntryCount(), entries - 1);
    RunFrame();
    EXPECT_EQ(Object::IDToPointer(variantID), nullptr) << "destroyed at the end of the frame";
}

// Past eight levels a mask logs and does not mask, and the graphics below
// count only the masks that do: every value fits the stencil's 8 bits.
TEST_F(Masks, NineNestedMasksKeepEveryStencilValueWithinEightBits)
{
    Material* base = StencilMaterial();
    MaskChain chain = MakeChain(9, base);
    RunPass();
    EXPECT_EQ(log.CountContaining(kDepthError), 1u);
    for (size_t level = 0; level < 8; ++level)
    {
        SCOPED_TRACE("mask " + std::to_string(level));
        for (Material* variant : {DrawnMaterial(chain.maskGraphics[level]), PopMaterial(chain.maskGraphics[level])})
        {
            ASSERT_NE(variant, nullptr);
            const StencilSettings s = SettingsOf(variant);
            for (int value : {s.ref, s.readMask, s.writeMask})
            {
                EXPECT_GE(value, 0) << ToString(s);
                EXPECT_LE(value, 255) << ToString(s);
            }
        }
    }
    // The eighth mask has ref 2^8 - 1 = 255 and reads the 127 of the seven above it. A ninth level
    // would need 511, which does not fit.
    EXPECT_EQ(ToString(SettingsOf(DrawnMaterial(chain.maskGraphics[7]))), ToString({255, 2, 3, 127, 255, 15}));
    EXPECT_EQ(DrawnMaterial(chain.maskGraphics[8]), base) << "the ninth mask does not mask";
    EXPECT_EQ(RendererOf(chain.maskGraphics[8]).GetPopMaterialCount(), 0);
    EXPECT_EQ(ToString(SettingsOf(DrawnMaterial(chain.image))), ToString({255, 0, 3, 255, 0, 15}));

    // Nothing about the mask has changed; marking the material dirty makes the next pass compute
    // it again, and so log again.
    Graphic_MarkMaterialDirty(chain.maskGraphics[8]);
    RunPass();
    EXPECT_EQ(log.CountContaining(kDepthError), 2u) << "one error per material computation";
}

// Only the objects holding a live mask with a live graphic count: plain
// objects, a mask without a graphic and a disabled mask add no level.
TEST_F(Masks, OnlyLiveMasksWithGraphicsAddALevel)
{
    // From the top, the path to the image is a live mask, a plain object, a mask without graphic,
    // a disabled mask, a live mask and a plain object. Two count, so the image expects ref 2^2 - 1
    // = 3.
    Material* base = StencilMaterial();
    MaskChain chain = MakeChain(1, base);
    GameObject& plain = MakeUIObject("plain", chain.innermost);
    GameObject& bare = MakeUIObject("mask without graphic", &plain);
    AddMask(bare);
    GameObject& off = MakeUIObject("disabled mask", &bare);
    AddGraphic(off, base);
    Behaviour_set_enabled(AddMask(off), false);
    GameObject& inner = MakeUIObject("inner mask", &off);
    AddGraphic(inner, base);
    AddMask(inner);
    GameObject& between = MakeUIObject("between", &inner);
    MaskAwareGraphic_t* image = AddGraphicObject("deep image", between, base);
    RunPass();
    EXPECT_EQ(image->m_StencilLevel, 2);
    EXPECT_EQ(ToString(SettingsOf(DrawnMaterial(image))), ToString({3, 0, 3, 3, 0, 15}));
}

// A canvas sorting on its own is where counting stops: masks above it do
// not mask what it draws, a mask on its own object does.
TEST_F(Masks, MasksAboveAnOverrideSortingCanvasAreNotCounted)
{
    for (bool maskOnSortedCanvas : {false, true})
    {
        SCOPED_TRACE(maskOnSortedCanvas ? "a mask on the sorted canvas" : "no mask on the sorted canvas");
        Material* base = StencilMaterial();
        // One live mask stands above the sorted canvas in both rounds, so counting past that
        // canvas would give the image level 1 instead of 0, or 2 instead of 1.
        MaskChain outer = MakeChain(1, base);
        GameObject& sorted = MakeUIObject("sorted", outer.innermost);
        auto* nested = static_cast<::UI::Canvas*>(AddComponent(sorted, ::UI::Canvas::GetTypeRecordStatic()));
        nested->SetOverrideSorting(true);
        if (maskOnSortedCanvas)
        {
            AddGraphic(sorted, base);
            AddMask(sorted);
        }
        MaskAwareGraphic_t* image = AddGraphicObject("inside", sorted, base);
        RunPass();
        EXPECT_EQ(image->m_StencilLevel, maskOnSortedCanvas ? 1 : 0);
        if (maskOnSortedCanvas)
            EXPECT_EQ(ToString(SettingsOf(DrawnMaterial(image))), ToString({1, 0, 3, 1, 0, 15}));
        else
            EXPECT_EQ(DrawnMaterial(image), base);
        EXPECT_EQ(outer.image->m_StencilLevel, 1) << "beside the sorted canvas the outer mask still counts";
    }
}

// A graphic out of masking, or carrying its own live mask, renders with
// what it is given.
TEST_F(Masks, AGraphicNotMaskAwareOrHoldingItsOwnMaskKeepsItsBaseMaterial)
{
    Material* base = StencilMaterial();
    MaskChain chain = MakeChain(2, base);
    MaskAwareGraphic_set_maskAware(chain.image, false);
    RunPass();
    EXPECT_EQ(DrawnMaterial(chain.image), base);
    EXPECT_EQ(chain.image->m_StencilLevel, 0);
    // Asked directly, without a pass. The level below counts the mask above this graphic but not
    // its own, hence 1 although it is second in the chain.
    EXPECT_EQ(MaskAwareGraphic_AdjustRenderMaterial(chain.maskGraphics[1], Wrapper(base)), Wrapper(base)) << "its own mask writes the stencil";
    EXPECT_EQ(chain.maskGraphics[1]->m_StencilLevel, 1);

    MaskAwareGraphic_set_maskAware(chain.image, true);
    RunPass();
    EXPECT_EQ(ToString(SettingsOf(DrawnMaterial(chain.image))), ToString({3, 0, 3, 3, 0, 15}));
}

TEST_F(Masks, HidingTheMaskGraphicSwitchesToAVariantWritingNoColour)
{
    Material* base = StencilMaterial();
    MaskChain chain = MakeChain(1, base);
    RunPass();
    Material* visible = DrawnMaterial(chain.maskGraphics[0]);
    Mask_set_drawMaskGraphic(chain.masks[0], false);
    // The setter has to mark the graphic, or the next pass would leave the old variant in place.
    EXPECT_TRUE(chain.maskGraphics[0]->m_NeedsMaterial);
    RunPass();
    Material* hidden = DrawnMaterial(chain.maskGraphics[0]);
    EXPECT_NE(hidden, visible);
    EXPECT_EQ(SettingsOf(hidden).colorMask, 0);
    // The released variant can still be read because no frame has ended since it was let go.
    EXPECT_EQ(SettingsOf(visible).colorMask, 15);
    EXPECT_EQ(StencilMaterialCache_EntryOf(Wrapper(visible)), nullptr) << "its only holder let it go";
}

TEST_F(Masks, TheCacheGivesTheBaseBackWhenNoVariantIsNeededOrPossible)
{
    Material* base = StencilMaterial();
    const int32_t entries = EntryCount();
    // Keep, always and full colour with ref 0 ask for nothing that needs the stencil, so no
    // variant is made.
    EXPECT_EQ(StencilMaterialCache_Acquire(Wrapper(base), 0, kStencilKeep, kStencilAlways, kColorWriteAll, 255, 255), Wrapper(base));
    EXPECT_EQ(StencilMaterialCache_Acquire(nullptr, 1, kStencilReplace, kStencilAlways, kColorWriteAll, 255, 255), nullptr);
    EXPECT_EQ(EntryCount(), entries);

    std::string error;
    Shader* plain = ReadContentShader(KESTU_SOURCE_DIR, "Sprites-Default.json", error);
    ASSERT_NE(plain, nullptr) << error;
    Material* without = Material::CreateMaterial(plain, 0);
    // This shader lacks the stencil reference property, so a variant could not carry the value;
    // the cache warns and hands back what it was given.
    EXPECT_EQ(StencilMaterialCache_Acquire(Wrapper(without), 1, kStencilReplace, kStencilAlways, kColorWriteAll, 255, 255), Wrapper(without));
    EXPECT_EQ(log.CountContaining(kStencilRefProperty), 1u) << "the warning names the missing property";
    EXPECT_EQ(EntryCount(), entries);
    StencilMaterialCache_Release(Wrapper(without));  // not held: nothing happens
    EXPECT_EQ(EntryCount(), entries);
    // Neither object was given to Keep here, so the test destroys both, the material before the
    // shader it was made from.
    Object::DestroyObjectImmediately(without);
    Object::DestroyObjectImmediately(plain);
}

// Data written when the field was still "m_ShowGraphic", read by its stored
// tree into the mask as it is now.
TEST_F(Masks, AMaskStoredUnderTheFormerFieldNameLoadsItsDrawMaskGraphic)
{
    BuildScriptTransferTables();
    for (bool stored : {false, true})
    {
        SCOPED_TRACE(stored);
        auto* old = static_cast<OldMask_t*>(vurdel::NewObject(OldMaskClass()));
        old->m_ShowGraphic = stored;
        TypeTree tree;
        {
            // The tree and the bytes below come from the same class and object, so the tree
            // describes the bytes under the former field name.
            TypeTreeBuildTransfer build(tree, 0);
            build.BeginField("Base", "OldMask", nullptr, kMetaFlagNone);
            TransferScriptFields(build, old, OldMaskClass(), nullptr);
            build.EndField();
        }
        const std::vector<uint8_t> bytes =
            WriteStreamThrough([&](StreamWriteTransfer& writer) { TransferScriptFields(writer, old, OldMaskClass(), nullptr); });

        auto* mask = static_cast<Mask_t*>(vurdel::NewObject(vurdel::ClassOf<Mask_t>()));
        vurdel::Invoke(vurdel::FindMethod(vurdel::ClassOf<Mask_t>(), ".ctor", 0), mask, nullptr);
        // Starts at the opposite value, so a field the reader skipped would fail the check in both
        // rounds.
        mask->m_DrawMaskGraphic = !stored;
        ReadByTypeTreeThrough(tree, bytes, [&](TypeTreeReadTransfer& reader) {
            // The stored root is typed "OldMask" while "Mask" is asked for here, hence the flag
            // that accepts any stored type.
            reader.BeginField("Base", "Mask", nullptr, kTypeTreeReadAnyStoredType);
            TransferScriptFields(reader, mask, vurdel::ClassOf<Mask_t>(), nullptr);
            reader.EndField();
        });
        EXPECT_EQ(Mask_get_drawMaskGraphic(mask), stored);
    }
}
}
