#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/BuiltinResourceRows.h"
#include "Runtime/Serialize/SerializedFile/SerializedFileFormat.h"
#include "Tests/Support/CapturedLog.h"
#include "Runtime/Core/Logging/LoadedDataErrors.h"
#include "Tests/Support/DataFolder/DataFolderTest.h"
#include "Tests/Runtime/Misc/MiscTestClasses.h"

namespace
{
constexpr const char* kNotLoadable = " could not be loaded from the resource file!";

// A built-in resource file with the three "Arial.ttf" objects and the soft
// texture, remapped the way the engine's start-up does.
class BuiltinResources : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        SerializedFileWriter writer;
        writer.AddObject(10001, *Make<MiscTexture2D>());
        writer.AddObject(10100, *Make<MiscMaterial>());
        writer.AddObject(10102, *Make<MiscFont>());
        writer.AddObject(10103, *Make<Texture2D>());
        writer.AddObject(17, *Make<MiscShader>());
        GetPersistentManager().SetPathRemap(kBuiltinResourcesPathName, Write("kestu default resources", writer).c_str());
    }
    void TearDown() override
    {
        resources.DestroyAllResources();
        DataFolderTest::TearDown();
    }

    BuiltinResourceManager resources;
};

TEST_F(BuiltinResources, TheTableHoldsEveryRowOnceInItsOrder)
{
    resources.InitializeResources();
    EXPECT_EQ(resources.GetResourcePath(), "Library/kestu default resources");
    const BuiltinResourceTable& table = resources.GetTable();
    ASSERT_EQ(table.size(), kBuiltinResourceRowCount);
    std::set<InstanceID> ids;
    for (size_t i = 0; i < table.size(); ++i)
    {
        ids.insert(table[i].instanceID);
        if (i > 0)
        {
            EXPECT_TRUE(BuiltinResourceEntryComesBefore(table[i - 1], table[i])) << table[i].name;
        }
        EXPECT_EQ(GetPersistentManager().GetInstanceIDForPath(kBuiltinResourcesPathName, table[i].localID), table[i].instanceID);
    }
    EXPECT_EQ(ids.size(), kBuiltinResourceRowCount);
    EXPECT_EQ(ids.count(kInstanceIDNone), 0u);
}

TEST_F(BuiltinResources, OneNameGivesAnObjectPerClass)
{
    resources.InitializeResources();
    CapturedLog log;
    struct Case
    {
        const TypeRecord* type;
        int64_t localFileID;
    };
    const Case cases[] = {{&NativeType::Font, 10102}, {&NativeType::Material, 10100}, {&NativeType::Texture2D, 10103}};
    std::set<Object*> objects;
    for (const Case& c : cases)
    {
        Object* object = resources.GetResource(c.type, "Arial.ttf");
        ASSERT_NE(object, nullptr) << c.type->className;
        EXPECT_EQ(object->GetTypeRecord(), c.type);
        EXPECT_EQ(object->GetInstanceID(), GetPersistentManager().GetInstanceIDForPath(kBuiltinResourcesPathName, c.localFileID));
        EXPECT_EQ(object->GetHideFlags(), 0x3F);
        EXPECT_EQ(resources.GetResource(c.type, "Arial.ttf"), object) << "read once";
        objects.insert(object);
    }
    EXPECT_EQ(objects.size(), 3u);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(BuiltinResources, MissingRowsAndUnreadableObjectsReportAndGiveNull)
{
    resources.InitializeResources();
    struct Case
    {
        const TypeRecord* type;
        const char* name;
    };
    const Case cases[] = {
        {&NativeType::Object, "Arial.ttf"},  // no row has the base class
        {&NativeType::Texture2D, "Cube.fbx"}, // no such pair
        {&NativeType::Mesh, "Cube.fbx"},      // a row, but the file has no object there
        {&NativeType::Texture, "Soft.psd"},   // the row's class is exact
        {nullptr, "Soft.psd"},
    };
    for (const Case& c : cases)
    {
        CapturedLog log;
        ResetLoadedDataErrorCount();
        EXPECT_EQ(resources.GetResource(c.type, c.name), nullptr) << c.name;
        EXPECT_EQ(log.CountContaining(std::string("The resource ") + c.name + kNotLoadable), 1u) << c.name;
        // A resource the file does not give means a damaged data folder: the player ends with 1.
        EXPECT_EQ(GetLoadedDataErrorCount(), 1u) << c.name;
    }
}

TEST_F(BuiltinResources, BeforeInitialisationOnlyTheSoftTextureIsLookedFor)
{
    CapturedLog log;
    EXPECT_EQ(resources.GetResource(&NativeType::Shader, "Internal-ErrorShader.shader"), nullptr);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(resources.GetResource(&NativeType::Texture2D, "Soft.psd"), nullptr);
    EXPECT_EQ(log.CountContaining(std::string("The resource Soft.psd") + kNotLoadable), 1u);
    EXPECT_EQ(resources.GetResourceInstanceID(&NativeType::Shader, "Internal-ErrorShader.shader"), kInstanceIDNone);
    EXPECT_EQ(resources.GetResourceInstanceID(&NativeType::Texture2D, "Soft.psd"), kInstanceIDNone);
}

TEST_F(BuiltinResources, AfterDestroyAllResourcesEveryRowReports)
{
    resources.InitializeResources();
    Object* font = resources.GetResource(&NativeType::Font, "Arial.ttf");
    ASSERT_NE(font, nullptr);
    const InstanceID fontID = font->GetInstanceID();
    resources.DestroyAllResources();
    EXPECT_EQ(Object::IDToPointer(fontID), nullptr);
    EXPECT_EQ(resources.GetTable().size(), 0u);

    CapturedLog log;
    for (const BuiltinResourceRow& row : kBuiltinResourceRows)
        EXPECT_EQ(resources.GetResource(row.type, row.name), nullptr) << row.name;
    for (const BuiltinResourceRow& row : kBuiltinResourceRows)
        EXPECT_EQ(log.CountContaining(std::string("The resource ") + row.name + kNotLoadable) > 0, true) << row.name;
    EXPECT_EQ(log.Entries().size(), kBuiltinResourceRowCount);
}
} // namespace
