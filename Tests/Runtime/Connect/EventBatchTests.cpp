#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Connect/CloudFiles.h"
#include "Runtime/Connect/EventBatch.h"
#include "Runtime/Connect/QueuedEvent.h"
#include "Runtime/Files/FileUtilities.h"
#include "Tests/Runtime/Connect/ConnectTestSupport.h"

namespace
{
using namespace KestuEngine::CloudWebService;

class EventBatches : public ConnectFixture
{
protected:
    void SetUp() override
    {
        ConnectFixture::SetUp();
        batch.root = Archive();
    }
    void AddAll(EventBatch& target, const std::vector<const char*>& texts, uint32_t flags = 0)
    {
        for (const char* text : texts)
        {
            HeldEvent event(text, flags);
            target.Add(event);
        }
    }
    std::vector<std::pair<uint32_t, std::string>> Loaded(const std::string& name)
    {
        EventBatch loaded;
        loaded.root = Archive();
        char buffer[7]; // small pieces: lines cross piece edges
        EXPECT_TRUE(loaded.Load(core::string(name.c_str()), buffer, sizeof(buffer)));
        std::vector<std::pair<uint32_t, std::string>> events;
        for (QueuedEvent* event : loaded.events)
            events.emplace_back(event->flags, Std(event->text));
        return events;
    }
    EventBatch batch;
    char buffer[2048];
};

TEST_F(EventBatches, FirstSaveNamesTheFolderByBlockIdAndHeaderHashAndLaterSavesKeepIt)
{
    batch.header = "{\"session\":1}";
    batch.headerDirty = true;
    AddAll(batch, {"{\"a\":1}"});
    ASSERT_NE(batch.blockId, 0u);
    EXPECT_EQ(batch.createdAt, 1700000000u);
    EXPECT_EQ(batch.blockId, 1700000000ull * 100000u + batch.counter);
    const uint64_t marksBefore = GetBackupExclusionMarkCount();
    ASSERT_TRUE(batch.Save());
    // xxHash-32 of the header with the string seed, computed independently.
    EXPECT_EQ(Std(batch.folderName), std::to_string(batch.blockId) + ".3cedebd3");
    EXPECT_EQ(GetBackupExclusionMarkCount() - marksBefore, 2u); // "s" and "e"

    const std::string name = Std(batch.folderName);
    batch.header = "{\"session\":2}";
    batch.headerDirty = true;
    AddAll(batch, {"{\"b\":2}"});
    ASSERT_TRUE(batch.Save());
    EXPECT_EQ(Std(batch.folderName), name);
    EXPECT_EQ(TemporaryFolder::ReadFile(InFolder(name, "s")), "{\"session\":2}");
    EXPECT_EQ(TemporaryFolder::ReadFile(InFolder(name, "e")), "{\"a\":1}\n{\"b\":2}\n");
    EXPECT_FALSE(batch.dirty);
    EXPECT_FALSE(batch.headerDirty);
}

TEST_F(EventBatches, FilesReadBackByteForByteWithFlagsBeforeTheText)
{
    batch.header = "{\"h\":\"\\u00e9 \\\"q\\\"\"}";
    batch.groupKey = "3|https://loopback.invalid/one";
    batch.headerDirty = true;
    AddAll(batch, {"{\"plain\":0}"});
    AddAll(batch, {"{\"flagged\":3}"}, 3);
    ASSERT_TRUE(batch.Save());
    const std::string name = Std(batch.folderName);
    EXPECT_EQ(TemporaryFolder::ReadFile(InFolder(name, "e")), "{\"plain\":0}\n(3){\"flagged\":3}\n");
    EXPECT_EQ(TemporaryFolder::ReadFile(InFolder(name, "s")), "{\"h\":\"\\u00e9 \\\"q\\\"\"}");
    EXPECT_EQ(TemporaryFolder::ReadFile(InFolder(name, "g")), "3|https://loopback.invalid/one");

    EventBatch loaded;
    loaded.root = Archive();
    ASSERT_TRUE(loaded.Load(core::string(name.c_str()), buffer, sizeof(buffer)));
    EXPECT_EQ(loaded.blockId, batch.blockId);
    EXPECT_EQ(loaded.createdAt, 1700000000u);
    EXPECT_EQ(loaded.counter, batch.counter);
    EXPECT_EQ(Std(loaded.header), Std(batch.header));
    EXPECT_EQ(Std(loaded.groupKey), Std(batch.groupKey));
    EXPECT_EQ(Loaded(name), (std::vector<std::pair<uint32_t, std::string>>{{0, "{\"plain\":0}"}, {3, "{\"flagged\":3}"}}));
}

TEST_F(EventBatches, StoredLinesParseAsWrittenByHandIncludingOddPrefixesAndAPartialLastLine)
{
    TemporaryFolder::MakeFolder(m_Archive + "/42.00000000");
    TemporaryFolder::WriteFile(InFolder("42.00000000", "e"),
                               "(abc){\"x\":1}\n(7)\n\n(12)tail\n(9 no close\n{\"long line across pieces\":true}\n{\"partial\"");
    const auto events = Loaded("42.00000000");
    EXPECT_EQ(events, (std::vector<std::pair<uint32_t, std::string>>{{0, "(abc){\"x\":1}"},
                                                                     {7, ""},
                                                                     {12, "tail"},
                                                                     {0, "(9 no close"},
                                                                     {0, "{\"long line across pieces\":true}"}}));
}

TEST_F(EventBatches, LoadNeedsEventsOrHeaderAndReadsTheBlockIdFromTheName)
{
    TemporaryFolder::MakeFolder(m_Archive + "/171234567800012.abc");
    EventBatch loaded;
    loaded.root = Archive();
    EXPECT_FALSE(loaded.Load(core::string("171234567800012.abc"), buffer, sizeof(buffer)));
    TemporaryFolder::WriteFile(InFolder("171234567800012.abc", "e"), "");
    EXPECT_FALSE(loaded.Load(core::string("171234567800012.abc"), buffer, sizeof(buffer)));
    TemporaryFolder::WriteFile(InFolder("171234567800012.abc", "s"), "{}");
    EXPECT_TRUE(loaded.Load(core::string("171234567800012.abc"), buffer, sizeof(buffer)));
    EXPECT_EQ(loaded.blockId, 171234567800012ull);
    EXPECT_EQ(loaded.createdAt, 1712345678u);
    EXPECT_EQ(loaded.counter, 12u);
    EXPECT_TRUE(loaded.events.empty());

    TemporaryFolder::MakeFolder(m_Archive + "/nodigits");
    TemporaryFolder::WriteFile(InFolder("nodigits", "s"), "{}");
    EXPECT_TRUE(loaded.Load(core::string("nodigits"), buffer, sizeof(buffer)));
    EXPECT_EQ(loaded.blockId, 0u);
}

TEST_F(EventBatches, RewritingEventsWithFewerLeavesExactlyThose)
{
    AddAll(batch, {"{\"a\":1}", "{\"b\":2}", "{\"c\":3}"});
    ASSERT_TRUE(batch.Save());
    batch.RemoveFirst(2);
    EXPECT_TRUE(batch.dirty);
    ASSERT_TRUE(batch.SaveEvents());
    EXPECT_FALSE(batch.SaveEvents()); // nothing changed since
    EXPECT_EQ(TemporaryFolder::ReadFile(InFolder(Std(batch.folderName), "e")), "{\"c\":3}\n");
    batch.RemoveFirst(5);
    EXPECT_TRUE(batch.events.empty());
}

TEST_F(EventBatches, SaveWithoutEventsWritesTheHeaderOnlyAndAFolderThatCannotBeMadeFails)
{
    batch.header = "{}";
    batch.headerDirty = true;
    ASSERT_TRUE(batch.Save());
    EXPECT_EQ(TemporaryFolder::ReadFile(InFolder(Std(batch.folderName), "e")), "");
    EXPECT_TRUE(batch.Save()); // a clean header counts as written

    EventBatch homeless;
    homeless.root = core::string((m_Archive + "/missing/deeper").c_str());
    AddAll(homeless, {"{}"});
    EXPECT_FALSE(homeless.Save());
    EXPECT_FALSE(homeless.folderName.empty());
    EXPECT_TRUE(homeless.dirty);
}

TEST_F(EventBatches, BlockIdsDifferWithinOneSecondAndTheCounterWraps)
{
    EventBatch first;
    EventBatch second;
    AddAll(first, {"{}"});
    AddAll(second, {"{}"});
    EXPECT_EQ(first.createdAt, second.createdAt);
    EXPECT_NE(first.blockId, second.blockId);
    EXPECT_EQ(static_cast<uint16_t>(first.counter + 1), second.counter);

    HeldEvent event("{}");
    uint16_t last = second.counter;
    for (int i = 0; i < 65536; ++i)
    {
        EventBatch next;
        next.Add(event);
        EXPECT_EQ(next.counter, static_cast<uint16_t>(last + 1));
        last = next.counter;
    }
    EXPECT_EQ(last, second.counter); // a full turn
}

TEST_F(EventBatches, ObjectAndLineBodiesHoldOnlyValidEvents)
{
    batch.header = "{\"s\":1}";
    AddAll(batch, {"{\"a\":1}", "broken", "{\"b\":2}", "{\"c\":3}"});
    BatchBody body;
    ASSERT_TRUE(batch.BuildObjectBody(3, "header", "events", body));
    EXPECT_EQ(Std(body.text), "{\"header\":{\"s\":1},\"events\":[{\"a\":1},{\"b\":2}]}");
    EXPECT_EQ(body.eventCount, 2u);
    EXPECT_EQ(body.skippedCount, 1u);
    ASSERT_TRUE(batch.BuildLineBody(10, "common", body));
    EXPECT_EQ(Std(body.text), "{\"common\":{\"s\":1}}\n{\"a\":1}\n{\"b\":2}\n{\"c\":3}\n");
    EXPECT_EQ(body.eventCount, 3u);

    batch.header.clear();
    ASSERT_TRUE(batch.BuildObjectBody(1, "header", "events", body));
    EXPECT_EQ(Std(body.text), "{\"events\":[{\"a\":1}]}");
    ASSERT_TRUE(batch.BuildLineBody(1, "common", body));
    EXPECT_EQ(Std(body.text), "{\"a\":1}\n");
}

TEST_F(EventBatches, AllInvalidEventsGiveNoBodyAndSkipTheRequestedCount)
{
    AddAll(batch, {"x", "[]", " {}", "{\"late\":1}"});
    BatchBody body;
    EXPECT_FALSE(batch.BuildObjectBody(3, "header", "events", body));
    EXPECT_EQ(body.eventCount, 0u);
    EXPECT_EQ(body.skippedCount, 3u);
    EXPECT_FALSE(batch.BuildLineBody(3, "common", body));
    EXPECT_EQ(body.skippedCount, 3u);
}

TEST_F(EventBatches, SingleBodyIsTheFirstEventAndItsTargetComesFromTheGroupKey)
{
    const struct
    {
        const char* key;
        const char* target;
    } cases[] = {{"3|http://127.0.0.1/x", "http://127.0.0.1/x"}, {"3|", "3|"}, {"plain", "plain"}, {"3|a|b", "a|b"}};
    AddAll(batch, {"{\"one\":1}", "{\"two\":2}"});
    for (const auto& c : cases)
    {
        batch.groupKey = c.key;
        BatchBody body;
        ASSERT_TRUE(batch.BuildSingleBody(body));
        EXPECT_EQ(Std(body.text), "{\"one\":1}");
        EXPECT_EQ(Std(body.target), c.target) << c.key;
        EXPECT_EQ(body.eventCount, 1u);
    }
}

TEST_F(EventBatches, DeleteReportsWrapTheErrorEventWithTheHeader)
{
    batch.header = "{\"s\":1}";
    BatchBody body;
    batch.BuildObjectDeleteReport(core::string("{\"type\":\"error\"}"), "header", "events", body);
    EXPECT_EQ(Std(body.text), "{\"header\":{\"s\":1},\"events\":[{\"type\":\"error\"}]}");
    batch.BuildLineDeleteReport(core::string("{\"type\":\"error\"}"), "common", body);
    EXPECT_EQ(Std(body.text), "{\"common\":{\"s\":1}}\n{\"type\":\"error\"}");
    EXPECT_EQ(body.eventCount, 1u);
}

TEST_F(EventBatches, DeleteRemovesTheFolderAndTheMarkerIsSeen)
{
    AddAll(batch, {"{}"});
    ASSERT_TRUE(batch.Save());
    const core::string name = batch.folderName;
    EXPECT_FALSE(batch.HasDeleteMarker(name));
    batch.WriteDeleteMarker(name);
    EXPECT_TRUE(batch.HasDeleteMarker(name));
    EXPECT_EQ(TemporaryFolder::ReadFile(InFolder(Std(name), "d")), "");
    EXPECT_TRUE(batch.Delete(name));
    EXPECT_FALSE(DirectoryExists(batch.FolderPath(name).c_str()));
    EXPECT_TRUE(batch.Delete(core::string("never-there")));
}

TEST_F(EventBatches, ResetReleasesEventsAndClearsTheSlot)
{
    HeldEvent event("{}");
    batch.Add(event);
    EXPECT_EQ(event->refCount.load(), 2);
    batch.inUse = batch.dispatcherOwned = true;
    batch.header = "{}";
    batch.Reset();
    EXPECT_EQ(event->refCount.load(), 1);
    EXPECT_TRUE(batch.events.empty());
    EXPECT_FALSE(batch.inUse || batch.dispatcherOwned || batch.dirty);
    EXPECT_EQ(batch.blockId, 0u);
    EXPECT_TRUE(batch.header.empty());
    EXPECT_EQ(Std(batch.root), m_Archive);
}
} // namespace
