#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Animation/Bindings/GenericBinding.h"
#include "Runtime/Animation/Bindings/GenericPropertyBinding.h"
#include "Runtime/Camera/Scene/SceneLimits.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Core/Objects/IEnlighten.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/Graphics/Renderers/RendererAnimationBinding.h"
#include "Runtime/Graphics/Renderers/RendererMaterialAnimationBinding.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/Graphics/Renderers/RendererTestSupport.h"
#include "Tests/Support/Animation/RecordingAnimation.h"

namespace
{
// Hashes with zlib itself, so the expected attributes do not depend on the engine's own CRC code.
// The terminating zero is not part of the hash.
uint32_t ZlibCRC(const char* text) { return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(text), static_cast<uInt>(std::strlen(text)))); }

class RendererBindingTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        // The suite's start-up ran without an animation module: register anew.
        UnregisterRendererAnimationBindings();
        // The recorder has to be installed before the registration below, because the tests read
        // what that call stored in it.
        SetIAnimation(&animation);
        RegisterRendererAnimationBindings();
    }
    void TearDown() override
    {
        // Mirrors SetUp: the bindings are unregistered while the recorder is still the current
        // module, and only then is the module pointer cleared.
        UnregisterRendererAnimationBindings();
        SetIAnimation(nullptr);
        RendererTest::TearDown();
    }
    // SetIAnimation gets the address of this member, so the pointer must be cleared in TearDown
    // before the fixture is destroyed.
    RecordingAnimation animation;
};
} // namespace

TEST_F(RendererBindingTest, TheClassRegistersMaterialsMaterialPropertiesAndOneGenericPropertyAndUnregistersThem)
{
    // A fatal check, since the loop below indexes three entries.
    ASSERT_EQ(animation.registered.size(), 3u);
    // The kinds in the order of registration: 21 binds material references, 22 material properties
    // and 26 the generic property.
    const int32_t kinds[] = {21, 22, 26};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(animation.registered[i].type, &NativeType::Renderer);
        EXPECT_EQ(animation.registered[i].kind, kinds[i]);
        EXPECT_NE(animation.registered[i].binding, nullptr);
    }
    EXPECT_NE(dynamic_cast<RendererAnimationBinding*>(animation.registered[0].binding), nullptr);
    EXPECT_NE(dynamic_cast<RendererMaterialAnimationBinding*>(animation.registered[1].binding), nullptr);
    GenericPropertyBinding* binding = GetRendererGenericPropertyBinding();
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(animation.registered[2].binding, binding);
    EXPECT_EQ(binding->GetCount(), 1u);
    UnregisterRendererAnimationBindings();
    ASSERT_EQ(animation.unregistered.size(), 3u);
    // After unregistering, a lookup by type and kind finds nothing, and the generic binding's
    // accessor below returns null as well.
    for (int32_t kind : kinds)
        EXPECT_EQ(animation.Current(&NativeType::Renderer, kind), nullptr) << kind;
    EXPECT_EQ(GetRendererGenericPropertyBinding(), nullptr);
}

TEST_F(RendererBindingTest, ReceiveShadowsMatchesByItsCRCAndOnlyForValueCurves)
{
    GenericPropertyBinding& binding = *GetRendererGenericPropertyBinding();
    GenericBinding match;
    ASSERT_TRUE(binding.MatchAttribute("m_ReceiveShadows", false, match));
    EXPECT_EQ(match.attribute, ZlibCRC("m_ReceiveShadows"));
    GenericBinding reference;
    // The second argument asks for a reference curve. The name is the right one, yet the match
    // fails and the attribute keeps its initial 0.
    EXPECT_FALSE(binding.MatchAttribute("m_ReceiveShadows", true, reference));
    EXPECT_EQ(reference.attribute, 0u);
    EXPECT_FALSE(binding.MatchAttribute("m_CastShadows", false, reference));

    // 99 is a marker no valid result would give here: it shows that success stores index 0 and
    // that the failure further down stores nothing.
    uint32_t index = 99;
    EXPECT_EQ(binding.ResolveBoundValue(match, index), &NativeType::Bool);
    EXPECT_EQ(index, 0u);
    // The same matched binding, changed only in its curve type, no longer resolves.
    match.isPPtrCurve = 1;
    index = 99;
    EXPECT_EQ(binding.ResolveBoundValue(match, index), nullptr);
    EXPECT_EQ(index, 99u) << "nothing stored for a reference curve";
}

