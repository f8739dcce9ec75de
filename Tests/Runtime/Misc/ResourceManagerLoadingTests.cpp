#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Tests/Support/DataFolder/DataFolderTest.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Tests/Runtime/Misc/MiscTestClasses.h"

namespace
{
class ResourceManagerLoading : public DataFolderTest
{
protected:
    void TearDown() override
    {
        if (manager != nullptr)
            Object::DestroyObjectImmediately(manager);
        DataFolderTest::TearDown();
    }

    ResourceManager& Manager()
    {
        if (manager == nullptr)
            manager = static_cast<ResourceManager*>(Object::CreateFromType(&NativeType::ResourceManager, kInstanceIDNone));
        return *manager;
    }
    void AddDependency(InstanceID asset, std::initializer_list<InstanceID> dependencies)
    {
        ResourceManager_Dependency& entry = Manager().GetDependentAssets().emplace_back();
        entry.m_Object = PPtr<Object>(asset);
        for (InstanceID id : dependencies)
            entry.m_Dependencies.push_back(PPtr<Object>(id));
        std::sort(Manager().GetDependentAssets().begin(), Manager().GetDependentAssets().end(),
                  [](const ResourceManager_Dependency& a, const ResourceManager_Dependency& b) {
                      return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
                  });
    }
    static InstanceID Stored(int64_t pathID) { return GetPersistentManager().GetInstanceIDForPath("resources.assets", pathID); }
    static std::vector<InstanceID> AwakenedIDs() { return AwakenedObjects(); }

    ResourceManager* manager = nullptr;
};

TEST_F(ResourceManagerLoading, PathLookupLowersOnlyAsciiCapitalsAndKeepsStoredOrder)
{
    ResourceManager& resources = Manager();
    resources.GetContainer().emplace(core::string("sounds/hit", kMemResource), PPtr<Object>(2));
    resources.GetContainer().emplace(core::string("sounds/hit", kMemResource), PPtr<Object>(4));
    resources.GetContainer().emplace(core::string("sounds/\xc3\xa9t\xc3\xa9", kMemResource), PPtr<Object>(6));

    struct Case
    {
        const char* path;
        std::vector<InstanceID> expected;
    };
    const Case cases[] = {
        {"sounds/hit", {2, 4}},
        {"Sounds/HIT", {2, 4}},
        {"sounds/\xc3\xa9t\xc3\xa9", {6}},
        {"SOUNDS/\xc3\xa9T\xc3\xa9", {6}},
        {"sounds/\xc3\x89t\xc3\x89", {}}, // capital e-acute is not lowered
        {"sounds\\hit", {}},
        {"sounds", {}},
        {"", {}},
    };
    for (const Case& c : cases)
    {
        std::vector<InstanceID> found;
        auto [first, last] = resources.GetPathRange(core::string(c.path));
        for (auto entry = first; entry != last; ++entry)
            found.push_back(entry->second.GetInstanceID());
        EXPECT_EQ(found, c.expected) << c.path;
    }
}

TEST_F(ResourceManagerLoading, ScriptsOfTheClosureLoadBeforeEverythingElse)
{
    // A depends on script S and texture T; T has its own element listing script U.
    SerializedFileWriter writer;
    writer.AddObject(1, *Make<MiscMaterial>());
    writer.AddObject(2, *Make<VurdelScript>());
    writer.AddObject(3, *Make<MiscTexture2D>());
    writer.AddObject(4, *Make<VurdelScript>());
    Write("resources.assets", writer);

    static InstanceID s_Scripts[2];
    static bool s_ScriptsLoadedFirst;
    const InstanceID idA = Stored(1), idS = Stored(2), idT = Stored(3), idU = Stored(4);
    s_Scripts[0] = idS;
    s_Scripts[1] = idU;
    s_ScriptsLoadedFirst = false;
    MiscTexture2D::s_OnAwake = [](MiscTexture2D&) {
        s_ScriptsLoadedFirst = Object::IDToPointer(s_Scripts[0]) != nullptr && Object::IDToPointer(s_Scripts[1]) != nullptr;
    };
    AddDependency(idA, {idS, idT});
    AddDependency(idT, {idU});
    Manager().PreloadDependencies(idA);
    MiscTexture2D::s_OnAwake = nullptr;
    EXPECT_EQ(AwakenedIDs(), (std::vector<InstanceID>{idT}));
    EXPECT_TRUE(s_ScriptsLoadedFirst) << "S and U load before T";
    EXPECT_NE(Object::IDToPointer(idS), nullptr);
    EXPECT_NE(Object::IDToPointer(idU), nullptr);
    EXPECT_EQ(Object::IDToPointer(idA), nullptr) << "the asset itself is the caller's";
}

TEST_F(ResourceManagerLoading, CyclesAreVisitedOncePerPass)
{
    SerializedFileWriter writer;
    writer.AddObject(1, *Make<MiscMaterial>());
    writer.AddObject(2, *Make<MiscMaterial>());
    Write("resources.assets", writer);

    const InstanceID idA = Stored(1), idB = Stored(2);
    AddDependency(idA, {idB});
    AddDependency(idB, {idA, idB});
    Manager().PreloadDependencies(idA);
    // Pass 1 loads nothing (no scripts); pass 2 loads B, then A through B's element.
    EXPECT_EQ(AwakenedIDs(), (std::vector<InstanceID>{idB, idA}));

    AwakenedObjects().clear();
    Manager().PreloadDependencies(idA);
    EXPECT_TRUE(AwakenedIDs().empty());
}

TEST_F(ResourceManagerLoading, MissingElementsAndUnloadableDependenciesAreSkipped)
{
    SerializedFileWriter writer;
    writer.AddObject(1, *Make<MiscMaterial>());
    writer.AddObject(3, *Make<MiscMaterial>());
    Write("resources.assets", writer);

    const InstanceID idA = Stored(1), missing = Stored(2), idC = Stored(3);
    Manager().PreloadDependencies(idA);
    EXPECT_TRUE(AwakenedIDs().empty());

    AddDependency(idA, {missing, kInstanceIDNone, idC});
    Manager().PreloadDependencies(idA);
    EXPECT_EQ(AwakenedIDs(), (std::vector<InstanceID>{idC}));
}
} // namespace
