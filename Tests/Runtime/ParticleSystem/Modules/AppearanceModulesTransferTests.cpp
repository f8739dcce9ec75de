/*
 * Checks how the appearance modules are stored, corrected when read, described in a type tree and
 * exposed as animatable properties. Writing keeps the values as they were set, and reading brings
 * them into range, so the tests set bad values on the writing side and inspect the object that was
 * read. Property writes through the binding table skip that correction. Field order in the stream
 * and property order in the table are separate contracts, and both are pinned here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/ParticleSystem/Bindings/ParticlePropertyBindings.h"
#include "Runtime/ParticleSystem/ParticleSystemTransfer.h"
#include "Tests/Runtime/ParticleSystem/ParticleModuleHolders.h"
#include "Tests/Runtime/ParticleSystem/ParticleTransferTestSupport.h"

namespace appearance_transfer_tests
{
using particle_transfer_test::ForEveryReader;
using particle_transfer_test::ModulesHolder;
using particle_transfer_test::OneModule;

// Copies two floats as they lie in memory, to compare with the tail of a written stream.
std::vector<uint8_t> FloatBytes(float a, float b)
{
    std::vector<uint8_t> bytes(8);
    std::memcpy(bytes.data(), &a, 4);
    std::memcpy(bytes.data() + 4, &b, 4);
    return bytes;
}

TEST(AppearanceModulesTransfer, ReadSpeedRangesKeepTheirGap)
{
    struct Case
    {
        const char* module;
        Vector2f stored;
        Vector2f read;
    };
    // When the range is empty or reversed, one end is moved to leave a gap of 0.001. Colour and
    // size keep y and lower x, so (3, 1) becomes (0.999, 1). Rotation keeps x and raises y, so (3,
    // 1) becomes (3, 3.001). A range that is already in order passes unchanged.
    const Case cases[] = {
        {"colour", {2.0f, 2.0f}, {1.999f, 2.0f}},   {"colour", {3.0f, 1.0f}, {0.999f, 1.0f}}, {"colour", {0.0f, 5.0f}, {0.0f, 5.0f}},
        {"size", {5.0f, 5.0f}, {4.999f, 5.0f}},     {"size", {0.0f, 5.0f}, {0.0f, 5.0f}},     {"rotation", {5.0f, 5.0f}, {5.0f, 5.001f}},
        {"rotation", {3.0f, 1.0f}, {3.0f, 3.001f}}, {"rotation", {0.0f, 5.0f}, {0.0f, 5.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.module) + " " + std::to_string(c.stored.x) + ", " + std::to_string(c.stored.y));
        ModulesHolder written;
        // The order colour, size, rotation has to match the index worked out below and the array
        // of results.
        Vector2f* ranges[3] = {&written.modules.colorBySpeed.range, &written.modules.sizeBySpeed.range, &written.modules.rotationBySpeed.range};
        // The first letter of the module name picks the range: c gives 0, s gives 1, and the rest
        // give 2.
        const int which = c.module[0] == 'c' ? 0 : c.module[0] == 's' ? 1 : 2;
        *ranges[which] = c.stored;
        // Each module is written before its check runs: the bytes hold the range as set.
        const std::vector<uint8_t> bytes = Write(written);
        ModulesHolder read;
        ReadWith<StreamReadTransfer>(bytes, read);
        const Vector2f got[3] = {read.modules.colorBySpeed.range, read.modules.sizeBySpeed.range, read.modules.rotationBySpeed.range};
        EXPECT_FLOAT_EQ(got[which].x, c.read.x);
        EXPECT_FLOAT_EQ(got[which].y, c.read.y);
    }
}

TEST(AppearanceModulesTransfer, StreamsEndWithTheRangesAndSwitchesInTheirOrder)
{
    OneModule<ColorBySpeedModule> color;
    color.module.enabled = true;
    color.module.range = Vector2f(0.25f, 8.0f);
    const std::vector<uint8_t> colorBytes = Write(color);
    // The flag takes one byte and is padded to four.
    EXPECT_EQ(std::vector<uint8_t>(colorBytes.begin(), colorBytes.begin() + 4), (std::vector<uint8_t>{1, 0, 0, 0}));
    // In little-endian order 0.25 is 00 00 80 3E and 8.0 is 00 00 00 41, so x is stored before y.
    EXPECT_EQ(std::vector<uint8_t>(colorBytes.end() - 8, colorBytes.end()), (std::vector<uint8_t>{0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x00, 0x41}));

    OneModule<SizeBySpeedModule> size;
    size.module.separateAxes = true;
    size.module.range = Vector2f(0.25f, 8.0f);
    const std::vector<uint8_t> sizeBytes = Write(size);
    std::vector<uint8_t> sizeTail = FloatBytes(0.25f, 8.0f);
    // The size module stores its range first and then the axes switch with its padding, which
    // makes a tail of 8 + 4 bytes.
    sizeTail.insert(sizeTail.end(), {1, 0, 0, 0});
    EXPECT_EQ(std::vector<uint8_t>(sizeBytes.end() - 12, sizeBytes.end()), sizeTail);

    OneModule<RotationBySpeedModule> rotation;
    rotation.module.separateAxes = true;
    rotation.module.range = Vector2f(0.25f, 8.0f);
    const std::vector<uint8_t> rotationBytes = Write(rotation);
    // The rotation module has these the other way round: the switch comes first and the range ends
    // the stream. Sharing one order between the two modules would break stored data.
    std::vector<uint8_t> rotationTail = {1, 0, 0, 0};
    const std::vector<uint8_t> range = FloatBytes(0.25f, 8.0f);
    rotationTail.insert(rotationTail.end(), range.begin(), range.end());
    EXPECT_EQ(std::vector<uint8_t>(rotationBytes.end() - 12, rotationBytes.end()), rotationTail);

    OneModule<CustomDataModule> custom;
    // With the module left disabled, the stream starts with a zero flag, then mode 2 and component
    // count 3, in four bytes apiece.
    custom.module.mode[0] = 2;
    custom.module.vectorComponentCount[0] = 3;
    const std::vector<uint8_t> customBytes = Write(custom);
    EXPECT_EQ(std::vector<uint8_t>(customBytes.begin(), customBytes.begin() + 12), (std::vector<uint8_t>{0, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}));
}

TEST(AppearanceModulesTransfer, TheTreeNamesTheFieldsAndFlagsTheRanges)
{
    OneModule<CustomDataModule> custom;
    TypeTree tree;
    BuildTypeTree(tree, custom, "Holder");
    std::vector<std::string> names;
    // Walks the direct children of the root, in the order in which the module transfers them.
    for (TypeTreeCursor child = tree.Root().FirstChild(); child.IsValid(); child = child.Next())
        names.push_back(child.Name());
    // One flag and then seven fields for each of the two sets: mode, component count, colour and
    // four vector curves, so 1 + 2 * 7 = 15 names.
    const std::vector<std::string> expected = {"enabled", "mode0", "vectorComponentCount0", "color0", "vector0_0", "vector0_1", "vector0_2",
                                               "vector0_3", "mode1", "vectorComponentCount1", "color1", "vector1_0", "vector1_1", "vector1_2",
                                               "vector1_3"};
    EXPECT_EQ(names, expected);

    OneModule<ColorBySpeedModule> color;
    TypeTree colorTree;
    BuildTypeTree(colorTree, color, "Holder");
    TypeTreeCursor range = colorTree.Root().FirstChild();
    // The loop also ends when the children run out, so a missing field fails the check below and
    // is not dereferenced.
    while (range.IsValid() && std::strcmp(range.Name(), "range") != 0)
        range = range.Next();
    ASSERT_TRUE(range.IsValid());
    EXPECT_STREQ(range.Type(), "Vector2f");
    // Tests this one bit alone; other flags on the node are free to change.
    EXPECT_NE(range.GetNode().m_MetaFlags & 0x200000u, 0u);

    OneModule<UVModule> uv;
    TypeTree uvTree;
    BuildTypeTree(uvTree, uv, "Holder");
    TypeTreeCursor sprites = uvTree.Root().FirstChild();
    while (sprites.IsValid() && std::strcmp(sprites.Name(), "sprites") != 0)
        sprites = sprites.Next();
    ASSERT_TRUE(sprites.IsValid());
    EXPECT_STREQ(sprites.Type(), "vector");
    const TypeTreeCursor array = sprites.FirstChild();
    EXPECT_STREQ(array.Name(), "Array");
    // The element type is the second child of the Array node, so the first child is stepped over.
    const TypeTreeCursor element = array.FirstChild().Next();
    EXPECT_STREQ(element.Type(), "SpriteData");
    EXPECT_STREQ(element.FirstChild().Name(), "sprite");
    EXPECT_STREQ(element.FirstChild().Type(), "PPtr<Object>");
}

TEST(AppearanceModulesTransfer, SheetAndCustomDataSettingsRoundTripAndAreMadeValid)
{
    ModulesHolder written;
    UVModule& uv = written.modules.uv;
    CustomDataModule& custom = written.modules.customData;
    uv.enabled = true;
    uv.mode = 1;
    // Past the upper limit, so it reads back as 4095.
    uv.tilesX = 5000;
    uv.tilesY = 3;
    // The row has to lie inside the sheet: with three rows the highest index is 2, so 9 becomes 2.
    // The limit follows tilesY, not a fixed number.
    uv.rowIndex = 9;
    // The cycle count loses its fraction, so 2.7 reads as 2.
    uv.cycles = 2.7f;
    // Kept just below one, so 2.0 reads as 0.9999.
    uv.frameOverTime.SetScalar(2.0f);
    uv.uvChannelMask = 5;
    // Three empty references: the number of entries has to survive even when they point at
    // nothing.
    uv.sprites.resize_initialized(3, kInstanceIDNone);
    // Component counts are held between 1 and 4, so 0 becomes 1 and 7 becomes 4.
    custom.vectorComponentCount[0] = 0;
    custom.vectorComponentCount[1] = 7;
    custom.mode[1] = 2;
    // Each module is written before its check runs: the bytes hold the values as set.
    const std::vector<uint8_t> bytes = Write(written);
    ModulesHolder read;
    ReadWith<StreamReadTransfer>(bytes, read);
    const UVModule& gotUV = read.modules.uv;
    EXPECT_TRUE(gotUV.enabled);
    EXPECT_EQ(gotUV.mode, 1);
    EXPECT_EQ(gotUV.tilesX, 4095);
    EXPECT_EQ(gotUV.tilesY, 3);
    EXPECT_EQ(gotUV.rowIndex, 2);
    EXPECT_EQ(gotUV.cycles, 2.0f);
    EXPECT_EQ(gotUV.frameOverTime.GetScalar(), 0.9999f);
    EXPECT_EQ(gotUV.uvChannelMask, 5);
    EXPECT_EQ(gotUV.sprites.size(), 3u);
    EXPECT_EQ(read.modules.customData.vectorComponentCount[0], 1);
    EXPECT_EQ(read.modules.customData.vectorComponentCount[1], 4);
    EXPECT_EQ(read.modules.customData.mode[1], 2);
}

TEST(AppearanceModulesTransfer, EveryReaderAgrees)
{
    ModulesHolder written;
    // The values set below all lie within the limits, so the comparison covers the readers
    // themselves and not the correction of bad input.
    written.modules.size.enabled = true;
    written.modules.size.separateAxes = true;
    written.modules.size.y.Reset(kMinMaxCurveConstant, 3.0f);
    written.modules.rotation.curve.Reset(kMinMaxCurveTwoConstants, 2.0f);
    written.modules.color.gradient.Reset(kMinMaxGradientTwoColors);
    written.modules.color.gradient.minColor = ColorRGBAf(0.5f, 0.25f, 0.0f, 1.0f);
    written.modules.colorBySpeed.range = Vector2f(1.0f, 4.0f);
    written.modules.uv.tilesX = 6;
    // The last index but one of the second set; mixing up the two indices would put the value in
    // another curve.
    written.modules.customData.vector[1][2].Reset(kMinMaxCurveConstant, 9.0f);
    ForEveryReader<ModulesHolder>(written, [](ModulesHolder& read, const char* how) {
        SCOPED_TRACE(how);
        EXPECT_TRUE(read.modules.size.separateAxes);
        EXPECT_EQ(read.modules.size.y.GetScalar(), 3.0f);
        EXPECT_EQ(read.modules.rotation.curve.GetState(), kMinMaxCurveTwoConstants);
        EXPECT_EQ(read.modules.color.gradient.minColor.g, 0.25f);
        EXPECT_EQ(read.modules.colorBySpeed.range, Vector2f(1.0f, 4.0f));
        EXPECT_EQ(read.modules.uv.tilesX, 6);
        EXPECT_EQ(read.modules.customData.vector[1][2].GetScalar(), 9.0f);
    });
}

TEST(AppearanceModulesProperties, WritesAreStoredUncheckedAndScalarsRebuildTheirForm)
{
    ParticlePropertyBindingTable table;
    ParticleMainSettings main;
    // Allocated from the particle memory label and freed with the same label at the end, after the
    // last use through the target.
    ParticleModuleSet* modules = KESTU_NEW(ParticleModuleSet, kMemParticles)();
    ParticleBindingTarget target{main, *modules};
    auto set = [&](const char* name, float value) {
        int32_t attribute = 0;
        // A failed ASSERT inside the lambda returns from the lambda, not from the test, so an
        // unknown name skips its write and the later checks still run.
        ASSERT_TRUE(table.BindAttribute(name, attribute)) << name;
        table.SetFloatValue(target, attribute, value);
    };
    set("UVModule.frameOverTime.scalar", 2.0f);
    // Reading a stream would have lowered this to 0.9999; a property write keeps 2.0.
    EXPECT_EQ(modules->uv.frameOverTime.GetScalar(), 2.0f);
    // The scalar is part of the form's coefficients, so a write to it has to rebuild the form, or
    // evaluation would go on using the old scale.
    EXPECT_TRUE(modules->uv.frameOverTime.IsReady());
    set("ColorBySpeedModule.range.x", 7.0f);
    // The range stays reversed, with x = 7 above the untouched y = 1, where a stream read would
    // have moved x to 0.999.
    EXPECT_EQ(modules->colorBySpeed.range, Vector2f(7.0f, 1.0f));
    set("CustomDataModule.vector1_3.minScalar", -4.0f);
    EXPECT_EQ(modules->customData.vector[1][3].GetMinScalar(), -4.0f);
    set("CustomDataModule.color1.maxColor.b", 0.5f);
    EXPECT_EQ(modules->customData.color[1].maxColor.b, 0.5f);
    set("RotationBySpeedModule.range.y", -1.0f);
    EXPECT_EQ(modules->rotationBySpeed.range.y, -1.0f);
    set("SizeModule.enabled", 1.0f);
    // Properties are written as floats, so a flag is switched on by 1.0.
    EXPECT_TRUE(modules->size.enabled);
    KESTU_DELETE(modules, kMemParticles);
}

TEST(AppearanceModulesProperties, EachModulePublishesItsPropertiesInOrder)
{
    // The position of a name in its list is the index the table has to report, so adding or moving
    // a property shifts the ones after it. Size lists its main curve before y and z, while
    // RotationBySpeed lists it after x and y.
    const struct
    {
        ParticleModuleBindingsId module;
        std::vector<const char*> names;
    } cases[] = {
        {ParticleModuleBindingsId::Size, {"SizeModule.enabled", "SizeModule.curve.scalar", "SizeModule.curve.minScalar", "SizeModule.y.scalar",
                                          "SizeModule.y.minScalar", "SizeModule.z.scalar", "SizeModule.z.minScalar"}},
        {ParticleModuleBindingsId::RotationBySpeed,
         {"RotationBySpeedModule.enabled", "RotationBySpeedModule.x.scalar", "RotationBySpeedModule.x.minScalar", "RotationBySpeedModule.y.scalar",
          "RotationBySpeedModule.y.minScalar", "RotationBySpeedModule.curve.scalar", "RotationBySpeedModule.curve.minScalar",
          "RotationBySpeedModule.range.x", "RotationBySpeedModule.range.y"}},
        {ParticleModuleBindingsId::ColorBySpeed,
         {"ColorBySpeedModule.enabled", "ColorBySpeedModule.gradient.minColor.r", "ColorBySpeedModule.gradient.minColor.g",
          "ColorBySpeedModule.gradient.minColor.b", "ColorBySpeedModule.gradient.minColor.a", "ColorBySpeedModule.gradient.maxColor.r",
          "ColorBySpeedModule.gradient.maxColor.g", "ColorBySpeedModule.gradient.maxColor.b", "ColorBySpeedModule.gradient.maxColor.a",
          "ColorBySpeedModule.range.x", "ColorBySpeedModule.range.y"}},
        {ParticleModuleBindingsId::UV, {"UVModule.enabled", "UVModule.frameOverTime.scalar", "UVModule.frameOverTime.minScalar",
                                        "UVModule.startFrame.scalar", "UVModule.startFrame.minScalar"}},
    };
    ParticlePropertyBindingTable table;
    for (const auto& c : cases)
        for (size_t i = 0; i < c.names.size(); ++i)
        {
            // The table is searched by the hash of the full dotted name, so a spelling change
            // makes the property impossible to find under its old name.
            const ParticleBindingEntry* entry = table.Find(ParticlePropertyHash(c.names[i]));
            ASSERT_NE(entry, nullptr) << c.names[i];
            EXPECT_EQ(entry->module, c.module) << c.names[i];
            EXPECT_EQ(entry->index, static_cast<int32_t>(i)) << c.names[i];
        }
    // The custom data module's 33: the enabled flag, eight curves' two scalars, two gradients' eight channels.
    int customData = 0;
    for (const ParticleBindingEntry& entry : table.GetEntries())
        customData += entry.module == ParticleModuleBindingsId::CustomData ? 1 : 0;
    EXPECT_EQ(customData, 33);
    const ParticleBindingEntry* last = table.Find(ParticlePropertyHash("CustomDataModule.color1.maxColor.a"));
    ASSERT_NE(last, nullptr);
    // Indices start at 0, so the last of 33 properties is 32.
    EXPECT_EQ(last->index, 32);
    // Index 0 is the flag and 1 and 2 are the scalars of vector0_0, so vector0_1 starts at 3. The
    // curves come before the colours here, unlike in the stream, where color0 precedes the
    // vectors.
    EXPECT_EQ(table.Find(ParticlePropertyHash("CustomDataModule.vector0_1.scalar"))->index, 3);
}
} // namespace appearance_transfer_tests