TEST_F(RendererBindingTest, WrittenValuesNearZeroSwitchReceiveShadowsOff)
{
    MeshRenderer& renderer = MakeMeshRenderer("animated", nullptr);
    GenericPropertyBinding& binding = *GetRendererGenericPropertyBinding();
    struct Case
    {
        float written;
        bool receives;
    };
    // The sign does not matter, only the distance from zero: 0.0005 and -0.0005 switch off, while
    // 0.0011 and -0.002 switch on. One renderer runs through all the cases, and each off case
    // after the first follows an on case, so a write that did nothing would show.
    for (const Case& c : {Case{0.0005f, false}, Case{1.0f, true}, Case{-0.002f, true}, Case{0.0f, false}, Case{0.0011f, true}, Case{-0.0005f, false}})
    {
        binding.WriteFloat(renderer, 0, c.written);
        EXPECT_EQ(renderer.GetReceiveShadows(), c.receives) << c.written;
        // A read gives the stored switch and not the written number: after 0.0011 it returns 1.
        EXPECT_EQ(binding.ReadFloat(renderer, 0), c.receives ? 1.0f : 0.0f) << c.written;
    }
    // The module interface names the property by its hash.
    const AnimationBoundProperty bound{&renderer, ZlibCRC("m_ReceiveShadows")};
    // WriteFloat above takes the property's index, while this call has to find the property from
    // the hash in the bound attribute.
    binding.SetFloatValue(bound, -0.002f);
    EXPECT_EQ(binding.GetFloatValue(bound), 1.0f);
}

namespace
{
// A material attribute keeps the name's hash in its low 28 bits. Bits 28 and 29 hold the component
// and bits 30 and 31 the kind, so the top four bits of the CRC are dropped.
uint32_t NameHash(const char* name) { return ZlibCRC(name) & 0x0FFFFFFFu; }

class RendererMaterialBindings : public RendererBindingTest
{
protected:
    // Runs before the base destructor, so the materials go while the renderers still exist. The
    // renderers were given instance IDs and not pointers.
    ~RendererMaterialBindings() override
    {
        for (Material* material : m_Materials)
            Object::DestroyObjectImmediately(material);
    }
    // Current returns null for a kind that is not registered, so both accessors may be used only
    // between SetUp and TearDown.
    const IAnimationBinding& References() const { return *animation.Current(&NativeType::Renderer, 21); }
    const IAnimationBinding& Properties() const { return *animation.Current(&NativeType::Renderer, 22); }
    Material& NewMaterial()
    {
        Material* material = Material::CreateEmpty();
        m_Materials.push_back(material);
        return *material;
    }
    // Makes one slot per list entry, in order. A null entry leaves its slot without a material,
    // and an empty list gives a renderer with no slots at all.
    MeshRenderer& RendererWith(std::initializer_list<Material*> materials)
    {
        MeshRenderer& renderer = MakeMeshRenderer("animated", nullptr);
        renderer.SetMaterialCount(static_cast<int32_t>(materials.size()));
        int32_t slot = 0;
        for (Material* material : materials)
            renderer.SetMaterial(slot++, material != nullptr ? material->GetInstanceID() : kInstanceIDNone);
        return renderer;
    }
    // The attribute the animation system keeps for the path on the renderer.
    uint32_t Bind(const char* path, Renderer& renderer)
    {
        uint32_t attribute = 0;
        // EXPECT is used because a fatal gtest assertion cannot stand in a function that returns a
        // value. After a failed path the remaining steps still run, with whatever attribute is
        // left.
        EXPECT_TRUE(Properties().GenerateBinding(path, 0, attribute)) << path;
        EXPECT_EQ(Properties().ResolveBoundValue(renderer, attribute, false), &NativeType::Float);
        return Properties().ResolveBoundAttribute(renderer, attribute);
    }

private:
    std::vector<Material*> m_Materials;
};
} // namespace

