/*
 * Runs the script methods for render textures, their descriptors, materials, blits and textures
 * through the runtime and compares what reaches the recording internal calls. Value arguments go
 * in as pointers to locals, references as the objects themselves. Descriptor tests also read the
 * struct directly, because its constructor and setters write into the local passed as self. In the
 * material tests each name lookup records a PropertyToID line of its own ahead of the call that
 * uses the identifier.
 */
#include <cstring>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/RenderTextures.h"
#include "Tests/Scripts/Engine/Assets/RecordedCalls.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

using namespace KestuEngine;

namespace
{
class RenderTextureScripts : public RecordedCallsTest
{
protected:
    static VurdelClass* RenderTextureClass() { return vurdel::ClassOf<RenderTexture_t>(); }
    // The script constructor runs in place on a zeroed local, so a nonzero field in the result was
    // written by the constructor. Tests start from this valid descriptor and change what they
    // need.
    static RenderTextureDescriptor_t Descriptor(int32_t width, int32_t height)
    {
        RenderTextureDescriptor_t descriptor{};
        InvokeMethod(vurdel::ClassOf<RenderTextureDescriptor_t>(), ".ctor", 2, &descriptor, {&width, &height});
        return descriptor;
    }
};

TEST_F(RenderTextureScripts, GetTemporaryBuildsTheDescriptorThePoolReceives)
{
    // The recorded depth is an index and not a bit count: 0 bits give 0, 8 and 16 give 1, 24 and
    // 32 give 2. The flags start at 0x82 from the constructor, gain 0x20 for created from script,
    // and gain 0x04 for sRGB unless readWrite is 1. So readWrite 0 or 2 ends at 0xA6 and readWrite
    // 1 at 0xA2.
    struct Case
    {
        std::vector<int32_t> arguments;  // width, height, depth bits, format[, readWrite, antiAliasing, memoryless]
        const char* request;
    } cases[] = {
        {{64, 32, 0, 7}, "GetTemporary 64 32 samples 1 depth 0 format 7 flags 0xA6 memoryless 0"},
        {{64, 32, 8, 7, 1, 1, 0}, "GetTemporary 64 32 samples 1 depth 1 format 7 flags 0xA2 memoryless 0"},
        {{64, 32, 16, 9, 0, 4, 0}, "GetTemporary 64 32 samples 4 depth 1 format 9 flags 0xA6 memoryless 0"},
        {{16, 16, 24, 0, 2, 8, 3}, "GetTemporary 16 16 samples 8 depth 2 format 0 flags 0xA6 memoryless 3"},
        // More than 16 bits is the 24-bit depth, the most a descriptor holds.
        {{16, 16, 32, 0, 1, 2, 0}, "GetTemporary 16 16 samples 2 depth 2 format 0 flags 0xA2 memoryless 0"},
    };
    for (Case& c : cases)
    {
        Recorded().clear();
        std::vector<void*> arguments;
        // Taken by reference because the runtime gets the addresses. A copy would leave each
        // pointer aimed at a loop variable that is gone by the time of the call.
        for (int32_t& value : c.arguments)
            arguments.push_back(&value);
        // The number of arguments selects the overload, here the form with four or the one with
        // seven parameters.
        InvokeMethod(RenderTextureClass(), "GetTemporary", static_cast<int32_t>(c.arguments.size()), nullptr, arguments);
        EXPECT_EQ(Recorded(), std::vector<std::string>{c.request}) << c.arguments.size() << " arguments, depth " << c.arguments[2];
    }
}

TEST_F(RenderTextureScripts, AnInvalidDescriptorIsRefusedBeforeThePoolHearsOfIt)
{
    // Each change breaks one field of a valid descriptor. Sample counts 1, 2, 4 and 8 pass in the
    // test above, so 3 fails for lying between them and 16 for lying beyond.
    struct Case
    {
        const char* what;
        void (*change)(RenderTextureDescriptor_t&);
    } cases[] = {
        {"width 0", [](RenderTextureDescriptor_t& d) { d.width = 0; }},
        {"height -1", [](RenderTextureDescriptor_t& d) { d.height = -1; }},
        {"volume depth 0", [](RenderTextureDescriptor_t& d) { d.volumeDepth = 0; }},
        {"3 samples", [](RenderTextureDescriptor_t& d) { d.msaaSamples = 3; }},
        {"16 samples", [](RenderTextureDescriptor_t& d) { d.msaaSamples = 16; }},
    };
    for (const Case& c : cases)
    {
        Recorded().clear();
        // Built anew for each case, so a field broken by the case before cannot cause the
        // exception.
        RenderTextureDescriptor_t descriptor = Descriptor(64, 64);
        c.change(descriptor);
        const CaughtScriptingException caught =
            CatchScriptingException([&] { InvokeMethod(RenderTextureClass(), "GetTemporary", 1, nullptr, {&descriptor}); });
        EXPECT_EQ(caught.className, "System.ArgumentException") << c.what;
        // An empty record shows that the check comes before the internal call, not after it.
        EXPECT_TRUE(Recorded().empty()) << c.what;
    }
    // The short forms validate too.
    int32_t width = 0, height = 32, depth = 0, format = 7, readWrite = 0, samples = 1, memoryless = 0;
    EXPECT_EQ(CatchScriptingException([&] { InvokeMethod(RenderTextureClass(), "GetTemporary", 4, nullptr, {&width, &height, &depth, &format}); }).className,
              "System.ArgumentException");
    // The width is valid again, so the 3 samples alone can raise the second exception.
    width = 32;
    samples = 3;
    EXPECT_EQ(CatchScriptingException([&] {
                  InvokeMethod(RenderTextureClass(), "GetTemporary", 7, nullptr, {&width, &height, &depth, &format, &readWrite, &samples, &memoryless});
              }).className,
              "System.ArgumentException");
    // Covers both short forms, as the record is not cleared between them.
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(RenderTextureScripts, TheDescriptorIsTheEnginesElevenWordsInOrder)
{
    int32_t width = 320, height = 200, format = 9, depthBits = 16;
    RenderTextureDescriptor_t descriptor{};
    InvokeMethod(vurdel::ClassOf<RenderTextureDescriptor_t>(), ".ctor", 4, &descriptor, {&width, &height, &format, &depthBits});
    // width, height, samples, volume depth, format, depth index, dimension,
    // shadow sampling, stereo use, flags (mips generated, flipped), memoryless.
    const int32_t expected[11] = {320, 200, 1, 1, 9, 1, 2, 2, 0, 0x82, 0};
    // Copies the first 44 bytes of the struct, so a field that is moved, added or resized among
    // them shifts a word and fails the comparison. The 16 depth bits passed in appear as index 1.
    int32_t words[11];
    std::memcpy(words, &descriptor, sizeof(words));
    EXPECT_EQ(std::vector<int32_t>(words, words + 11), std::vector<int32_t>(expected, expected + 11));

    RenderTextureDescriptor_t small = Descriptor(8, 4);
    EXPECT_EQ(small.colorFormat, 7);
    EXPECT_EQ(small._depthBufferBits, 0);
    // 0x82 lacks 0x04, so the plain constructor leaves sRGB off.
    EXPECT_EQ(small._flags, 0x82u);
}

TEST_F(RenderTextureScripts, DepthBitsRoundUpToTheFormatsTheDescriptorHolds)
{
    // The setter stores an index and the getter turns it back into bits, so the value read can
    // differ from the value set. 1 rounds up to 16, 17 rounds up to 24, 32 is held at 24, and a
    // negative value reads as 0.
    const struct
    {
        int32_t set;
        int32_t read;
    } cases[] = {{-8, 0}, {0, 0}, {1, 16}, {16, 16}, {17, 24}, {24, 24}, {32, 24}};
    VurdelClass* klass = vurdel::ClassOf<RenderTextureDescriptor_t>();
    for (auto c : cases)
    {
        RenderTextureDescriptor_t descriptor = Descriptor(4, 4);
        int32_t value = c.set;
        InvokeMethod(klass, "set_depthBufferBits", 1, &descriptor, {&value});
        VurdelObject* boxed = InvokeMethod(klass, "get_depthBufferBits", 0, &descriptor, {});
        EXPECT_EQ(vurdel::UnboxValue<int32_t>(boxed, vurdel::Corlib().int32), c.read) << c.set;
    }
}

TEST_F(RenderTextureScripts, TheFlagPropertiesSetAndClearOneBitEach)
{
    VurdelClass* klass = vurdel::ClassOf<RenderTextureDescriptor_t>();
    RenderTextureDescriptor_t descriptor = Descriptor(4, 4);
    bool on = true, off = false;
    InvokeMethod(klass, "set_sRGB", 1, &descriptor, {&on});
    EXPECT_EQ(descriptor._flags, 0x86u);
    InvokeMethod(klass, "set_createdFromScript", 1, &descriptor, {&on});
    EXPECT_EQ(descriptor._flags, 0xA6u);
    // Clearing removes just 0x04: 0xA6 becomes 0xA2, and the created-from-script bit and the
    // constructor's bits stay.
    InvokeMethod(klass, "set_sRGB", 1, &descriptor, {&off});
    EXPECT_EQ(descriptor._flags, 0xA2u);
}

class MaterialScripts : public RecordedCallsTest
{
protected:
    // Member initializers run before SetUp but after the base class is built, so Keep already has
    // its list of handles. TearDown frees them.
    VurdelObject* material = Keep(vurdel::NewObject(vurdel::ClassOf<Material_t>()));
    VurdelString* name = Keep(vurdel::NewString("_Intensity"));
};

TEST_F(MaterialScripts, APropertyNameAndItsIdentifierHaveOneEffect)
{
    VurdelClass* klass = vurdel::ClassOf<Material_t>();
    float value = 0.5f;
    // SetFloat has two forms with two parameters, so the count is not enough. The last arguments
    // choose the one whose parameter 0 is a String.
    InvokeMethod(klass, "SetFloat", 2, material, {name, &value}, 0, "String");
    ASSERT_EQ(Recorded().size(), 2u);
    const std::string byName = Recorded()[1];

    Recorded().clear();
    VurdelObject* boxedID = InvokeMethod(vurdel::ClassOf<Shader_t>(), "PropertyToID", 1, nullptr, {name});
    int32_t id = vurdel::UnboxValue<int32_t>(boxedID, vurdel::Corlib().int32);
    // The same call with the identifier must give the same SetFloatImpl line, with no second
    // lookup before it.
    InvokeMethod(klass, "SetFloat", 2, material, {&id, &value}, 0, "Int32");
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"PropertyToID _Intensity", byName}));
    EXPECT_EQ(byName, "SetFloatImpl " + std::to_string(id) + " 0.5");
}

