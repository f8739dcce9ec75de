/*
 * Drives the persistent manager through whole round trips: a test writes serialized files into a
 * temporary data folder, asks for instance IDs by path and path ID, and loads through them.
 * Loading has two halves which the tests keep apart. Reading makes the object and runs its
 * threaded awakening, possibly on a loading thread; integration then registers it under its ID and
 * awakes it on the main thread. AwakeLog and the threadedAwakenings counter show which half has
 * run and how often. Hooks such as StoredAsset::s_OnRead are static, so they have to be reset
 * between tests.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <thread>

#include "Runtime/Core/Logging/LoadedDataErrors.h"
#include "Runtime/Core/Objects/ScriptBehaviourServices.h"
#include "Runtime/Core/Objects/TypeRegistry.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Objects/AwakeAfterLoadQueue.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/DataFolder/DataFolderTest.h"
#include "Tests/Support/Loading/StoredTestClasses.h"

namespace
{
class PersistentManagerTest : public DataFolderTest
{
protected:
    void TearDown() override
    {
        // The hook is static and outlives the test, and a failed ASSERT leaves a test before its
        // own reset. Clearing it here, ahead of the base teardown, keeps it out of the next test's
        // reads.
        StoredAsset::s_OnRead = nullptr;
        DataFolderTest::TearDown();
    }

    PersistentManager& Manager() { return GetPersistentManager(); }

    StoredAsset* Asset(int32_t value)
    {
        // Makes a live source object to be written. It has its own runtime instance ID, different
        // from the ID its stored copy gets when it is looked up by path.
        StoredAsset* asset = Make<StoredAsset>();
        asset->value = value;
        return asset;
    }

    // One file of assets with path IDs 1, 2, ... and the given values.
    std::string WriteAssets(const std::string& name, std::initializer_list<int32_t> values,
                            SerializedFileWriterSettings settings = SerializedFileWriterSettings())
    {
        // Path IDs follow the order of the list: {5, 6} stores value 5 under path ID 1 and value 6
        // under path ID 2. The returned path can be given to ReadFileBytes when a test wants to
        // alter the bytes.
        SerializedFileWriter writer(settings);
        int64_t pathID = 1;
        for (int32_t value : values)
            writer.AddObject(pathID++, *Asset(value));
        return Write(name, writer);
    }

    // The asset of path ID 1 (value 1) refers to the one of the second path ID (value 2).
    std::string WriteReferringPair(const std::string& name, int64_t secondPathID = 2)
    {
        SerializedFileWriter writer;
        StoredAsset* first = Asset(1);
        StoredAsset* second = Asset(2);
        // The reference holds the instance ID of the second source object. Both objects go into
        // the same writer, so it is stored as a reference within the file and needs no
        // MapReference.
        first->other = PPtr<Object>(second);
        writer.AddObject(1, *first);
        writer.AddObject(secondPathID, *second);
        return Write(name, writer);
    }

    // Assets with the given path IDs in one file: each refers (other) to the
    // next one, the last to the first, and links to itself, to the one before and
    // to the object of path ID 7 in "beyond.assets" (written with the first ring).
    std::string WriteRing(const std::string& name, const std::vector<int64_t>& pathIDs)
    {
        // A test may write several rings, as the whole-file tests do; they share one target file,
        // written with the first. The fixture is made anew for each test, so the pointer starts
        // out null every time.
        if (m_Beyond == nullptr)
        {
            SerializedFileWriter beyond;
            m_Beyond = Asset(700);
            beyond.AddObject(7, *m_Beyond);
            Write("beyond.assets", beyond);
        }
        StoredAsset* far = m_Beyond;
        SerializedFileWriter writer;
        const int32_t beyondFile = writer.AddExternalReference("beyond.assets");
        // Tells the writer how to store references to the far object, which is not part of this
        // file: as path ID 7 in the external file. The mapping is set before the assets that use
        // it are added.
        writer.MapReference(far->GetInstanceID(), beyondFile, 7);
        std::vector<StoredAsset*> assets;
        for (size_t i = 0; i < pathIDs.size(); ++i)
        {
            // Creates all the assets before linking any, because each one refers forward to the
            // next. Values count from 100, so the asset at index 2 holds 102 and can be told from
            // its path ID.
            assets.push_back(Asset(static_cast<int32_t>(100 + i)));
        }
        const size_t n = assets.size();
        for (size_t i = 0; i < n; ++i)
        {
            // The modulo closes the ring. With five assets, index 4 refers on to index 0, and
            // index 0 links back to (0 + 5 - 1) % 5 = 4. With a single asset both references lead
            // to itself.
            assets[i]->other = PPtr<Object>(assets[(i + 1) % n]);
            assets[i]->links = {PPtr<Object>(assets[i]), PPtr<Object>(assets[(i + n - 1) % n]), PPtr<Object>(far)};
            writer.AddObject(pathIDs[i], *assets[i]);
        }
        return Write(name, writer);
    }

    // Asking for an ID does not read the object, and it works for path IDs the file does not hold,
    // which several tests below rely on.
    InstanceID IDOf(const std::string& name, int64_t pathID) { return Manager().GetInstanceIDForPath(name.c_str(), pathID); }
    // On the main thread the dereference reads the object if needed and integrates it in the same
    // call, so the result is registered and awake. Null means that it could not be loaded.
    StoredAsset* Load(const std::string& name, int64_t pathID) { return PPtr<StoredAsset>(IDOf(name, pathID)).Get(); }

    StoredAsset* m_Beyond = nullptr;
};

TEST_F(PersistentManagerTest, AReferenceIntoAnotherFileLoadsThatFilesObject)
{
    // b.assets holds the target; a.assets refers to it through its first
    // external reference, and to an object of its own.
    SerializedFileWriter b;
    StoredAsset* target = Asset(42);
    target->SetName("Target");
    b.AddObject(7, *target);
    Write("b.assets", b);

    SerializedFileWriter a;
    StoredAsset* holder = Asset(1);
    StoredAsset* local = Asset(2);
    holder->other = PPtr<Object>(target);
    holder->links = {PPtr<Object>(local), PPtr<Object>(target)};
    const int32_t fileB = a.AddExternalReference("b.assets");
    // The target's runtime instance ID is what holder's references contain. Without this entry the
    // writer could not tell that they mean path ID 7 of b.assets.
    a.MapReference(target->GetInstanceID(), fileB, 7);
    a.AddObject(1, *holder);
    a.AddObject(2, *local);
    Write("a.assets", a);

    const InstanceID id = IDOf("a.assets", 1);
    // IDs of stored objects are positive and even. The block test below shows the same step of two
    // between neighbouring path IDs.
    EXPECT_GT(id, 0);
    EXPECT_EQ(id % 2, 0);
    // At this point the ID is known and its object counts as available with a known class,
    // although nothing has been read yet.
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    EXPECT_TRUE(IsObjectAvailable(id));
    EXPECT_EQ(Manager().GetClassOfPersistentObject(id), StoredAsset::GetTypeRecordStatic());

    StoredAsset* loaded = PPtr<StoredAsset>(id).Get();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->value, 1);
    EXPECT_TRUE(loaded->IsPersistent());
    EXPECT_EQ(Object::IDToPointer(id), loaded);
    // One threaded awakening and one log entry: each half of loading ran once. The log also holds
    // nothing for the two referred objects, since reading a reference does not load its target.
    EXPECT_EQ(loaded->threadedAwakenings, 1);
    ASSERT_EQ(AwakeLog().size(), 1u);
    EXPECT_EQ(AwakeLog()[0].mode, kAwakeAfterLoadFromFile);

    // The references became instance IDs of the objects' own files.
    EXPECT_EQ(loaded->other.GetInstanceID(), IDOf("b.assets", 7));
    EXPECT_EQ(loaded->links[0].GetInstanceID(), IDOf("a.assets", 2));
    EXPECT_EQ(loaded->links[1].GetInstanceID(), loaded->other.GetInstanceID());
    StoredAsset* resolved = PPtr<StoredAsset>(loaded->other.GetInstanceID()).Get();
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ(resolved->value, 42);
    EXPECT_STREQ(resolved->GetName(), "Target");
    EXPECT_EQ(PPtr<StoredAsset>(loaded->links[0].GetInstanceID())->value, 2);
    // Read once: a second dereference finds the live object.
    EXPECT_EQ(PPtr<StoredAsset>(id).Get(), loaded);
    EXPECT_EQ(loaded->threadedAwakenings, 1);
}

TEST_F(PersistentManagerTest, PathsAreOneFileWhateverTheirCapitals)
{
    const int32_t index = Manager().InsertPathName("Data/Level.Assets", true);
    // The flag says whether an unknown path may be added. With true the other spelling finds the
    // same index; with false a known path is still found, and an unknown one answers -1 as below.
    EXPECT_EQ(Manager().InsertPathName("data/level.assets", true), index);
    EXPECT_EQ(Manager().InsertPathName("DATA/LEVEL.ASSETS", false), index);
    // The spelling of the first insertion is kept and is what later callers and external
    // references see.
    EXPECT_EQ(Manager().GetPathName(index), "Data/Level.Assets");
    EXPECT_EQ(Manager().InsertPathName("other", false), -1);
    EXPECT_EQ(Manager().GetFileIdentifier(index).pathName, "Data/Level.Assets");
    EXPECT_EQ(Manager().GetFileIdentifier(index).type, 0u);
}

TEST_F(PersistentManagerTest, FilesThatDoNotOpenKeepTheirResultForTheErrorMessage)
{
    const int32_t missing = Manager().InsertPathName("missing.assets", true);
    EXPECT_EQ(Manager().GetSerializedFile(missing), nullptr);
    // A file that is absent is no failed open: the pointer is null, but the stored result stays at
    // its opened value and there is no error message. Callers must test the pointer, not the
    // result.
    EXPECT_EQ(Manager().GetOpenResult(missing), kSerializedFileOpened);
    EXPECT_EQ(Manager().GetLoadErrorMessage("missing.assets"), "");

    std::vector<uint8_t> bytes = ReadFileBytes(WriteAssets("new.assets", {1}));
    bytes[11] = 18; // the version's low byte
    // The altered bytes replace the file before the manager opens it for the first time, so the
    // first open already sees version 18.
    WriteBytes("new.assets", bytes);
    EXPECT_EQ(Manager().GetSerializedFileByPath("new.assets"), nullptr);
    EXPECT_EQ(Manager().GetLoadErrorMessage("new.assets"),
              "Failed to load 'new.assets' because its serialized file version is higher than what this version of Kestu supports.");
    EXPECT_EQ(Load("new.assets", 1), nullptr);

    bytes[11] = 1;
    // The bytes now carry version 1 and go to a new name, so this open does not meet the result
    // kept for new.assets. A version that is too old gives the general message, one that is too
    // new its own.
    WriteBytes("bad.assets", bytes);
    CapturedLog log;
    EXPECT_EQ(Manager().GetSerializedFileByPath("bad.assets"), nullptr);
    EXPECT_EQ(Manager().GetLoadErrorMessage("bad.assets"), "Unknown error occurred while loading 'bad.assets'.");
    // The error of the failed open names the file.
    EXPECT_EQ(log.CountContaining("bad.assets' could not be opened: its header or type information is damaged."), 1u);
}

// However often a file's objects are asked for, a file that does not open
// says why once and makes the run report damaged data.
TEST_F(PersistentManagerTest, AFileThatDoesNotOpenSaysWhyOnceAndCountsAsDamagedData)
{
    // One way of damaging a valid header. An offset of 0 stands for the first four bytes together,
    // the other offsets for a single byte.
    struct Case
    {
        const char* name;
        size_t offset;  // the header byte changed
        uint8_t value;
        const char* message;
    };
    // Byte 11 is the low byte of the version and byte 10 the one above it, so 0x03 there makes a
    // version of at least 3 * 256 = 768. The two newer versions get the version message, the other
    // two cases the one about damage.
    const Case cases[] = {
        {"newer.assets", 11, 18, "Failed to load 'newer.assets' because its serialized file version is higher than what this version of Kestu supports."},
        {"much-newer.assets", 10, 0x03, "Failed to load 'much-newer.assets' because its serialized file version is higher than what this version of Kestu supports."},
        {"first-version.assets", 11, 1, "first-version.assets' could not be opened: its header or type information is damaged."},
        {"no-metadata.assets", 0, 0xFF, "no-metadata.assets' could not be opened: its header or type information is damaged."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = ReadFileBytes(WriteAssets(c.name, {1}));
        if (c.offset == 0)
            std::fill(bytes.begin(), bytes.begin() + 4, c.value); // metadata size 0xFFFFFFFF
        else
            bytes[c.offset] = c.value;
        WriteBytes(c.name, bytes);
        CapturedLog log;
        // The error count runs on for the whole process, so the test compares it with its value
        // before the opens instead of with a fixed number.
        const uint32_t errorsBefore = GetLoadedDataErrorCount();
        // Three rounds of two requests ask for the file six times, by path and through an object
        // ID. The message and the error count may still go up by one only.
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(Manager().GetSerializedFileByPath(c.name), nullptr);
            EXPECT_EQ(Load(c.name, 1), nullptr);
        }
        EXPECT_EQ(log.CountContaining(c.message), 1u);
        EXPECT_EQ(GetLoadedDataErrorCount(), errorsBefore + 1);
    }
}

TEST_F(PersistentManagerTest, ASizeMismatchIsReportedAndLoadingGoesOn)
{
    SerializedFileWriterSettings settings;
    // Without type trees the file carries no description of the fields, and the object is read by
    // the layout of the class itself.
    settings.typeTrees = false;
    SerializedFileWriter writer(settings);
    StoredAsset* asset = Asset(9);
    const int32_t type = writer.AddTypeOf(*asset);
    writer.AddObject(1, *asset, type);
    Write("exact.assets", writer);
    SerializedFile* exact = Manager().GetSerializedFileByPath("exact.assets");
    ASSERT_NE(exact, nullptr);
    // The exact file is opened only to learn where the object's bytes lie. Its entry gives the
    // start, counted from the beginning of the file, and the size.
    const ObjectEntry entry = exact->GetObjects()[0];
    std::vector<uint8_t> bytes = ReadFileBytes(FullPath("exact.assets"));
    std::vector<uint8_t> objectBytes(bytes.begin() + entry.byteStart, bytes.begin() + entry.byteStart + entry.byteSize);
    // Eight extra zero bytes make the stored size larger than what the class reads. All of its
    // fields are still intact, so the value 9 must survive and the mismatch must end in a message,
    // not in a failed load.
    objectBytes.insert(objectBytes.end(), 8, 0);
    SerializedFileWriter longer(settings);
    longer.AddObjectBytes(1, longer.AddTypeOf(*asset), objectBytes);
    Write("longer.assets", longer);

    CapturedLog log;
    StoredAsset* loaded = Load("longer.assets", 1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->value, 9);
    EXPECT_EQ(log.CountContaining(Format("Mismatched serialization in the builtin class 'StoredAsset'. (Read %u bytes but expected %u bytes)",
                                         entry.byteSize, entry.byteSize + 8)
                                      .c_str()),
              1u);
}

TEST_F(PersistentManagerTest, AnObjectReadByTheLoadingThreadIsIntegratedWithoutReadingAgain)
{
    WriteAssets("level.assets", {5, 6});
    const InstanceID ids[] = {IDOf("level.assets", 1), IDOf("level.assets", 2)};
    std::thread loader([&] {
        LoadProgress progress;
        Manager().LoadObjects(ids, 2, progress);
    });
    // The join makes the batch complete before anything is checked, so the lookups below do not
    // race with the loading thread.
    loader.join();
    // The read object is not registered yet: the general lookup does not find it, and only the
    // manager can answer for it until it is integrated.
    EXPECT_EQ(Object::IDToPointer(ids[0]), nullptr);
    StoredAsset* read = static_cast<StoredAsset*>(Manager().FindReadObject(ids[0]));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Manager().FindLoadedObject(ids[1])->GetInstanceID(), ids[1]);
    // The threaded half of awakening has already run on the loading thread, while the log of
    // main-thread awakenings is still empty.
    EXPECT_EQ(read->threadedAwakenings, 1);
    EXPECT_TRUE(AwakeLog().empty());

    StoredAsset* integrated = PPtr<StoredAsset>(ids[0]).Get();
    // The same pointer and an unchanged counter show that the dereference took over the object
    // already read instead of reading it a second time.
    EXPECT_EQ(integrated, read);
    EXPECT_EQ(integrated->threadedAwakenings, 1);
    ASSERT_EQ(AwakeLog().size(), 1u);
    // Integration moves the object out of the manager's store of loaded objects. From here on it
    // is found through Object::IDToPointer.
    EXPECT_EQ(Manager().FindLoadedObject(ids[0]), nullptr);

    // The caller holds the integration lock, the call releases it.
    ASSERT_TRUE(Manager().GetIntegrationMutex().TryLock());
    EXPECT_EQ(Manager().IntegrateLoadedObject(ids[1])->GetInstanceID(), ids[1]);
    // Taking the lock again succeeds only because the first call gave it back. The second call
    // finds nothing left to integrate and answers null, and the object itself stays registered.
    ASSERT_TRUE(Manager().GetIntegrationMutex().TryLock());
    EXPECT_EQ(Manager().IntegrateLoadedObject(ids[1]), nullptr);
    EXPECT_EQ(static_cast<StoredAsset*>(Object::IDToPointer(ids[1]))->value, 6);
    EXPECT_EQ(AwakeLog().size(), 2u);
}

TEST_F(PersistentManagerTest, ReadingALoadedObjectAgainAnswersTheLoadedOne)
{
    WriteAssets("level.assets", {5});
    const InstanceID id = IDOf("level.assets", 1);
    Object* first = Manager().ReadObject(id);
    ASSERT_NE(first, nullptr);
    // The second read must give back the live object. A new one would leave two objects for one
    // ID, and the log would show a second awakening.
    EXPECT_EQ(Manager().ReadObject(id), first);
    EXPECT_EQ(AwakeLog().size(), 1u);
}

TEST_F(PersistentManagerTest, DereferencingWhileReadingIsRefused)
{
    WriteReferringPair("recursive.assets");

    // The hook is a lambda without captures, so it can reach only static data.
    static Object* s_Dereferenced;
    // Starts from an address that is no object, so that the null expected below must have been
    // written by the hook. Had it started as null, a hook that did not run would pass unnoticed.
    s_Dereferenced = reinterpret_cast<Object*>(1);
    StoredAsset::s_OnRead = [](StoredAsset& self) {
        if (self.value == 1)
            s_Dereferenced = self.other.Get();
    };
    CapturedLog log;
    StoredAsset* loaded = Load("recursive.assets", 1);
    ASSERT_NE(loaded, nullptr);
    // The dereference inside the read gave null and one message, yet the outer load went on and
    // succeeded. The reference itself is unharmed and loads once no read is running.
    EXPECT_EQ(s_Dereferenced, nullptr);
    EXPECT_EQ(log.CountContaining("Recursive Serialization is not supported. You can't dereference a PPtr while loading. (Constructors of C# "
                                  "classes may not load objects either. See stacktrace.)"),
              1u);
    // After the read the reference loads.
    StoredAsset::s_OnRead = nullptr;
    EXPECT_EQ(static_cast<StoredAsset*>(loaded->other.Get())->value, 2);
}

TEST_F(PersistentManagerTest, ADetachedObjectIsNoLongerOnDiskAndKeepsItsFileOpen)
{
    WriteAssets("kept.assets", {1, 2});
    WriteAssets("unused.assets", {3});
    StoredAsset* loaded = Load("kept.assets", 1);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(Load("unused.assets", 1), nullptr);
    const InstanceID id = loaded->GetInstanceID();

    // Destroying a persistent object cuts its ID off from its place in the file, so dereferencing
    // the old ID does not bring it back. Its neighbour with path ID 2 is not affected.
    Object::DestroyObjectImmediately(loaded);
    EXPECT_FALSE(Manager().IsObjectAvailableOnDisk(id));
    EXPECT_EQ(PPtr<StoredAsset>(id).Get(), nullptr);
    EXPECT_TRUE(Manager().IsObjectAvailableOnDisk(IDOf("kept.assets", 2)));
    // Its location gets a new ID, which no longer loads either.
    EXPECT_NE(IDOf("kept.assets", 1), id);
    EXPECT_EQ(Load("kept.assets", 1), nullptr);

    CapturedLog log;
    Manager().UnloadUnusedSerializedFiles();
    // One of the two files is closed. It is unused.assets, whose object is still alive;
    // kept.assets has lost a detached object, and closing it would lose the note that path ID 1
    // must not load again.
    EXPECT_EQ(log.Console(), "Unloading 1 Unused Serialized files (Serialized files now loaded: 1)\n");
    dynamic_array<int64_t> pathIDs(kMemTempAlloc);
    dynamic_array<const TypeRecord*> classes(kMemTempAlloc);
    Manager().GetObjectsOfFile("kept.assets", pathIDs, classes);
    // The listing leaves the detached object out, so of path IDs 1 and 2 only 2 remains.
    ASSERT_EQ(pathIDs.size(), 1u);
    EXPECT_EQ(pathIDs[0], 2);
    EXPECT_EQ(classes[0], StoredAsset::GetTypeRecordStatic());
    // The closed file opens again on demand, under the same IDs.
    const InstanceID unused = IDOf("unused.assets", 1);
    Object::DestroyObjectImmediately(Object::IDToPointer(unused));
    // Closes the file on request, although unloading the unused files had left it open. The load
    // after it has to open the file again and still finds path ID 2.
    Manager().CloseFile("kept.assets", true);
    EXPECT_EQ(Load("kept.assets", 2)->value, 2);
}

TEST_F(PersistentManagerTest, BatchLoadsCountProgressAndTellTheirListeners)
{
    WriteAssets("batch.assets", {1, 2, 3});
    // Mixes two stored objects with ID 0 and with path ID 9, which the file does not hold. The
    // last two are passed over without ending the batch, and the listener hears of the other two
    // in the order of the array.
    const InstanceID ids[] = {IDOf("batch.assets", 1), 0, IDOf("batch.assets", 3), IDOf("batch.assets", 9)};
    float output = -1.0f;
    std::vector<InstanceID> told;
    LoadProgress progress;
    progress.output = &output;
    // A listener is a plain function with a user pointer, here the vector it fills. Vector and
    // output must outlive the batches that use them.
    progress.listeners.push_back({[](Object& object, void* user) { static_cast<std::vector<InstanceID>*>(user)->push_back(object.GetInstanceID()); },
                                  &told});
    Manager().LoadObjects(ids, 4, progress);
    EXPECT_EQ(output, 1.0f); // total 0
    EXPECT_EQ(told, (std::vector<InstanceID>{ids[0], ids[2]}));

    // Loaded once: a second batch skips them.
    progress.total = 4.0f;
    progress.done = 0.0f;
    progress.scale = 0.5f;
    told.clear();
    Manager().LoadObjects(ids, 4, progress);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(output, 0.5f);
    // An empty batch is allowed. The main-thread awakenings follow only with the integration after
    // it: two objects, although they were asked for twice.
    Manager().LoadObjects(ids, 0, progress);
    Manager().IntegrateAllLoadedObjects();
    EXPECT_EQ(AwakeLog().size(), 2u);
}

TEST_F(PersistentManagerTest, PreallocatedLoadsComputeIDsAndLeaveTheObjectsUnlinked)
{
    // The pair gets path IDs 1 and 5, so that the gap between them shows up in the computed IDs.
    WriteReferringPair("scene.assets", 5);
    IDOf("elsewhere", 1); // something before the block

    dynamic_array<InstanceID> ids(kMemTempAlloc);
    LoadProgress progress;
    // False means success here: LoadFileCompletely answers true when the file cannot be loaded, as
    // the missing file at the end shows.
    EXPECT_FALSE(Manager().LoadFileCompletely("scene.assets", nullptr, ids, true, progress));
    ASSERT_EQ(ids.size(), 2u);
    // An ID in a block is its start plus twice the path ID: path ID 1 gives start + 2 and path ID
    // 5 gives start + 10. Subtracting 2 from the first ID therefore finds the start.
    const InstanceID start = ids[0] - 2;
    EXPECT_EQ(ids[1], start + 10);
    // The load adds its own number of objects to the total, which was 0 before.
    EXPECT_EQ(progress.total, 2.0f);
    Manager().IntegrateAllLoadedObjects();
    StoredAsset* loaded = static_cast<StoredAsset*>(Object::IDToPointer(ids[0]));
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->IsPersistent());
    // The reference was turned into the computed ID of the second object, so the two find each
    // other although neither is linked to a file.
    EXPECT_EQ(loaded->other.GetInstanceID(), ids[1]);
    FileIndexAndPathID location;
    EXPECT_FALSE(Manager().InstanceIDToFileAndPath(ids[1], location));
    // IDs after the block never meet it.
    EXPECT_GT(IDOf("elsewhere", 2), ids[1]);

    EXPECT_TRUE(Manager().LoadFileCompletely("missing.assets", nullptr, ids, true, progress));
}

TEST_F(PersistentManagerTest, PathIDsTooLargeForABlockTakeIDsFromTheMaps)
{
    // At two IDs for each path ID a block up to 2^40 would have to span 2^41 IDs. The load then
    // has to give each object an ID of its own instead.
    const int64_t huge = int64_t(1) << 40;
    WriteReferringPair("huge.assets", huge);

    dynamic_array<InstanceID> ids(kMemTempAlloc);
    LoadProgress progress;
    EXPECT_FALSE(Manager().LoadFileCompletely("huge.assets", nullptr, ids, true, progress));
    Manager().IntegrateAllLoadedObjects();
    ASSERT_EQ(ids.size(), 2u);
    StoredAsset* first = static_cast<StoredAsset*>(Object::IDToPointer(ids[0]));
    StoredAsset* second = static_cast<StoredAsset*>(Object::IDToPointer(ids[1]));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The distance between the IDs is not checked as it is for a block. What must hold is that the
    // ID is positive and that the first object's reference leads to it.
    EXPECT_GT(ids[1], 0);
    EXPECT_EQ(second->value, 2);
    EXPECT_EQ(first->other.GetInstanceID(), ids[1]);
    EXPECT_FALSE(first->IsPersistent());
    EXPECT_FALSE(second->IsPersistent());
    // As with a block, the objects are linked to no file afterwards.
    FileIndexAndPathID location;
    EXPECT_FALSE(Manager().InstanceIDToFileAndPath(ids[1], location));
}

TEST_F(PersistentManagerTest, ExternalReferencesLeadToFilesOfTheDataFolderOnly)
{
    TemporaryFolder outside;
    SerializedFileWriter target;
    target.AddObject(1, *Asset(99));
    // The finished bytes are placed by hand, once outside the data folder and twice inside it, so
    // a reference that wrongly got out would find a real file with value 99.
    const std::vector<uint8_t> targetBytes = target.Finish();
    TemporaryFolder::WriteFile(outside.Join("secret.assets"), std::string(targetBytes.begin(), targetBytes.end()));
    TemporaryFolder::MakeFolder(m_Folder.Join("sub"));
    WriteBytes("sub/inside.assets", targetBytes);
    WriteBytes("inside.assets", targetBytes);

    // Keeps only the last component of the outside folder's path, so /tmp/abc becomes
    // ../abc/secret.assets. It leads there when the two temporary folders lie side by side.
    const std::string relativeOutside = "../" + outside.Path().substr(outside.Path().rfind('/') + 1) + "/secret.assets";
    // The first four paths leave the data folder: absolute, through "..", by a detour through sub
    // that ends one level too high, and through "~". The last two stay inside, one with a
    // backslash and one absolute, and must load.
    const std::string paths[] = {outside.Join("secret.assets"), relativeOutside, "sub/../../secret.assets", "~/secret.assets",
                                 "sub\\inside.assets", FullPath("inside.assets")};
    SerializedFileWriter holder;
    StoredAsset* asset = Asset(0);
    for (size_t i = 0; i < sizeof(paths) / sizeof(paths[0]); ++i)
    {
        // Each path needs a reference of its own. The placeholder gives an instance ID that the
        // writer maps to path ID 1 of that file; the placeholder itself is not stored.
        StoredAsset* placeholder = Asset(0);
        const int32_t fileID = holder.AddExternalReference(paths[i]);
        holder.MapReference(placeholder->GetInstanceID(), fileID, 1);
        asset->links.push_back(PPtr<Object>(placeholder));
    }
    holder.AddObject(1, *asset);
    Write("holder.assets", holder);

    CapturedLog log;
    StoredAsset* loaded = Load("holder.assets", 1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(log.CountContaining("lies outside the data folder; its objects are not loaded."), 4u);
    ASSERT_EQ(loaded->links.size(), 6u);
    // A refused file leaves the reference as 0, so nothing can be loaded through it later. The
    // holder keeps all six links, and the positions of the good ones do not shift.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(loaded->links[i].GetInstanceID(), 0) << paths[i];
    EXPECT_EQ(static_cast<StoredAsset*>(loaded->links[4].Get())->value, 99);
    EXPECT_EQ(static_cast<StoredAsset*>(loaded->links[5].Get())->value, 99);
}

TEST_F(PersistentManagerTest, WrittenReferencesAddExternalReferencesOnce)
{
    WriteAssets("writing.assets", {1});
    WriteAssets("other.assets", {2, 3});
    const int32_t writing = Manager().InsertPathName("writing.assets", true);
    SerializedFile* file = Manager().GetSerializedFile(writing);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->GetExternalReferenceCount(), 0u);

    // While a write file is set, instance IDs are turned into references as seen from that file.
    // Setting -1 afterwards ends this, so later conversions add nothing to it.
    Manager().SetActiveWriteFile(writing);
    // other.assets stores path IDs 1 and 2 only, so path ID 3 names no stored object. The
    // conversion goes by location and does not need the object to exist.
    const LocalReference first = InstanceIDToLocalReference(IDOf("other.assets", 3));
    const LocalReference second = InstanceIDToLocalReference(IDOf("other.assets", 2));
    const LocalReference own = InstanceIDToLocalReference(IDOf("writing.assets", 1));
    Manager().SetActiveWriteFile(-1);
    // File ID 0 is the written file itself, and external files count from 1. Both references into
    // other.assets get 1, and the list grows by one entry, not two.
    EXPECT_EQ(first.fileID, 1);
    EXPECT_EQ(first.pathID, 3);
    EXPECT_EQ(second.fileID, 1);
    EXPECT_EQ(own.fileID, 0);
    ASSERT_EQ(file->GetExternalReferenceCount(), 1u);
    EXPECT_EQ(file->GetExternalReference(0).pathName, "other.assets");
    EXPECT_EQ(InstanceIDToLocalReference(0).pathID, 0);
    // A negative ID, as objects made at run time have, belongs to no file and gives file ID 0.
    EXPECT_EQ(InstanceIDToLocalReference(-20).fileID, 0);

    // Outside a read references name no file.
    EXPECT_EQ(LocalReferenceToInstanceID({0, 0}), 0);
    EXPECT_EQ(LocalReferenceToInstanceID({0, 5}), 0);
    EXPECT_EQ(LocalReferenceToInstanceID({2, 100}), 0);
}

TEST_F(PersistentManagerTest, ALocalFileIDPastTheExternalReferencesReadsAsNone)
{
    SerializedFileWriter writer;
    StoredAsset* asset = Asset(1);
    StoredAsset* elsewhere = Asset(2);
    asset->other = PPtr<Object>(elsewhere);
    writer.AddExternalReference("one.assets");
    // The file has one external reference, so 1 is the highest valid file ID and 2 points past the
    // list. The read must turn this into 0 and not index the list with it.
    writer.MapReference(elsewhere->GetInstanceID(), 2, 100);
    writer.AddObject(1, *asset);
    Write("refs.assets", writer);
    StoredAsset* loaded = Load("refs.assets", 1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->other.GetInstanceID(), 0);
}

TEST_F(PersistentManagerTest, RemappedPathsOpenTheirTarget)
{
    WriteAssets("real.assets", {77});
    Manager().SetPathRemap("Library/Virtual", "real.assets");
    Manager().SetPathRemap("library/virtual", "ignored.assets"); // an existing remap stays
    // The path matches without regard to capitals, and the value 77 shows that the first remap
    // still holds after the second call.
    EXPECT_EQ(Load("library/VIRTUAL", 1)->value, 77);
    Manager().SetPathRemap("library/virtual", "");
    // The file opened through the remap is still in use by the manager. It has to be closed for
    // the next lookup to open the path anew.
    Manager().CloseFile("library/virtual", true);
    EXPECT_EQ(Manager().GetSerializedFileByPath("library/virtual"), nullptr);
}

TEST_F(PersistentManagerTest, ReloadingReadsTheStoredDataAgain)
{
    WriteAssets("reload.assets", {4});
    StoredAsset* loaded = Load("reload.assets", 1);
    ASSERT_NE(loaded, nullptr);
    // Changes the live object so that it differs from the stored 4. Getting 4 back proves that the
    // data was read and not just kept.
    loaded->value = 1000;
    EXPECT_TRUE(Manager().ReloadFromDisk(*loaded));
    EXPECT_EQ(loaded->value, 4);
    // Reloading keeps the object but repeats both halves of awakening, so each count goes from 1
    // to 2.
    EXPECT_EQ(loaded->threadedAwakenings, 2);
    EXPECT_EQ(AwakeLog().size(), 2u);

    CapturedLog log;
    StoredAsset* runtime = Asset(3);
    EXPECT_FALSE(Manager().ReloadFromDisk(*runtime));
    EXPECT_EQ(log.CountContaining("Trying to reload asset from disk that is not stored on disk"), 1u);
    // Known to the manager, not stored in its file.
    Object* unstored = Object::CreateFromType(StoredAsset::GetTypeRecordStatic(), IDOf("reload.assets", 55), kMemBaseObject,
                                              kCreateObjectDeferred);
    // Path ID 55 has an instance ID but no entry in the file. This failure has a message of its
    // own, different from the one for an object that belongs to no file at all.
    EXPECT_FALSE(Manager().ReloadFromDisk(*unstored));
    EXPECT_EQ(log.CountContaining("Trying to reload asset but can't find object on disk"), 1u);
    EXPECT_EQ(log.Entries().size(), 2u);
    // The object was created deferred and has not been registered, so it is deleted directly and
    // not through DestroyObjectImmediately.
    Object::DeleteUnregistered(unstored);
}

TEST_F(PersistentManagerTest, ObjectsOfClassesThatCannotBeMadeAreReported)
{
    SerializedFileWriterSettings settings;
    settings.typeTrees = false;
    SerializedFileWriter writer(settings);
    SerializedTypeDescription unknown;
    unknown.classID = 4243;
    // Class 4243 has no registered type, and the class ID -1 below stands for no type at all. Four
    // zero bytes serve as data, since neither object gets as far as being read.
    writer.AddObjectBytes(1, writer.AddType(unknown), {0, 0, 0, 0});
    SerializedTypeDescription none;
    none.classID = -1;
    writer.AddObjectBytes(2, writer.AddType(none), {0, 0, 0, 0});
    Write("classes.assets", writer);

    CapturedLog log;
    // Availability and production differ. The object of the unknown class counts as available on
    // disk and fails only when it has to be made, while the one without a type is not available to
    // begin with.
    EXPECT_FALSE(Manager().IsObjectAvailableOnDisk(IDOf("classes.assets", 2)));
    EXPECT_TRUE(Manager().IsObjectAvailableOnDisk(IDOf("classes.assets", 1)));
    EXPECT_EQ(Load("classes.assets", 1), nullptr);
    EXPECT_EQ(Load("classes.assets", 2), nullptr);
    EXPECT_EQ(log.CountContaining("Could not produce class with ID 4243.\nThis could be caused by a class being stripped from the build even "
                                  "though it is needed. Try disabling 'Strip Engine Code' in Player Settings."),
              1u);
    EXPECT_EQ(log.CountContaining("Could not produce class with NULL type."), 1u);
}

TEST_F(PersistentManagerTest, LoadedObjectsAwakeInBucketOrderOnceIntegrated)
{
    // Added in reverse of the expected order, each class under its own path IDs.
    SerializedFileWriter writer;
    // Path IDs count down from 100, so the manager gets 93 and the game objects 94 and 92. By ID
    // alone a game object would awake before the manager; only the buckets put the manager first.
    int64_t pathID = 100;
    writer.AddObject(pathID--, *Make<RowScriptBehaviour>());
    writer.AddObject(pathID--, *Asset(1));
    writer.AddObject(pathID--, *Make<RowMaterial>());
    writer.AddObject(pathID--, *Make<RowShader>());
    writer.AddObject(pathID--, *Make<RowTexture2D>());
    writer.AddObject(pathID--, *Make<RowTransform>());
    writer.AddObject(pathID--, *Make<RowGameObject>());
    writer.AddObject(pathID--, *Make<StoredManager>());
    writer.AddObject(pathID--, *Make<RowGameObject>());
    Write("level.assets", writer);

    EXPECT_FALSE(Manager().LoadFileCompletelyAndIntegrate("level.assets"));
    std::vector<std::string> order;
    for (const AwakeRecord& record : AwakeLog())
        order.push_back(record.className);
    // The log gives the class names from the type records, which differ from the C++ names for
    // some of the Row classes.
    EXPECT_EQ(order, (std::vector<std::string>{"StoredManager", "GameObject", "GameObject", "Transform", "RowTexture2D", "Shader", "Material",
                                               "StoredAsset", "VurdelBehaviour"}));
    // Game objects by ascending instance ID.
    EXPECT_LT(AwakeLog()[1].instanceID, AwakeLog()[2].instanceID);
    // The call has integrated what it read, so the manager holds the object no longer. A missing
    // file gives true, the answer for failure, as with LoadFileCompletely.
    EXPECT_EQ(Manager().FindLoadedObject(AwakeLog()[0].instanceID), nullptr);
    EXPECT_TRUE(Manager().LoadFileCompletelyAndIntegrate("missing.assets"));
}

TEST_F(PersistentManagerTest, ProducedObjectsAreCollectedByBucketAndTakenIntoAQueue)
{
    SerializedFileWriter writer;
    writer.AddObject(1, *Asset(1));
    writer.AddObject(2, *Make<RowTransform>());
    writer.AddObject(3, *Make<RowGameObject>());
    Write("parts.assets", writer);
    const InstanceID ids[] = {IDOf("parts.assets", 1), IDOf("parts.assets", 2), IDOf("parts.assets", 3)};
    LoadProgress progress;
    // Runs on the main thread, but a batch only reads. The objects wait in the manager until they
    // are collected, taken or integrated.
    Manager().LoadObjects(ids, 3, progress);

    dynamic_array<InstanceID> collected(kMemTempAlloc);
    Manager().CollectLoadedObjects(collected);
    // The order is that of the buckets and not of the request: game object, transform, asset, the
    // exact reverse of the path IDs 1, 2, 3.
    EXPECT_EQ(std::vector<InstanceID>(collected.begin(), collected.end()), (std::vector<InstanceID>{ids[2], ids[1], ids[0]}));

    AwakeAfterLoadQueue queue(kMemTempAlloc);
    // Takes the first two IDs, the asset and the transform, and leaves the game object. What is
    // taken belongs to the queue, and the manager does not find it any more.
    Manager().TakeLoadedObjects(ids, 2, queue);
    EXPECT_EQ(queue.GetItemCount(), 2u);
    EXPECT_EQ(Manager().FindLoadedObject(ids[0]), nullptr);
    EXPECT_NE(Manager().FindLoadedObject(ids[2]), nullptr);
    // Registering all objects before awaking any lets an awakening find the others through their
    // IDs.
    queue.RegisterObjects();
    queue.AwakeAll();
    EXPECT_EQ(AwakeLog().size(), 2u);
    Manager().IntegrateAllLoadedObjects();
    // The object left in the manager is integrated separately and brings the log to three, so none
    // was awoken twice.
    EXPECT_EQ(AwakeLog().size(), 3u);
}

TEST_F(PersistentManagerTest, ReferencesMetOnTheLoadingThreadAreProducedThenRead)
{
    WriteReferringPair("chain.assets");
    // The reading of the first produces the second unread; the batch reads it after.
    static Object* s_Produced;
    s_Produced = nullptr;
    // On the loading thread a reference met during a read is answered with a produced object, not
    // refused as a plain Get is. At that moment its fields are not filled yet, so the hook keeps
    // the pointer and does not look at the value.
    StoredAsset::s_OnRead = [](StoredAsset& self) {
        if (self.value == 1)
            s_Produced = DereferenceInstanceID(self.other.GetInstanceID(), true);
    };
    const InstanceID id = IDOf("chain.assets", 1);
    std::thread loader([id, this] {
        LoadProgress progress;
        Manager().LoadObjects(&id, 1, progress);
    });
    loader.join();
    ASSERT_NE(s_Produced, nullptr);
    EXPECT_EQ(s_Produced->GetInstanceID(), IDOf("chain.assets", 2));
    // The batch was given the first ID only, yet the second object has been read by its end and
    // holds value 2. It is the very object the hook received.
    EXPECT_EQ(Manager().FindReadObject(IDOf("chain.assets", 2)), s_Produced);
    EXPECT_EQ(static_cast<StoredAsset*>(s_Produced)->value, 2);
    Manager().IntegrateAllLoadedObjects();
    EXPECT_EQ(Object::IDToPointer(IDOf("chain.assets", 2)), s_Produced);
}

// What a deferred fill saw when it ran.
struct FillRecord
{
    // A successful round ends at exactly 1. The hook writes -100 when the deferral is refused, so
    // that failure cannot be mistaken for a fill that ran.
    int fills = 0;
    int32_t laterValue = 0;       // of the object stored after the deferring one
    bool deferringAnswered = true; // the deferring object was answered as read
    int deferringAwakenings = -1;  // its threaded awakenings so far
};
// RecordFill and the read hook cannot capture anything, so the record and the two IDs are shared
// through these statics. Each round sets them again before loading.
FillRecord s_Fill;
InstanceID s_Deferring = kInstanceIDNone;
InstanceID s_Later = kInstanceIDNone;

// Runs as the deferred fill and writes down what can be seen at that moment. Both lookups pass 1,
// which finds objects without loading them; a missing object leaves the default in the record, and
// the checks below then fail.
void RecordFill(void* data)
{
    FillRecord& record = *static_cast<FillRecord*>(data);
    PersistentManager& manager = GetPersistentManager();
    ++record.fills;
    if (Object* later = Object::InstanceIDToObjectThreadSafe(s_Later, 1))
        record.laterValue = static_cast<StoredAsset*>(later)->value;
    record.deferringAnswered = manager.FindReadObject(s_Deferring) != nullptr;
    if (Object* deferring = Object::InstanceIDToObjectThreadSafe(s_Deferring, 1))
        record.deferringAwakenings = static_cast<StoredAsset*>(deferring)->threadedAwakenings;
}

TEST_F(PersistentManagerTest, AFillDeferredByAReadRunsOnceItsBatchIsReadAndHoldsTheObjectUntilThen)
{
    IPersistentManager& manager = *GetPersistentManagerInterface();
    // Deferring needs a running read to attach to. Without one the call answers false and the fill
    // is not kept, so the caller has to do the work itself.
    EXPECT_FALSE(manager.DeferUntilBatchRead(&RecordFill, &s_Fill)) << "no read runs";
    struct Case
    {
        const char* name;
        bool loadingThread;
    };
    const Case cases[] = {{"a dereference on the main thread", false}, {"a batch on the loading thread", true}};
    int round = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each round writes a file of its own, because the objects of the round before are still
        // loaded and would not be read again.
        const std::string file = "deferring" + std::to_string(round++) + ".assets";
        WriteReferringPair(file);
        s_Deferring = IDOf(file, 1);
        s_Later = IDOf(file, 2);
        s_Fill = FillRecord();
        // The first asset's read meets the second, stored after it, and
        // defers what needs it.
        StoredAsset::s_OnRead = [](StoredAsset& self) {
            if (self.value != 1)
                return;
            // Produces the second object without reading it. The fill needs its value, 2, which is
            // there only after the batch has gone on to read it.
            DereferenceInstanceID(self.other.GetInstanceID(), true);
            if (!GetPersistentManagerInterface()->DeferUntilBatchRead(&RecordFill, &s_Fill))
                s_Fill.fills = -100;
        };
        if (c.loadingThread)
        {
            std::thread loader([] {
                LoadProgress progress;
                GetPersistentManager().LoadObjects(&s_Deferring, 1, progress);
            });
            loader.join();
            // With the batch over, the object is answered as read. During the fill it was not, as
            // deferringAnswered shows: no other thread can pick it up half finished.
            EXPECT_NE(Manager().FindReadObject(s_Deferring), nullptr);
        }
        // On the main thread this dereference starts the read and with it the fill. After the
        // loading thread it only integrates, and the fill has already run; the checks below hold
        // for both.
        StoredAsset* deferring = PPtr<StoredAsset>(s_Deferring).Get();
        ASSERT_NE(deferring, nullptr);
        EXPECT_EQ(s_Fill.fills, 1);
        EXPECT_EQ(s_Fill.laterValue, 2);
        EXPECT_FALSE(s_Fill.deferringAnswered);
        // The after-read step of a held object follows its fills, once.
        EXPECT_EQ(s_Fill.deferringAwakenings, 0);
        // The counter was 0 inside the fill and is 1 now, so the after-read step waited for the
        // fill and did not run twice.
        EXPECT_EQ(deferring->threadedAwakenings, 1);
        EXPECT_FALSE(manager.DeferUntilBatchRead(&RecordFill, &s_Fill)) << "the batch is over";
        StoredAsset::s_OnRead = nullptr;
    }
}
}

namespace
{
struct BindingLog
{
    InstanceID script = kInstanceIDNone;
    // Starts as an address that is no object, so that a call which binds null can be told from no
    // call at all.
    Object* bound = reinterpret_cast<Object*>(1);
};
BindingLog s_Binding;

// Records the two steps of binding, the script's ID and then the script object found for it. The
// table is global once set, so the test takes it out again at its end.
const ScriptBehaviourServices kRecordingBinding = {
    nullptr,
    [](Object&, InstanceID script) { s_Binding.script = script; },
    [](Object&, Object* script) { s_Binding.bound = script; },
    nullptr,
    nullptr,
};

TEST_F(PersistentManagerTest, ScriptBehavioursAreBoundToTheirScriptWhenItIsInMemory)
{
    // Path 1 is the script asset, path 2 a behaviour whose type names it.
    SerializedFileWriter writer;
    writer.AddObject(1, *Make<RowScript>());
    RowScriptBehaviour* behaviour = Make<RowScriptBehaviour>();
    // The reference names file ID 0, the file itself, and path ID 1. The index it returns goes
    // into the type entry, so the script belongs to the stored type and not to the behaviour's own
    // data.
    const int16_t script = static_cast<int16_t>(writer.AddScriptReference(0, 1));
    writer.AddObject(2, *behaviour, writer.AddTypeOf(*behaviour, script));
    Write("scripted.assets", writer);
    SetScriptBehaviourServices(&kRecordingBinding);

    // Not in memory yet: bound to no class, never loaded for it.
    ASSERT_NE(PPtr<Object>(IDOf("scripted.assets", 2)).Get(), nullptr);
    EXPECT_EQ(s_Binding.script, IDOf("scripted.assets", 1));
    EXPECT_EQ(s_Binding.bound, nullptr);
    // Reading the behaviour must not load its script. The ID is passed on in any case, the object
    // only when it is already in memory.
    EXPECT_EQ(Object::IDToPointer(IDOf("scripted.assets", 1)), nullptr);

    Object* asset = PPtr<Object>(IDOf("scripted.assets", 1)).Get();
    ASSERT_NE(asset, nullptr);
    // The behaviour has to be read a second time, now with its script in memory. Destroying it
    // detaches its path ID, and closing the file drops that mark, so that path ID 2 can be loaded
    // again.
    Object::DestroyObjectImmediately(Object::IDToPointer(IDOf("scripted.assets", 2)));
    Manager().CloseFile("scripted.assets", true);
    ASSERT_NE(PPtr<Object>(Manager().GetInstanceIDForPath("scripted.assets", 2)).Get(), nullptr);
    EXPECT_EQ(s_Binding.bound, asset);
    SetScriptBehaviourServices(nullptr);
}

TEST_F(PersistentManagerTest, CompanionFilesReadWholeAreHandedToTheFile)
{
    WriteAssets("images.assets", {1});
    WriteBytes("images.assets.resG", std::vector<uint8_t>(100, 7));
    WriteBytes("images.assets.resS", std::vector<uint8_t>(10, 1));
    SerializedFile* file = Manager().GetSerializedFileByPath("images.assets");
    ASSERT_NE(file, nullptr);
    ASSERT_NE(file->GetResourceImage(0), nullptr);
    // The size of 100 tells the images apart: index 0 holds the .resG file, not the .resS file of
    // 10 bytes.
    EXPECT_EQ(file->GetResourceImage(0)->GetSize(), 100u);
    EXPECT_EQ(file->GetResourceImage(1), nullptr);
    EXPECT_EQ(file->GetResourceImage(2), nullptr); // streamed later, never read whole
    EXPECT_FALSE(Manager().IsKeptOpen("images.assets"));
}
}

namespace
{
TEST_F(PersistentManagerTest, TheMainThreadIntegratesWhileTheLoadingThreadReads)
{
    constexpr int kCount = 200;
    SerializedFileWriter writer;
    std::vector<StoredAsset*> assets;
    for (int i = 0; i < kCount; ++i)
    {
        assets.push_back(Asset(i));
        // Each asset refers back to the one before it, so the loading thread keeps turning
        // references into IDs while the main thread integrates their targets.
        if (i > 0)
            assets[i]->other = PPtr<Object>(assets[i - 1]);
        writer.AddObject(i + 1, *assets[i]);
    }
    Write("stream.assets", writer);
    // All IDs are asked for before the thread starts, so both threads work from the same finished
    // list.
    std::vector<InstanceID> ids;
    for (int i = 0; i < kCount; ++i)
        ids.push_back(IDOf("stream.assets", i + 1));

    std::thread loader([&] {
        LoadProgress progress;
        Manager().LoadObjects(ids.data(), kCount, progress);
    });
    // The way a frame's time slice integrates: give up on the lock when the
    // loading thread holds it, and try again later.
    size_t integrated = 0;
    std::vector<bool> done(kCount, false);
    while (integrated < kCount)
    {
        for (int i = 0; i < kCount; ++i)
        {
            // The done check has to come first. With the operands swapped, a finished entry would
            // take the lock and skip the call that releases it, and no later attempt would
            // succeed.
            if (done[i] || !Manager().GetIntegrationMutex().TryLock())
                continue;
            // Null alone does not tell an object that is not read yet from one already registered,
            // so the lookup decides. An entry that is neither stays open for the next round; the
            // call has released the lock either way.
            if (Manager().IntegrateLoadedObject(ids[i]) != nullptr || Object::IDToPointer(ids[i]) != nullptr)
            {
                done[i] = true;
                ++integrated;
            }
        }
    }
    loader.join();
    for (int i = 0; i < kCount; ++i)
    {
        const StoredAsset* asset = static_cast<StoredAsset*>(Object::IDToPointer(ids[i]));
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(asset->value, i);
        EXPECT_EQ(asset->other.GetInstanceID(), i > 0 ? ids[i - 1] : kInstanceIDNone);
        // One threaded awakening for each object and as many log entries as objects: none was read
        // or integrated twice, however the two threads interleaved.
        EXPECT_EQ(asset->threadedAwakenings, 1);
    }
    EXPECT_EQ(AwakeLog().size(), size_t(kCount));
}
}

TEST_F(PersistentManagerTest, AFileReadWholeResolvesReferencesInsideItselfAndBeyond)
{
    // One way of loading a ring file whole. The path IDs decide the shape of the file, the
    // remaining members how it is loaded and what is in memory beforehand.
    struct Case
    {
        const char* name;
        std::vector<int64_t> pathIDs;
        bool preallocate;
        int loadedBefore; // index of an object read before the whole file, or -1
        bool integrating; // loaded and integrated in one call
    };
    // Sequences and gaps check that references inside the file are found by path ID and not by
    // position: in {3, 10, 11, 500, 501} the second object is 10, not 4. The single object checks
    // a ring whose references all lead to itself.
    const Case cases[] = {
        {"path IDs in sequence", {1, 2, 3, 4, 5}, false, -1, false},
        {"path IDs in sequence, integrating", {1, 2, 3, 4, 5}, false, -1, true},
        {"path IDs with gaps", {3, 10, 11, 500, 501}, false, -1, false},
        {"path IDs with gaps, integrating", {3, 10, 11, 500, 501}, false, -1, true},
        {"one object in memory already", {1, 2, 3, 4}, false, 2, false},
        {"one object in memory already, integrating", {1, 2, 3, 4}, false, 1, true},
        {"preallocated", {1, 2, 3, 4}, true, -1, false},
        {"preallocated, path IDs too large for a block", {1, int64_t(1) << 40, (int64_t(1) << 40) + 1}, true, -1, false},
        {"a single object", {9}, false, -1, false},
    };
    int file = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string name = Format("ring%d.assets", file++).c_str();
        WriteRing(name, c.pathIDs);
        const size_t n = c.pathIDs.size();
        // Loads one object in the usual way first. The whole-file load then has to leave it alone
        // and still resolve the others' references to it.
        StoredAsset* before = c.loadedBefore >= 0 ? Load(name, c.pathIDs[c.loadedBefore]) : nullptr;

        dynamic_array<InstanceID> ids(kMemTempAlloc);
        // The integrating call returns no IDs, so the list is built here in the form the other
        // call gives: one entry for each object, with none in the place of the one that was loaded
        // already.
        if (c.integrating)
        {
            ASSERT_FALSE(Manager().LoadFileCompletelyAndIntegrate(name.c_str()));
            for (size_t i = 0; i < n; ++i)
                ids.push_back(int(i) == c.loadedBefore ? kInstanceIDNone : IDOf(name, c.pathIDs[i]));
        }
        else
        {
            LoadProgress progress;
            ASSERT_FALSE(Manager().LoadFileCompletely(name.c_str(), nullptr, ids, c.preallocate, progress));
            Manager().IntegrateAllLoadedObjects();
        }
        ASSERT_EQ(ids.size(), n);
        // Preallocated IDs come from the load; the others are the file's own.
        std::vector<InstanceID> expected;
        // Preallocated objects are linked to no file, so asking by path would give other IDs than
        // the ones they were loaded under.
        for (size_t i = 0; i < n; ++i)
            expected.push_back(c.preallocate ? ids[i] : IDOf(name, c.pathIDs[i]));
        for (size_t i = 0; i < n; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_NE(expected[i], kInstanceIDNone);
            StoredAsset* asset = static_cast<StoredAsset*>(Object::IDToPointer(expected[i]));
            ASSERT_NE(asset, nullptr);
            EXPECT_EQ(asset->value, static_cast<int32_t>(100 + i));
            EXPECT_EQ(asset->threadedAwakenings, 1);
            EXPECT_EQ(asset->other.GetInstanceID(), expected[(i + 1) % n]);
            ASSERT_EQ(asset->links.size(), 3u);
            EXPECT_EQ(asset->links[0].GetInstanceID(), expected[i]);
            EXPECT_EQ(asset->links[1].GetInstanceID(), expected[(i + n - 1) % n]);
            // The link out of the file must give the same ID in each case, the preallocated ones
            // included: the far object keeps the ID of its own file.
            EXPECT_EQ(asset->links[2].GetInstanceID(), IDOf("beyond.assets", 7));
            if (int(i) == c.loadedBefore)
            {
                EXPECT_EQ(asset, before) << "read once";
                EXPECT_EQ(ids[i], kInstanceIDNone) << "skipped as loaded";
            }
        }
        EXPECT_EQ(PPtr<StoredAsset>(IDOf("beyond.assets", 7))->value, 700);
    }
}

TEST_F(PersistentManagerTest, RecordsMadeForAWholeFileMatchThoseMadeOneByOne)
{
    // The same objects in two files: one read whole, the other object by
    // object in a batch; both on a loading thread and not integrated yet.
    const std::vector<int64_t> pathIDs = {1, 2, 3, 4, 5, 6};
    WriteRing("whole.assets", pathIDs);
    WriteRing("single.assets", pathIDs);
    // Asking for these IDs touches single.assets only. The IDs of whole.assets are left for the
    // load itself to make, and the lookups further down must agree with them.
    std::vector<InstanceID> single;
    for (int64_t pathID : pathIDs)
        single.push_back(IDOf("single.assets", pathID));
    std::thread loader([&] {
        dynamic_array<InstanceID> ids(kMemTempAlloc);
        LoadProgress whole;
        Manager().LoadFileCompletely("whole.assets", nullptr, ids, false, whole);
        LoadProgress batch;
        Manager().LoadObjects(single.data(), static_cast<int32_t>(single.size()), batch);
    });
    loader.join();

    dynamic_array<InstanceID> produced(kMemTempAlloc);
    Manager().CollectLoadedObjects(produced);
    // Six objects from each file make twelve. One more or fewer would mean that a record was
    // doubled or lost on one of the two ways.
    EXPECT_EQ(produced.size(), 2 * pathIDs.size());
    for (size_t i = 0; i < pathIDs.size(); ++i)
    {
        SCOPED_TRACE(i);
        const size_t next = (i + 1) % pathIDs.size();
        // FindReadObject answers for objects that are read but not integrated, so the two are
        // compared before integration could hide a difference.
        StoredAsset* whole = static_cast<StoredAsset*>(Manager().FindReadObject(IDOf("whole.assets", pathIDs[i])));
        StoredAsset* one = static_cast<StoredAsset*>(Manager().FindReadObject(single[i]));
        ASSERT_NE(whole, nullptr);
        ASSERT_NE(one, nullptr);
        EXPECT_EQ(whole->GetInstanceID(), IDOf("whole.assets", pathIDs[i]));
        EXPECT_EQ(whole->value, one->value);
        EXPECT_EQ(whole->threadedAwakenings, one->threadedAwakenings);
        EXPECT_EQ(whole->threadedAwakenings, 1);
        EXPECT_EQ(whole->IsPersistent(), one->IsPersistent());
        // The rings lie in different files, so the references are compared by position, each
        // within its own file. Only the link to beyond.assets can be compared directly.
        EXPECT_EQ(whole->other.GetInstanceID(), IDOf("whole.assets", pathIDs[next]));
        EXPECT_EQ(one->other.GetInstanceID(), single[next]);
        EXPECT_EQ(whole->links[2].GetInstanceID(), one->links[2].GetInstanceID());
    }
    Manager().IntegrateAllLoadedObjects();
    // Each file's objects awake in ID order, as objects of one bucket do.
    std::vector<size_t> wholeOrder;
    std::vector<size_t> singleOrder;
    // Notes positions in the ring instead of IDs, because the IDs of the two files differ. If both
    // files awake in the same order, the two lists are equal.
    for (const AwakeRecord& record : AwakeLog())
    {
        for (size_t i = 0; i < pathIDs.size(); ++i)
        {
            if (record.instanceID == IDOf("whole.assets", pathIDs[i]))
                wholeOrder.push_back(i);
            if (record.instanceID == single[i])
                singleOrder.push_back(i);
        }
    }
    EXPECT_EQ(wholeOrder, singleOrder);
    EXPECT_EQ(wholeOrder.size(), pathIDs.size());
}

TEST_F(PersistentManagerTest, AFileReadWholeOnTheLoadingThreadStaysCorrectWhileTheMainThreadWorks)
{
    // The loading thread reads a file whole while the main thread reads
    // another file whole, looks objects up and integrates what it may, the
    // way a frame does.
    constexpr int kCount = 300;
    // Path IDs run from 1 to 300, so index i has path ID i + 1 and value 100 + i.
    std::vector<int64_t> pathIDs;
    for (int i = 0; i < kCount; ++i)
        pathIDs.push_back(i + 1);
    WriteRing("background.assets", pathIDs);
    WriteAssets("foreground.assets", {1, 2, 3});
    std::vector<InstanceID> ids;
    for (int64_t pathID : pathIDs)
        ids.push_back(IDOf("background.assets", pathID));

    std::thread loader([&] {
        dynamic_array<InstanceID> loaded(kMemTempAlloc);
        LoadProgress progress;
        Manager().LoadFileCompletely("background.assets", nullptr, loaded, false, progress);
    });
    // This load overlaps with the one on the other thread. It may meet objects of the background
    // file, which the loop below allows for by accepting objects that are already registered.
    EXPECT_FALSE(Manager().LoadFileCompletelyAndIntegrate("foreground.assets"));
    size_t integrated = 0;
    std::vector<bool> done(kCount, false);
    while (integrated < size_t(kCount))
    {
        for (int i = 0; i < kCount; ++i)
        {
            // Finished entries are left before the lock is tried, so that the lock is not taken
            // without the call that gives it back.
            if (done[i])
                continue;
            // A lookup that never loads, from any thread.
            if (Object* found = Object::InstanceIDToObjectThreadSafe(ids[i], 1))
                EXPECT_EQ(found->GetInstanceID(), ids[i]);
            // Another holder of the lock does not make the main thread wait. The entry stays open
            // and is tried again in the next pass.
            if (!Manager().GetIntegrationMutex().TryLock())
                continue;
            if (Manager().IntegrateLoadedObject(ids[i]) != nullptr || Object::IDToPointer(ids[i]) != nullptr)
            {
                done[i] = true;
                ++integrated;
            }
        }
    }
    loader.join();
    // The loop has already seen all the IDs it knows; this picks up whatever else the manager may
    // still hold after the thread has ended.
    Manager().IntegrateAllLoadedObjects();
    for (int i = 0; i < kCount; ++i)
    {
        SCOPED_TRACE(i);
        const StoredAsset* asset = static_cast<StoredAsset*>(Object::IDToPointer(ids[i]));
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(asset->value, 100 + i);
        // A value of 2 would mean that the object was read by both threads or processed again at
        // integration.
        EXPECT_EQ(asset->threadedAwakenings, 1);
        EXPECT_EQ(asset->other.GetInstanceID(), ids[(i + 1) % kCount]);
        EXPECT_EQ(asset->links[1].GetInstanceID(), ids[(i + kCount - 1) % kCount]);
        EXPECT_EQ(asset->links[2].GetInstanceID(), IDOf("beyond.assets", 7));
    }
    // In the foreground file path ID and value are the same number, since WriteAssets numbers the
    // values 1, 2, 3 from 1.
    for (int64_t pathID = 1; pathID <= 3; ++pathID)
    {
        const StoredAsset* asset = static_cast<StoredAsset*>(Object::IDToPointer(IDOf("foreground.assets", pathID)));
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(asset->value, pathID);
    }
}