TEST_F(RendererMaterialBindings, MaterialPathsEncodeTheirNameHashComponentAndKind)
{
    struct Case
    {
        const char* path;
        bool binds;
        uint32_t expected;
    };
    // The letter picks both component and kind: r, g, b, a give a colour (kind 1), x, y, z, w a
    // vector (kind 0), and no suffix a float (kind 2). For "_Color.a" the top bits are 3 << 28 and
    // 1 << 30, so the highest hex digit is 7; for "_MainTex_ST.w" it is 3. "_EmissionColor"
    // without a letter counts as a float whatever its name says, and its digit is 8.
    const Case cases[] = {
        {"material._Color.a", true, NameHash("_Color") | (3u << 28) | (1u << 30)},
        {"material._Color.r", true, NameHash("_Color") | (1u << 30)},
        {"material._MainTex_ST.w", true, NameHash("_MainTex_ST") | (3u << 28)},
        {"material._MainTex_ST.y", true, NameHash("_MainTex_ST") | (1u << 28)},
        {"material._EmissionColor", true, NameHash("_EmissionColor") | (1u << 31)},
        {"material._Color.rg", false, 0},
        {"material._Color.q", false, 0},
        {"material._Color.", false, 0},
        {"material.", false, 0},
        {"material..x", false, 0},
        {"materials._Color.r", false, 0},
        {"_Color.r", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases)
    {
        uint32_t attribute = 0;
        EXPECT_EQ(Properties().GenerateBinding(c.path, 0, attribute), c.binds) << c.path;
        // The attribute is compared only for paths that bind; what a rejected path leaves in it is
        // not fixed by this test.
        if (c.binds)
            EXPECT_EQ(attribute, c.expected) << c.path;
    }
    uint32_t attribute = 0;
    EXPECT_FALSE(Properties().GenerateBinding("material._Color.a", 1, attribute)) << "reference curves never bind";
}

TEST_F(RendererMaterialBindings, BindingTradesTheHashForTheNamesIdAndKeepsTheKind)
{
    MeshRenderer& renderer = RendererWith({});
    const uint32_t bound = Bind("material._Tint.b", renderer);
    EXPECT_EQ(bound & 0x0FFFFFFFu, static_cast<uint32_t>(FastPropertyName::FromName("_Tint").index));
    // Component b is 2 and the colour kind is 1, which sits two bits higher as 4, so the top four
    // bits read 6 both before and after binding.
    EXPECT_EQ(bound >> 28, (2u | 4u));
    // A hash no registered name has gives all ones in the name bits.
    EXPECT_EQ(Properties().ResolveBoundAttribute(renderer, 0x80000000u | NameHash("never registered anywhere")), 0x8FFFFFFFu);
    // An attribute that resolves to a float for a value curve resolves to nothing for a reference
    // curve.
    EXPECT_EQ(Properties().ResolveBoundValue(renderer, bound, true), nullptr);
}

TEST_F(RendererMaterialBindings, ReadsComeFromTheRenderersSheetThenTheFirstMaterialThatHasTheProperty)
{
    // This material never gets a _Color, so the search must pass over it and stop at the next one,
    // whose red is 0.25. The third material's 0.9 would show a search that went too far.
    Material& plain = NewMaterial();
    Material& first = NewMaterial();
    first.SetVector(FastPropertyName::FromName("_Color"), Vector4f(0.25f, 0.5f, 0.75f, 1.0f));
    Material& second = NewMaterial();
    second.SetVector(FastPropertyName::FromName("_Color"), Vector4f(0.9f, 0.9f, 0.9f, 0.9f));
    MeshRenderer& renderer = RendererWith({&plain, &first, &second});
    const uint32_t red = Bind("material._Color.r", renderer);
    EXPECT_EQ(Properties().GetFloatValue({&renderer, red}), 0.25f);

    // A written value lives in the renderer's own sheet and wins over the materials.
    const uint32_t green = Bind("material._Color.y", renderer);
    Properties().SetFloatValue({&renderer, green}, 0.125f);
    ASSERT_NE(renderer.GetCustomProperties(), nullptr);
    EXPECT_EQ(Properties().GetFloatValue({&renderer, green}), 0.125f);
    EXPECT_EQ(first.GetVector(FastPropertyName::FromName("_Color")).y, 0.5f) << "the shared material is untouched";

    // Floats: a property no material has reads 0 until it is written.
    const uint32_t glossiness = Bind("material._Glossiness", renderer);
    EXPECT_EQ(Properties().GetFloatValue({&renderer, glossiness}), 0.0f);
    Properties().SetFloatValue({&renderer, glossiness}, 0.7f);
    EXPECT_EQ(Properties().GetFloatValue({&renderer, glossiness}), 0.7f);
    // The attribute of kind 3 names nothing: it reads 0 and writes nothing.
    EXPECT_EQ(Properties().GetFloatValue({&renderer, red | 0xC0000000u}), 0.0f);
}

TEST_F(RendererMaterialBindings, MaterialReferencePathsBindOnlyAsReferenceCurves)
{
    struct Case
    {
        const char* path;
        uint32_t flags;
        bool binds;
        uint32_t slot;
    };
    // The number in brackets becomes the attribute, so data[2] gives 2. A negative index, a
    // missing bracket or a misspelt path is refused, and so is a correct path when flags is 0, a
    // value curve.
    const Case cases[] = {
        {"m_Materials.Array.data[2]", 1, true, 2},
        {"m_Materials.Array.data[0]", 1, true, 0},
        {"m_Materials.Array.data[2]", 0, false, 0},
        {"m_Materials.Array.data[-1]", 1, false, 0},
        {"m_Materials.Array.data[2", 1, false, 0},
        {"m_Materials.Array.dat[2]", 1, false, 0},
        {"", 1, false, 0},
    };
    for (const Case& c : cases)
    {
        // Starts at a value no case expects, so that slot 0 passes only if it was really written.
        uint32_t attribute = 77;
        EXPECT_EQ(References().GenerateBinding(c.path, c.flags, attribute), c.binds) << c.path << " flags " << c.flags;
        if (c.binds)
            EXPECT_EQ(attribute, c.slot) << c.path;
    }
}

TEST_F(RendererMaterialBindings, MaterialReferencesOutsideTheRenderersSlotsReadZeroAndWriteNothing)
{
    Material& a = NewMaterial();
    Material& b = NewMaterial();
    Material& replacement = NewMaterial();
    MeshRenderer& renderer = RendererWith({&a, &b});
    EXPECT_EQ(References().ResolveBoundValue(renderer, 1, true), &NativeType::Material);
    // The attribute is the slot itself: 1 is the second of the two materials.
    EXPECT_EQ(References().GetReferenceValue({&renderer, 1}), b.GetInstanceID());
    References().SetReferenceValue({&renderer, 1}, replacement.GetInstanceID());
    EXPECT_EQ(renderer.GetMaterialInstanceID(1), replacement.GetInstanceID());

    // Slot 2 is one past the end. The write must neither add a slot nor touch the existing ones.
    References().SetReferenceValue({&renderer, 2}, replacement.GetInstanceID());
    EXPECT_EQ(renderer.GetMaterialCount(), 2);
    EXPECT_EQ(renderer.GetMaterialInstanceID(0), a.GetInstanceID());
    EXPECT_EQ(References().GetReferenceValue({&renderer, 2}), 0);
    // The largest attribute would be -1 as a signed slot, so the range check has to hold at both
    // ends.
    EXPECT_EQ(References().GetReferenceValue({&renderer, 0xFFFFFFFFu}), 0);
}

namespace
{
// The GI module as the renderer bindings see it: notes each emission it is told of.
class NotedEmission : public IEnlighten
{
public:
    bool SetRendererEmission(BaseRenderer* renderer, const float (&colour)[4]) override
    {
        // Copies the four floats, because the array belongs to the caller and the test looks at
        // them after the call has returned.
        told.push_back({renderer, Vector4f(colour[0], colour[1], colour[2], colour[3])});
        return true;
    }
    bool RequestRendererAlbedoUpdate(int32_t) override { return false; }
    void LoadSceneGIData(RuntimeScene*) override {}
    void LoadGIData(const core::string&) override {}
    void RequestAllAlbedoUpdates() override {}
    LightFalloffTable* GetLightFalloffTable() override { return nullptr; }

    std::vector<std::pair<BaseRenderer*, Vector4f>> told;
};

// An emission colour's curves write r, g and b in turn: the real-time GI
// hears of the whole colour once, at the last channel, and only for a
// renderer with a real-time lightmap.
TEST_F(RendererMaterialBindings, TheEmissionColoursLastChannelTellsTheRealtimeGI)
{
    struct Case
    {
        const char* name;
        const char* property;
        uint16_t lightmapIndexDynamic;
        bool told;
    } cases[] = {
        {"emission on a real-time lightmap", "_EmissionColor", 3, true},
        {"the last real-time lightmap index", "_EmissionColor", 0xFFFD, true},
        {"no real-time lightmap", "_EmissionColor", kLightmapIndexRealtimeOnly, false},
        {"another colour", "_Color", 3, false},
    };
    NotedEmission gi;
    IEnlighten* saved = GetIEnlighten();
    SetIEnlighten(&gi);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gi.told.clear();
        MeshRenderer& renderer = RendererWith({});
        // The index is set directly; no lightmap has to exist for the decision.
        renderer.m_LightmapIndexDynamic = c.lightmapIndexDynamic;
        const std::string path = std::string("material.") + c.property;
        const float channels[3] = {0.25f, 0.5f, 0.75f};
        const char* letters[3] = {".r", ".g", ".b"};
        for (int channel = 0; channel < 3; ++channel)
        {
            // Each channel is bound and written on its own, as separate curves would be. Only the
            // write of b, at channel 2, may reach the GI module.
            Properties().SetFloatValue({&renderer, Bind((path + letters[channel]).c_str(), renderer)}, channels[channel]);
            if (channel < 2)
                EXPECT_TRUE(gi.told.empty()) << "told before the last channel";
        }
        if (!c.told)
        {
            EXPECT_TRUE(gi.told.empty());
            continue;
        }
        ASSERT_EQ(gi.told.size(), 1u);
        EXPECT_EQ(gi.told[0].first, &renderer);
        const ShaderPropertySheet& sheet = *renderer.GetCustomProperties();
        // Colours are stored in the sheet as vectors, hence the kind. Comparing with the sheet
        // also covers alpha, which none of the three curves wrote.
        const Vector4f stored = sheet.GetVector(sheet.FindPropertyIndex(FastPropertyName::FromName(c.property), PropertyKind::Vector));
        EXPECT_EQ(gi.told[0].second, stored) << "the whole colour as the sheet holds it";
    }
    SetIEnlighten(saved);
}
}
