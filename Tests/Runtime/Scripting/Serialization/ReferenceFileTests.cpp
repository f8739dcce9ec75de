/*
 * Writes behaviours with script fields into small serialized files, loads them back through the
 * persistent manager and checks which managed instance every tested reference ends up holding. The
 * usual path is to make script assets and behaviours in memory, map their instance IDs to a file
 * index and path ID, write the file, load the script assets first and then the file under test.
 * The cases cover references across files, to another class, backward and forward in a scene, and
 * forward while a loading thread is at work. The last case loads nothing and looks only at the
 * type names composed for references.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Objects/AwakeAfterLoadQueue.h"
#include "Runtime/Loading/LoadOperation.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Runtime/Scripting/Manager/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingFields.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Scripting/Serialization/ScriptFieldOperations.h"
#include "Tests/Runtime/Scripting/Serialization/ScriptFieldTestSupport.h"

namespace
{
// Fixture for cases that go through real files. Objects that a case makes or loads itself are
// recorded by instance ID in m_Scripts, and the writing helpers leave their results on disk under
// the file name that IDOf and the load calls take.
class ScriptFieldFileTest : public ScriptFieldTest
{
protected:
    // A ScriptableObject of the class, its script asset referenced.
    VurdelBehaviour& MakeAsset(ScriptingClassPtr klass, VurdelScript& script)
    {
        VurdelBehaviour& asset = *Make<VurdelBehaviour>();
        // The behaviour gets its script by instance ID, not by pointer. That same ID is what a
        // writer later has to map to a path in scripts.assets, so a file holding this behaviour
        // needs a MapReference call for its script.
        asset.SetScript(script.GetInstanceID());
        return asset;
    }

    // Makes a script asset for the class and hands its lifetime to TearDown. The returned
    // reference stays good for the length of the case, which is why m_TargetScript and
    // m_HolderScript can keep its address.
    VurdelScript& MakeScriptAsset(ScriptingClassPtr klass)
    {
        VurdelScript* script = CreateVurdelScriptForClass(klass);
        m_Scripts.push_back(script->GetInstanceID());
        return *script;
    }

    void TearDown() override
    {
        // Going through the ID instead of a stored pointer lets an entry be skipped when its
        // object is already gone, for instance a component recorded next to the game object that
        // it belongs to.
        for (InstanceID id : m_Scripts)
        {
            if (Object* object = Object::IDToPointer(id))
                DestroyObjectChecked(object);
        }
        // The base fixture goes last, so that the objects made on top of its set-up are destroyed
        // while that set-up still stands.
        ScriptFieldTest::TearDown();
    }

    // Loads the scene file as scenes are loaded (preallocated IDs), then
    // registers and awakens what was read. The IDs in stored order.
    dynamic_array<InstanceID> LoadScene(const char* file)
    {
        PersistentManager& manager = GetPersistentManager();
        dynamic_array<InstanceID> ids(kMemTempAlloc);
        LoadProgress progress;
        {
            // The load mutex is held for the file read alone. The block ends before the objects
            // are taken over and awakened, so that work runs without the lock.
            Mutex::AutoLock lock(manager.GetLoadMutex());
            manager.LoadFileCompletely(file, nullptr, ids, true, progress);
        }
        AwakeAfterLoadQueue queue(kMemTempAlloc);
        manager.TakeLoadedObjects(ids.data(), static_cast<int32_t>(ids.size()), queue);
        // The whole batch is registered before the first object awakes, so code run by an awake
        // can already find the scene's other objects by ID.
        queue.RegisterObjects();
        queue.AwakeAll(kAwakeAfterLoadFromFile);
        for (InstanceID id : ids)
            m_Scripts.push_back(id);
        return ids;
    }

    // A file of a holder (path 1) whose fields name a target stored last,
    // after `fillers` other targets. The type entry names no script, so a
    // target has its script instance only once its own data is read. The
    // holder's array also names an object the file does not store. The
    // script assets are written and loaded with the first file.
    void WriteForwardFile(const char* name, int fillers)
    {
        ScriptingClassPtr targetClass = ScriptFieldTestClass("Target");
        ScriptingClassPtr holderClass = ScriptFieldTestClass("Holder");
        // The scripts are made by the first call only. A case that writes two forward files calls
        // this twice, and both files then refer to the same scripts.assets, with the Target script
        // at path 1 and the Holder script at path 2.
        if (m_TargetScript == nullptr)
        {
            m_TargetScript = &MakeScriptAsset(targetClass);
            m_HolderScript = &MakeScriptAsset(holderClass);
            SerializedFileWriter scripts;
            scripts.AddObject(1, *m_TargetScript);
            scripts.AddObject(2, *m_HolderScript);
            Write("scripts.assets", scripts);
            GetPersistentManager().LoadFileCompletelyAndIntegrate("scripts.assets");
            // The IDs listed with the scripting manager are those of the copies loaded from
            // scripts.assets, not those of the in-memory assets the file was written from.
            GetScriptingManager().m_Scripts.push_back(IDOf("scripts.assets", 1));
            GetScriptingManager().m_Scripts.push_back(IDOf("scripts.assets", 2));
        }
        VurdelScript& targetScript = *m_TargetScript;
        VurdelScript& holderScript = *m_HolderScript;

        // Without type trees, as built data: the two classes share the one
        // stored type, and each object reads through its own script's fields.
        SerializedFileWriterSettings settings;
        settings.typeTrees = false;
        SerializedFileWriter file(settings);
        // The returned index stands for scripts.assets inside this file. Each MapReference below
        // then turns an in-memory instance ID into a pair of file index and path ID, which is what
        // gets stored in place of the ID.
        const int32_t scriptsFile = file.AddExternalReference("scripts.assets");
        file.MapReference(targetScript.GetInstanceID(), scriptsFile, 1);
        file.MapReference(holderScript.GetInstanceID(), scriptsFile, 2);
        VurdelBehaviour& holder = MakeAsset(holderClass, holderScript);
        VurdelBehaviour& target = MakeAsset(targetClass, targetScript);
        // This object exists so that the array slot holds a real instance at the time of writing.
        // It is not added to the file, so what the slot names is missing only on the reading side.
        VurdelBehaviour& absent = MakeAsset(targetClass, targetScript);
        FieldOf<int32_t>(target.GetInstance(), "value") = 42;
        // File index 0 means the file being written. Path 9999 lies beyond its last object: even
        // with 1000 fillers the stored paths end at 1002.
        file.MapReference(absent.GetInstanceID(), 0, 9999);
        ReferenceFieldOf(holder.GetInstance(), "local") = target.GetInstance();
        ScriptingArrayPtr targets = ScriptingArrayNew(targetClass, 2);
        ScriptingArraySetReference(targets, 0, target.GetInstance());
        ScriptingArraySetReference(targets, 1, absent.GetInstance());
        // A managed array is itself a managed object, so the field takes it as a plain reference
        // after a cast. The reading side casts it back the same way.
        ReferenceFieldOf(holder.GetInstance(), "targets") = reinterpret_cast<ScriptingObjectPtr>(targets);
        file.AddObject(1, holder);
        for (int i = 0; i < fillers; ++i)
        {
            VurdelBehaviour& filler = MakeAsset(targetClass, targetScript);
            FieldOf<int32_t>(filler.GetInstance(), "value") = i;
            file.AddObject(2 + i, filler);
        }
        // With 3 fillers the holder is at path 1, the fillers are at 2, 3 and 4, and the target is
        // at 5. Readers rely on this and compute the target's path as 2 + fillers.
        file.AddObject(2 + fillers, target);
        Write(name, file);
        // The message after the comparison is evaluated only when the comparison fails, so
        // indexing the first entry is done only when the log has one.
        EXPECT_EQ(log.Entries().size(), 0u) << log.Entries()[0].message;
    }

    // The holder's fields as read, the target found by its ID among the live
    // objects and those read and not integrated yet.
    void ExpectForwardReferencesRead(const char* name, ScriptingObjectPtr holder, int fillers)
    {
        const InstanceID targetID = IDOf(name, 2 + fillers);
        ScriptingObjectPtr local = ReferenceFieldOf(holder, "local");
        // A failed ASSERT returns from this helper alone, and the calling case goes on with its
        // next statement.
        ASSERT_NE(local, nullptr);
        // The ID is what tells the target from the fillers. With 1000 fillers, filler 42 holds the
        // value 42 as well, so the value check below could not do that by itself.
        EXPECT_EQ(ScriptingObjectGetInstanceID(local), targetID);
        EXPECT_EQ(FieldOf<int32_t>(local, "value"), 42);
        ScriptingArrayPtr read = reinterpret_cast<ScriptingArrayPtr>(ReferenceFieldOf(holder, "targets"));
        ASSERT_EQ(ScriptingArrayLength(read), 2u);
        // Field and element must hold the very same instance, not two equal ones, as both were
        // written from one target.
        EXPECT_EQ(*ScriptingArrayGetReference(read, 0), local);
        // The missing object costs its slot only: the array keeps the stored length of 2 and the
        // slot reads as null.
        EXPECT_EQ(*ScriptingArrayGetReference(read, 1), nullptr);
    }

    // Gives the instance ID that stands for a path in a file. The object need not be loaded yet:
    // cases pass the ID of an unread object to PPtr, and the Get call is what reads it.
    InstanceID IDOf(const char* file, int64_t pathID) { return GetPersistentManager().GetInstanceIDForPath(file, pathID); }

    // IDs of the objects that TearDown destroys. Besides script assets these are game objects and
    // the objects read from scene files, so the list is not limited to scripts.
    std::vector<InstanceID> m_Scripts;
    // The two scripts shared by the forward files, null until WriteForwardFile first runs. They
    // are plain pointers without ownership, as the objects are destroyed through their IDs in
    // m_Scripts.
    VurdelScript* m_TargetScript = nullptr;
    VurdelScript* m_HolderScript = nullptr;
};

// One holder carries three shapes of reference: a field to an object in another file, a field to
// an object in its own file, and an array that mixes the two.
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
    // The writer needs this mapping before the target is added, because the target's data names
    // its script. Path 1 is where the Target script was put in scripts.assets.
    b.MapReference(targetScript.GetInstanceID(), b.AddExternalReference("scripts.assets"), 1);
    // The target is the file's only object yet sits at path 7, so path ID and position differ. The
    // mapping in a.assets has to name the same 7.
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
    // Without this mapping the holder's reference to the target would have no file and path to be
    // stored as, since the target is not among the objects of a.assets.
    a.MapReference(target.GetInstanceID(), a.AddExternalReference("b.assets"), 7);
    // One stored type per script class.
    a.AddObject(1, holder, a.AddTypeOf(holder, static_cast<int16_t>(a.AddScriptReference(scriptsFile, 2))));
    // Holder and local are both VurdelBehaviour natively, so it is the script reference, path 2
    // for one and path 1 for the other, that keeps their stored types and fields apart.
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
    // a.assets has not been loaded before this point. Dereferencing path 1 reads the holder on its
    // own, while the local object at path 2 still waits to be read.
    VurdelBehaviour* loaded = PPtr<VurdelBehaviour>(IDOf("a.assets", 1)).Get();
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetInstance(), nullptr);
    VurdelBehaviour* loadedTarget = PPtr<VurdelBehaviour>(IDOf("b.assets", 7)).Get();
    // Dereferenced after the holder on purpose: the instance obtained here must be the one that
    // the holder's field was already given.
    VurdelBehaviour* loadedLocal = PPtr<VurdelBehaviour>(IDOf("a.assets", 2)).Get();
    ASSERT_NE(loadedTarget, nullptr);
    ASSERT_NE(loadedLocal, nullptr);
    // The written target is still alive, so this shows that the object compared below came out of
    // the file and is not the original found again.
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

// A reference in a file may name an object of any class: a field or an
// element of a script class holds only an instance of that class, so one
// that names another class's instance reads as none, as the scripts'
// language guarantees.
TEST_F(ScriptFieldFileTest, AReferenceToAnObjectOfAnotherClassReadsAsNone)
{
    ScriptingClassPtr targetClass = ScriptFieldTestClass("Target");
    ScriptingClassPtr holderClass = ScriptFieldTestClass("Holder");
    VurdelScript& targetScript = MakeScriptAsset(targetClass);
    VurdelScript& holderScript = MakeScriptAsset(holderClass);
    SerializedFileWriter scripts;
    scripts.AddObject(1, targetScript);
    scripts.AddObject(2, holderScript);
    Write("scripts.assets", scripts);

    // The holder's Target fields name, by their stored IDs, another holder
    // (path 2) and a target (path 3).
    VurdelBehaviour& holder = MakeAsset(holderClass, holderScript);
    VurdelBehaviour& other = MakeAsset(holderClass, holderScript);
    VurdelBehaviour& target = MakeAsset(targetClass, targetScript);
    // The helper gives raw access to the field's slot, with no check of its class. That is how
    // another Holder gets into a field meant for a Target before the file is written.
    ReferenceFieldOf(holder.GetInstance(), "target") = other.GetInstance();
    ReferenceFieldOf(holder.GetInstance(), "local") = target.GetInstance();
    ScriptingArrayPtr targets = ScriptingArrayNew(targetClass, 2);
    ScriptingArraySetReference(targets, 0, other.GetInstance());
    ScriptingArraySetReference(targets, 1, target.GetInstance());
    ReferenceFieldOf(holder.GetInstance(), "targets") = reinterpret_cast<ScriptingObjectPtr>(targets);
    SerializedFileWriter a;
    const int32_t scriptsFile = a.AddExternalReference("scripts.assets");
    a.MapReference(targetScript.GetInstanceID(), scriptsFile, 1);
    a.MapReference(holderScript.GetInstanceID(), scriptsFile, 2);
    // Both holders share this one script reference index, while the target gets its own from path
    // 1 of scripts.assets.
    const int16_t holderType = static_cast<int16_t>(a.AddScriptReference(scriptsFile, 2));
    a.AddObject(1, holder, a.AddTypeOf(holder, holderType));
    a.AddObject(2, other, a.AddTypeOf(other, holderType));
    a.AddObject(3, target, a.AddTypeOf(target, static_cast<int16_t>(a.AddScriptReference(scriptsFile, 1))));
    Write("a.assets", a);

    PersistentManager& manager = GetPersistentManager();
    manager.LoadFileCompletelyAndIntegrate("scripts.assets");
    GetScriptingManager().m_Scripts.push_back(IDOf("scripts.assets", 1));
    GetScriptingManager().m_Scripts.push_back(IDOf("scripts.assets", 2));
    // Read whole: the named objects are made before their own data names
    // their scripts, so the check also holds for a reference filled once the
    // file has been read.
    manager.LoadFileCompletelyAndIntegrate("a.assets");
    VurdelBehaviour* loaded = PPtr<VurdelBehaviour>(IDOf("a.assets", 1)).Get();
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetInstance(), nullptr);
    VurdelBehaviour* loadedTarget = PPtr<VurdelBehaviour>(IDOf("a.assets", 3)).Get();
    ASSERT_NE(loadedTarget, nullptr);
    // The wrong class gives null while the sibling field keeps its target, so one rejected
    // reference does not disturb the next. The array shows the same: element 0 is null, element 1
    // is kept, and the length stays 2.
    EXPECT_EQ(ReferenceFieldOf(loaded->GetInstance(), "target"), nullptr);
    EXPECT_EQ(ReferenceFieldOf(loaded->GetInstance(), "local"), loadedTarget->GetInstance());
    ScriptingArrayPtr read = reinterpret_cast<ScriptingArrayPtr>(ReferenceFieldOf(loaded->GetInstance(), "targets"));
    ASSERT_EQ(ScriptingArrayLength(read), 2u);
    EXPECT_EQ(*ScriptingArrayGetReference(read, 0), nullptr);
    EXPECT_EQ(*ScriptingArrayGetReference(read, 1), loadedTarget->GetInstance());
}

TEST_F(ScriptFieldFileTest, ASceneReadsItsBehavioursScriptFieldsAndTheReferencesBetweenThem)
{
    ScriptingClassPtr container = ScriptFieldTestClass("Container");
    VurdelScript& script = MakeScriptAsset(container);
    SerializedFileWriter assets;
    assets.AddObject(1, script);
    Write("scripts.assets", assets);

    // Two game objects with a transform and a behaviour each; the second's
    // behaviour refers to the first's, which holds a few values.
    SerializedFileWriter level;
    level.MapReference(script.GetInstanceID(), level.AddExternalReference("scripts.assets"), 1);
    VurdelBehaviour* behaviours[2] = {};
    // Runs on across both game objects: the first takes paths 1 to 3 and the second 4 to 6, in the
    // order game object, transform, behaviour.
    int64_t pathID = 1;
    for (int i = 0; i < 2; ++i)
    {
        GameObject* gameObject = CreateGameObject(i == 0 ? "First" : "Second", true, 0, {"Transform"});
        m_Scripts.push_back(gameObject->GetInstanceID());
        behaviours[i] = static_cast<VurdelBehaviour*>(Object::CreateFromType(&NativeType::VurdelBehaviour, kInstanceIDNone));
        gameObject->AddComponentInternal(behaviours[i]);
        behaviours[i]->SetScript(script.GetInstanceID());
        // The instance must exist before the field writes, because FieldOf and ReferenceFieldOf
        // work on the managed object and not on the behaviour.
        ASSERT_NE(behaviours[i]->GetInstance(), nullptr);
        // In Container this field is a struct of two ints. Accessing it as one int reaches the
        // first of them, which is enough to tell the behaviours apart: 10 for the first and 11 for
        // the second.
        FieldOf<int32_t>(behaviours[i]->GetInstance(), "point") = 10 + i;
    }
    // The link points backward in the file, from path 6 to path 3, so its target comes earlier in
    // the stored order than the object that refers to it.
    ReferenceFieldOf(behaviours[1]->GetInstance(), "link") = behaviours[0]->GetInstance();
    ReferenceFieldOf(behaviours[0]->GetInstance(), "text") = reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNew("scene"));
    for (VurdelBehaviour* behaviour : behaviours)
    {
        GameObject& gameObject = behaviour->GetGameObject();
        level.AddObject(pathID++, gameObject);
        level.AddObject(pathID++, *gameObject.QueryComponent<Transform>());
        level.AddObject(pathID++, *behaviour);
    }
    Write("level.scene", level);
    EXPECT_EQ(log.Entries().size(), 0u) << log.Entries()[0].message;

    GetPersistentManager().LoadFileCompletelyAndIntegrate("scripts.assets");
    GetScriptingManager().m_Scripts.push_back(IDOf("scripts.assets", 1));
    dynamic_array<InstanceID> ids = LoadScene("level.scene");

    // The IDs come in stored order, so the behaviours at paths 3 and 6 are entries 2 and 5. The
    // objects are looked up by ID only, which works because LoadScene has registered them.
    VurdelBehaviour* first = static_cast<VurdelBehaviour*>(Object::IDToPointer(ids[2]));
    VurdelBehaviour* second = static_cast<VurdelBehaviour*>(Object::IDToPointer(ids[5]));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first->GetInstance(), nullptr);
    EXPECT_EQ(FieldOf<int32_t>(first->GetInstance(), "point"), 10);
    EXPECT_EQ(FieldOf<int32_t>(second->GetInstance(), "point"), 11);
    EXPECT_EQ(ScriptingStringToString(reinterpret_cast<ScriptingStringPtr>(ReferenceFieldOf(first->GetInstance(), "text"))), "scene");
    EXPECT_EQ(ReferenceFieldOf(second->GetInstance(), "link"), first->GetInstance());
    // A link that was null when written must come back as null and not as a newly made object.
    EXPECT_EQ(ReferenceFieldOf(first->GetInstance(), "link"), nullptr);
}

TEST_F(ScriptFieldFileTest, ReferencesToBehavioursStoredLaterInTheSceneReadAsTheirInstances)
{
    ScriptingClassPtr container = ScriptFieldTestClass("Container");
    VurdelScript& script = MakeScriptAsset(container);
    SerializedFileWriter assets;
    assets.AddObject(1, script);
    Write("scripts.assets", assets);

    // The first behaviour refers to the second, stored after it, from a
    // field, an array element and a field of a nested object; the array's
    // second element names an object the file does not store.
    SerializedFileWriter level;
    level.MapReference(script.GetInstanceID(), level.AddExternalReference("scripts.assets"), 1);
    VurdelBehaviour* behaviours[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        GameObject* gameObject = CreateGameObject(i == 0 ? "First" : "Second", true, 0, {"Transform"});
        m_Scripts.push_back(gameObject->GetInstanceID());
        behaviours[i] = static_cast<VurdelBehaviour*>(Object::CreateFromType(&NativeType::VurdelBehaviour, kInstanceIDNone));
        gameObject->AddComponentInternal(behaviours[i]);
        behaviours[i]->SetScript(script.GetInstanceID());
        ASSERT_NE(behaviours[i]->GetInstance(), nullptr);
        FieldOf<int32_t>(behaviours[i]->GetInstance(), "point") = 20 + i;
    }
    VurdelBehaviour& absent = MakeAsset(container, script);
    // Index 0 is the scene itself, and path 99 is outside its stored paths 1 to 6. The absent
    // behaviour has a live instance here, so the array element is not null when written.
    level.MapReference(absent.GetInstanceID(), 0, 99);
    ScriptingObjectPtr first = behaviours[0]->GetInstance();
    ScriptingObjectPtr second = behaviours[1]->GetInstance();
    ReferenceFieldOf(first, "link") = second;
    ScriptingArrayPtr links = ScriptingArrayNew(container, 2);
    ScriptingArraySetReference(links, 0, second);
    ScriptingArraySetReference(links, 1, absent.GetInstance());
    ReferenceFieldOf(first, "links") = reinterpret_cast<ScriptingObjectPtr>(links);
    // The nested object has no path of its own: it is stored inside the first behaviour's data.
    // Its link therefore has to be filled in through the holder, one level further down.
    ScriptingObjectPtr inner = NewScriptObject(ScriptFieldTestClass("Inner"));
    ReferenceFieldOf(inner, "link") = second;
    ReferenceFieldOf(first, "inner") = inner;
    int64_t pathID = 1;
    for (VurdelBehaviour* behaviour : behaviours)
    {
        GameObject& gameObject = behaviour->GetGameObject();
        level.AddObject(pathID++, gameObject);
        level.AddObject(pathID++, *gameObject.QueryComponent<Transform>());
        level.AddObject(pathID++, *behaviour);
    }
    Write("forward.scene", level);
    EXPECT_EQ(log.Entries().size(), 0u) << log.Entries()[0].message;

    GetPersistentManager().LoadFileCompletelyAndIntegrate("scripts.assets");
    GetScriptingManager().m_Scripts.push_back(IDOf("scripts.assets", 1));
    dynamic_array<InstanceID> ids = LoadScene("forward.scene");
    // Two game objects with three stored objects each give six IDs. The fixed entries 2 and 5 used
    // below depend on this count.
    ASSERT_EQ(ids.size(), 6u);

    VurdelBehaviour* loadedFirst = static_cast<VurdelBehaviour*>(Object::IDToPointer(ids[2]));
    VurdelBehaviour* loadedSecond = static_cast<VurdelBehaviour*>(Object::IDToPointer(ids[5]));
    ASSERT_NE(loadedFirst, nullptr);
    ASSERT_NE(loadedSecond, nullptr);
    ScriptingObjectPtr firstInstance = loadedFirst->GetInstance();
    ScriptingObjectPtr secondInstance = loadedSecond->GetInstance();
    ASSERT_NE(firstInstance, nullptr);
    ASSERT_NE(secondInstance, nullptr);
    EXPECT_EQ(FieldOf<int32_t>(secondInstance, "point"), 21);
    EXPECT_EQ(ReferenceFieldOf(firstInstance, "link"), secondInstance);
    // Reaches the link through the nested object. It must be the same instance as in the direct
    // field, although that behaviour is read three objects later.
    EXPECT_EQ(ReferenceFieldOf(ReferenceFieldOf(firstInstance, "inner"), "link"), secondInstance);
    ScriptingArrayPtr read = reinterpret_cast<ScriptingArrayPtr>(ReferenceFieldOf(firstInstance, "links"));
    ASSERT_EQ(ScriptingArrayLength(read), 2u);
    EXPECT_EQ(*ScriptingArrayGetReference(read, 0), secondInstance);
    EXPECT_EQ(*ScriptingArrayGetReference(read, 1), nullptr);
    EXPECT_EQ(ReferenceFieldOf(secondInstance, "link"), nullptr);
    EXPECT_EQ(log.Entries().size(), 0u) << log.Entries()[0].message;
}

TEST_F(ScriptFieldFileTest, AHolderReadOnTheMainThreadGetsTheInstancesOfTargetsStoredAfterIt)
{
    constexpr int kFillers = 3;
    // The two ways of reading the same layout. Each has its own file name, so the second pass
    // works on objects that the first pass has not loaded.
    struct Way
    {
        const char* file;
        bool wholeFile;  // else the holder alone is dereferenced
    };
    for (const Way& way : {Way{"dereferenced.assets", false}, Way{"whole.assets", true}})
    {
        SCOPED_TRACE(way.file);
        WriteForwardFile(way.file, kFillers);
        if (way.wholeFile)
            GetPersistentManager().LoadFileCompletelyAndIntegrate(way.file);
        // For the first way this call is the read itself, of the holder alone. For the second way
        // the file is already integrated and the call only fetches the holder.
        VurdelBehaviour* holder = PPtr<VurdelBehaviour>(IDOf(way.file, 1)).Get();
        ASSERT_NE(holder, nullptr);
        ASSERT_NE(holder->GetInstance(), nullptr);
        ExpectForwardReferencesRead(way.file, holder->GetInstance(), kFillers);
    }
    EXPECT_EQ(log.Entries().size(), 0u) << log.Entries()[0].message;
}

TEST_F(ScriptFieldFileTest, TheLoadingThreadHandsOutAHolderOnlyOnceTargetsStoredAfterItAreFilledIn)
{
    // Enough objects between the two that a holder handed out on its own
    // read would be taken before its target is read.
    constexpr int kFillers = 1000;
    WriteForwardFile("forward.assets", kFillers);
    PersistentManager& manager = GetPersistentManager();
    // The ID is resolved before the load starts, so the waiting loop below does nothing but ask
    // for this one object.
    const InstanceID holderID = IDOf("forward.assets", 1);

    PreloadManager preload;
    LoadOperation* operation = KESTU_NEW(LoadOperation, kMemFile)(kMemFile);
    // The operation is given the complete file: path 1 for the holder, 2 to 1001 for the fillers
    // and 1002 for the target.
    for (int64_t pathID = 1; pathID <= kFillers + 2; ++pathID)
        operation->GetObjectsToLoad().push_back(IDOf("forward.assets", pathID));
    preload.AddToQueue(operation);
    preload.UpdateStep(0, 0);
    // The main thread takes the holder the moment the manager answers it as
    // read, as a script dereferencing it would, and looks at its field at once.
    while (operation->GetState() == kPreloadOperationQueued && manager.FindReadObject(holderID) == nullptr)
        std::this_thread::yield();
    // The wait above also ends when the operation leaves the queued state, so it does not go on
    // spinning if the holder was never caught between being read and being taken over.
    VurdelBehaviour* holder = PPtr<VurdelBehaviour>(holderID).Get();
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder->GetInstance(), nullptr);
    // Has to be checked before the next UpdateStep. Later steps could fill the field in and hide
    // that the holder had been handed out too early.
    EXPECT_NE(ReferenceFieldOf(holder->GetInstance(), "local"), nullptr) << "handed out before its target was filled in";

    // The number of rounds is bounded, so a load that does not finish fails the IsDone check below
    // instead of hanging the run.
    for (int frame = 0; frame < 5000 && !operation->IsDone(); ++frame)
    {
        preload.UpdateStep(0, 1000);
        Thread::Sleep(0.001);
    }
    EXPECT_TRUE(operation->IsDone());
    // Takes over whatever has been read but not integrated yet, so that the instances compared
    // below belong to live objects.
    manager.IntegrateAllLoadedObjects();
    ExpectForwardReferencesRead("forward.assets", holder->GetInstance(), kFillers);
    VurdelBehaviour* target = PPtr<VurdelBehaviour>(IDOf("forward.assets", kFillers + 2)).Get();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(ReferenceFieldOf(holder->GetInstance(), "local"), target->GetInstance());
    // Gives up the case's own hold on the operation, after the last call that uses it.
    operation->Release();
    for (int64_t pathID = 1; pathID <= kFillers + 2; ++pathID)
        m_Scripts.push_back(IDOf("forward.assets", pathID));
    EXPECT_EQ(log.Entries().size(), 0u) << log.Entries()[0].message;
}

TEST_F(ScriptFieldFileTest, ReferenceTypeNamesOfLongClassNamesAreCutToTheNameBuffer)
{
    ScriptingObjectPtr object = NewScriptObject(ScriptFieldTestClass("LongReference"));
    TypeTree tree;
    BuildScriptFieldTree(tree, object);
    // The prefix is 6 characters, the cut name 120 and the closing bracket 1, which makes 127.
    // With the terminating zero this fills the 128 bytes exactly, so the name is shortened but the
    // bracket is kept.
    const std::string cut = "PPtr<$" + std::string(120, 'L') + ">";
    const std::vector<ScriptNode> nodes = DescribeNodes(tree);
    ASSERT_GE(nodes.size(), 9u);
    EXPECT_EQ(nodes[1].type, cut);
    EXPECT_EQ(nodes[1].name, "target");
    EXPECT_EQ(nodes[2], (ScriptNode{2, "int", "m_FileID", 4, 0x1, 0, 1}));
    EXPECT_EQ(nodes[3], (ScriptNode{2, "SInt64", "m_PathID", 8, 0x1, 0, 1}));
    EXPECT_EQ(nodes[4].type, "vector");
    // The element type of the vector sits three nodes after the vector itself and must be cut in
    // the same way as the type of the single field.
    EXPECT_EQ(nodes[7].type, cut);
    // Ties the 120 above to the buffer. A change of the buffer's size stops the build here instead
    // of showing up as a puzzling string mismatch.
    static_assert(sizeof(scriptfields::ReferenceTypeName::text) == 128, "the names are composed in 128 bytes");
}
} // namespace