TEST_F(MaterialScripts, EveryNamedFormConvertsTheNameFirst)
{
    VurdelClass* klass = vurdel::ClassOf<Material_t>();
    int32_t integer = 3;
    Vector4_t vector{1, 2, 3, 4};
    InvokeMethod(klass, "SetInt", 2, material, {name, &integer}, 0, "String");
    InvokeMethod(klass, "SetVector", 2, material, {name, &vector}, 0, "String");
    InvokeMethod(klass, "GetTexture", 1, material, {name}, 0, "String");
    InvokeMethod(klass, "get_mainTexture", 0, material, {});
    // Four calls with two lines each: even indices hold the name lookups and odd ones the calls
    // that use the identifier.
    ASSERT_EQ(Recorded().size(), 8u);
    // Cuts the identifier out of the line. For "SetIntImpl 17 3" the prefix is 11 characters and
    // the last space is at 13, so two characters, "17", are taken. The later lines must carry the
    // same identifier, as the name is the same.
    const std::string id = Recorded()[1].substr(std::string("SetIntImpl ").size(), Recorded()[1].rfind(' ') - std::string("SetIntImpl ").size());
    EXPECT_EQ(Recorded()[1], "SetIntImpl " + id + " 3");
    EXPECT_EQ(Recorded()[3], "SetVectorImpl " + id + " 1 2 3 4");
    EXPECT_EQ(Recorded()[5], "GetTextureImpl " + id);
    EXPECT_EQ(Recorded()[6], "PropertyToID _MainTex");
}

TEST_F(MaterialScripts, BlitPassesUnitScaleZeroOffsetAndSetsTheTarget)
{
    int32_t pass = 2;
    InvokeMethod(EngineClass("KestuEngine", "Graphics"), "Blit", 4, nullptr, {nullptr, nullptr, material, &pass});
    // This form takes no scale or offset, yet the request carries (1,1) and (0,0). The null source
    // and destination are passed on without an exception.
    EXPECT_EQ(Recorded(), std::vector<std::string>{"BlitMaterial pass 2 setRT 1 scale (1,1) offset (0,0)"});
}

TEST_F(MaterialScripts, ANewTextureAsksForThirtyTwoBitColourWithMipmapsInSRGB)
{
    VurdelObject* texture = vurdel::NewObject(vurdel::ClassOf<Texture2D_t>());
    int32_t width = 32, height = 32;
    InvokeMethod(vurdel::ClassOf<Texture2D_t>(), ".ctor", 2, texture, {&width, &height});
    // Only the size is given. The format, the mipmaps and the colour space in the request are
    // filled in by the constructor.
    EXPECT_EQ(Recorded(), std::vector<std::string>{"Texture2D.Internal_Create 32 32 format 4 mipmap 1 linear 0 native 0"});
}
}
