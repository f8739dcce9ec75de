#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Runtime/Scripting/Manager/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingFields.h"
#include "Runtime/Scripting/Serialization/ScriptFieldOperations.h"
#include "Tests/Runtime/Scripting/Serialization/ScriptFieldTestSupport.h"

namespace
{
class ScriptFieldFileTest : public ScriptFieldTest
{
protected:
    // A ScriptableObject of the class, its script asset referenced.
    VurdelBehaviour& MakeAsset(ScriptingClassPtr klass, VurdelScript& script)
    {
        VurdelBehaviour& asset = *Make<VurdelBehaviour>();
        asset.SetScript(script.GetInstanceID());
        return asset;
    }

    VurdelScript& MakeScriptAsset(ScriptingClassPtr klass)
    {
        VurdelScript* script = CreateVurdelScriptForClass(klass);
        m_Scripts.push_back(script->GetInstanceID());
        return *script;
    }

    void TearDown() override
    {
        for (InstanceID id : m_Scripts)
        {
            if (Object* object = Object::IDToPointer(id))
                Object::DestroyObjectImmediately(object);
        }
        ScriptFieldTest::TearDown();
    }

    InstanceID IDOf(const char* file, int64_t pathID) { return GetPersistentManager().GetInstanceIDForPath(file, pathID); }

    std::vector<InstanceID> m_Scripts;
};

TEST_F(ScriptFieldFileTest, ObjectReferencesOfScriptFieldsCrossToAnotherFile)
{
    ScriptingClassPtr targetClass = ScriptFieldTestClass("Target");
    ScriptingClassPtr holderClass = ScriptFieldTestClass("Holder");
    VurdelScript& targetScript = MakeScriptAsset(targetClass);
    VurdelScript& holderScript = MakeScriptAsset(holderClass);

    // scripts.assets: the two script assets. b.assets: the target.
    // a.assets: the holder, referring to the target in b.assets and to an
    // object of its own.
    SerializedFileWriter scripts;
    scripts.AddObject(1, targetScript);
    scripts.AddObject(2, holderScript);
    Write("scripts.assets", scripts);

    VurdelBehaviour& target = MakeAsset(targetClass, targetScript);
    FieldOf<int32_t>(target.GetInstance(), "value") = 42;
    SerializedFileWriter b;
    b.MapReference(targetScript.GetInstanceID(), b.AddExternalReference("scripts.assets"), 1);
    b.AddObject(7, target);
    Write("b.assets", b);

    VurdelBehaviour& holder = MakeAsset(holderClass, holderScript);
    VurdelBehaviour& local = MakeAsset(targetClass, targetScript);
    FieldOf<int32_t>(local.GetInstance(), "value") = 2;
    ReferenceFieldOf(holder.GetInstance(), "target") = target.GetInstance();
    ReferenceFieldOf(holder.GetInstance(), "local") = local.GetInstance();
    ScriptingArrayPtr targets = ScriptingArrayNew(targetClass, 2);
    ScriptingArraySetReference(targets, 0, local.GetInstance());
    ScriptingArraySetReference(targets, 1, target.GetInstance());
    ReferenceFieldOf(holder.GetInstance(), "targets") = reinterpret_cast<ScriptingObjectPtr>(targets);
    SerializedFileWriter a;
    const int32_t scriptsFile = a.AddExternalReference("scripts.assets");
    a.MapReference(targetScript.GetInstanceID(), scriptsFile, 1);
    a.MapReference(holderScript.GetInstanceID(), scriptsFile, 2);
    a.MapReference(target.GetInstanceID(), a.AddExternalReference("b.assets"), 7);
    // One stored type per script class.
    a.AddObject(1, holder, a.AddTypeOf(holder, static_cast<int16_t>(a.AddScriptReference(scriptsFile, 2))));
    a.AddObject(2, local, a.AddTypeOf(local, static_cast<int16_t>(a.AddScriptReference(scriptsFile, 1))));
    Write("a.assets", a);
    EXPECT_EQ(log.Entries().size(), 0u) << log.Entries()[0].message;

    // The script assets and the target's file first: a reference read while
    // loading never loads its object, it only finds it or makes one of a
    // file that is open.
    PersistentManager& manager = GetPersistentManager();
    manager.LoadFileCompletelyAndIntegrate("scripts.assets");
    GetScriptingManager().m_Scripts.push_back(IDOf("scripts.assets", 1));
    GetScriptingManager().m_Scripts.push_back(IDOf("scripts.assets", 2));
    manager.LoadFileCompletelyAndIntegrate("b.assets");
    VurdelBehaviour* loaded = PPtr<VurdelBehaviour>(IDOf("a.assets", 1)).Get();
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetInstance(), nullptr);
    VurdelBehaviour* loadedTarget = PPtr<VurdelBehaviour>(IDOf("b.assets", 7)).Get();
    VurdelBehaviour* loadedLocal = PPtr<VurdelBehaviour>(IDOf("a.assets", 2)).Get();
    ASSERT_NE(loadedTarget, nullptr);
    ASSERT_NE(loadedLocal, nullptr);
    EXPECT_NE(loadedTarget, &target);

    EXPECT_EQ(ReferenceFieldOf(loaded->GetInstance(), "target"), loadedTarget->GetInstance());
    EXPECT_EQ(FieldOf<int32_t>(loadedTarget->GetInstance(), "value"), 42);
    ScriptingArrayPtr read = reinterpret_cast<ScriptingArrayPtr>(ReferenceFieldOf(loaded->GetInstance(), "targets"));
    ASSERT_EQ(ScriptingArrayLength(read), 2u);
    EXPECT_EQ(*ScriptingArrayGetReference(read, 1), loadedTarget->GetInstance());
    // An object of the same file not read yet is made for the reference.
    EXPECT_EQ(ReferenceFieldOf(loaded->GetInstance(), "local"), loadedLocal->GetInstance());
    EXPECT_EQ(FieldOf<int32_t>(loadedLocal->GetInstance(), "value"), 2);
    EXPECT_EQ(log.Entries().size(), 0u) << log.Entries()[0].message;
}

TEST_F(ScriptFieldFileTest, ReferenceTypeNamesOfLongClassNamesAreCutToTheNameBuffer)
{
    ScriptingObjectPtr object = NewScriptObject(ScriptFieldTestClass("LongReference"));
    TypeTree tree;
    BuildScriptFieldTree(tree, object);
    const std::string cut = "PPtr<$" + std::string(120, 'L') + ">";
    const std::vector<ScriptNode> nodes = DescribeNodes(tree);
    ASSERT_GE(nodes.size(), 9u);
    EXPECT_EQ(nodes[1].type, cut);
    EXPECT_EQ(nodes[1].name, "target");
    EXPECT_EQ(nodes[2], (ScriptNode{2, "int", "m_FileID", 4, 0x1, 0, 1}));
    EXPECT_EQ(nodes[3], (ScriptNode{2, "SInt64", "m_PathID", 8, 0x1, 0, 1}));
    EXPECT_EQ(nodes[4].type, "vector");
    EXPECT_EQ(nodes[7].type, cut);
    static_assert(sizeof(scriptfields::ReferenceTypeName::text) == 128, "the names are composed in 128 bytes");
}
} // namespace
