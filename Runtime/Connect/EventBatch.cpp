/*
 * Holds a group of queued events with their shared header and keeps them in a folder of their own
 * below the root: "e" has one event per line, "s" the header, "g" the group key, and "d" marks a
 * folder that could not be deleted. Add fills a batch, Save and Load move it to and from disk, and
 * the build methods turn its first events into request bodies without removing them. RemoveFirst
 * drops them once they are done with. The folder name starts with the block id, from which Load
 * recovers the creation time and counter.
 */
#include "Runtime/Connect/EventBatch.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <utility>

#include "Runtime/Connect/CloudClock.h"
#include "Runtime/Connect/CloudFiles.h"
#include "Runtime/Connect/JsonTextFragments.h"
#include "Runtime/Connect/QueuedEvent.h"
#include "Runtime/Core/Hash/XXHash.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileUtilities.h"

namespace KestuEngine::CloudWebService
{
namespace
{
// Process-wide; only cloud jobs (one at a time) open batches.
uint16_t s_BlockCounter = 0;

// Handed to the join functions, which see the event list only as an untyped pointer; the cast must
// match the list's element type.
const core::string& EventText(const void* items, size_t index)
{
    return static_cast<QueuedEvent* const*>(items)[index]->text;
}

bool WriteText(const core::string& path, const core::string& text) { return WriteWholeCloudFile(path, text.data(), text.size()); }

// An undeletable file: its state is recorded, its first byte overwritten,
// and its deletion tried once more.
void RetryFileDelete(const core::string& path, bool& deleted, bool& locked)
{
    FileEntry entry(ResolvePath(path.c_str()).c_str());
    // A file that is already missing counts as deleted.
    if (!entry.Exists() || entry.Delete(false))
    {
        deleted = true;
        return;
    }
    locked = entry.IsLocked();
    {
        // In a scope of its own, so that the accessor is gone before the last deletion below.
        FileAccessor file;
        if (file.Open(entry, kFileModeReadWrite))
        {
            uint64_t written = 0;
            file.WriteAt(0, 1, "\n", &written);
        }
    }
    deleted = entry.Delete(false);
}

// Judged by looking at the path afterwards, so a folder that never existed also counts as gone.
bool FolderGone(const core::string& path)
{
    DeleteExisting(path.c_str(), true);
    return !PathExists(path.c_str());
}
} // namespace

// Block id 170000000000007 gives "170000000000007." and eight hexadecimal digits hashed from the
// header. The longest name takes 29 characters, so the buffer is ample.
core::string BatchFolderName(uint64_t blockId, const core::string& header)
{
    char name[48];
    std::snprintf(name, sizeof(name), "%" PRIu64 ".%08x", blockId, XXHash32(header.data(), header.size(), kStringHashSeed));
    return core::string(name);
}

// Stops at the first character that is not a digit: "170000000000007.0a1b2c3d" gives
// 170000000000007, and text without leading digits gives 0. The pointer must not be null.
uint64_t LeadingDecimalNumber(const char* name)
{
    uint64_t value = 0;
    for (; *name >= '0' && *name <= '9'; ++name)
        value = value * 10 + static_cast<uint64_t>(*name - '0');
    return value;
}

// "3|abc" gives "abc". A key without a bar, or with nothing after it, is returned whole.
core::string SingleBodyTarget(const core::string& groupKey)
{
    const size_t bar = groupKey.find('|');
    if (bar == core::string::npos || bar + 1 >= groupKey.size())
        return groupKey;
    return groupKey.substr(bar + 1);
}

core::string EventBatch::FolderPath(const core::string& name) const { return JoinCloudPath(root, name.c_str()); }

// Gives up the batch's event references and makes it ready for reuse. The root stays, so the same
// object can load another folder below it.
void EventBatch::Reset()
{
    for (QueuedEvent* event : events)
        event->Release();
    events.clear();
    folderName.deallocate();
    header.clear();
    groupKey.clear();
    inUse = false;
    dirty = false;
    headerDirty = false;
    dispatcherOwned = false;
    blockId = 0;
    createdAt = 0;
    counter = 0;
}

// The 16-bit counter stays below 65536 and so fits in the five decimal digits under the seconds:
// second 1700000000 with counter 7 gives 170000000000007. The counter keeps batches opened within
// the same second apart.
void EventBatch::AssignBlockId()
{
    createdAt = static_cast<uint32_t>(CurrentSecondsSince1970());
    counter = s_BlockCounter++;
    blockId = static_cast<uint64_t>(createdAt) * 100000u + counter;
}

// Takes a reference of its own, given back by RemoveFirst or Reset. The first event also fixes the
// block id, and with it the creation time.
void EventBatch::Add(QueuedEvent* event)
{
    event->AddRef();
    events.push_back(event);
    if (blockId == 0)
        AssignBlockId();
    dirty = true;
}

void EventBatch::RemoveFirst(size_t count)
{
    if (events.empty())
        return;
    // A count above the number of events held removes them all.
    const size_t removed = std::min(count, events.size());
    for (size_t i = 0; i < removed; ++i)
        events[i]->Release();
    events.erase(events.begin(), events.begin() + static_cast<ptrdiff_t>(removed));
    dirty = true;
}

// Returns false for a batch without events even though the file is written, so callers cannot take
// true for an empty batch.
bool EventBatch::WriteEvents() const
{
    core::string lines(kMemTempAlloc);
    for (const QueuedEvent* event : events)
    {
        // Nonzero flags go in front of the text, so flags 3 give "(3)" and then the event; zero
        // flags add nothing. The longest prefix, with ten digits, takes 13 characters with its
        // terminator.
        if (event->flags != 0)
        {
            char prefix[16];
            std::snprintf(prefix, sizeof(prefix), "(%u)", event->flags);
            lines += prefix;
        }
        lines += event->text;
        lines += '\n';
    }
    // A batch without events still gets its (empty) file.
    return WriteText(JoinCloudPath(FolderPath(folderName), "e"), lines) && !events.empty();
}

// Rewrites only the events of a batch whose folder already has a name. After a failed write the
// batch stays dirty, so a later call tries again.
bool EventBatch::SaveEvents()
{
    if (!dirty)
        return false;
    const bool written = WriteEvents();
    if (written)
        dirty = false;
    return written;
}

bool EventBatch::Save()
{
    // The name is fixed by the first save; a header changed later does not move the batch to
    // another folder.
    if (folderName.empty())
    {
        if (blockId == 0)
            AssignBlockId();
        folderName = BatchFolderName(blockId, header);
    }
    const core::string folder = FolderPath(folderName);
    if (!CreateDirectoryIfMissing(folder.c_str(), false))
        return false;

    bool headerWritten = true;
    if (headerDirty)
    {
        headerWritten = WriteText(JoinCloudPath(folder, "s"), header);
        // Written only along with a changed header, and its outcome does not affect the result.
        if (!groupKey.empty())
            WriteText(JoinCloudPath(folder, "g"), groupKey);
    }
    const bool eventsWritten = WriteEvents();
    if (!headerWritten && !eventsWritten)
        return false;
    dirty = false;
    headerDirty = false;
    return true;
}

// Reads the file in pieces of the buffer's size and cuts them into lines. With a buffer of 4 and
// the text "ab\ncd\n", the first piece yields "ab" and leaves "c" over; the second completes it to
// "cd". A missing or empty file returns false.
bool EventBatch::LoadEvents(const core::string& folder, char* buffer, size_t bufferSize)
{
    if (buffer == nullptr || bufferSize == 0)
        return false;
    FileAccessor file;
    if (!file.Open(ResolvePath(JoinCloudPath(folder, "e").c_str()).c_str(), kFileModeRead))
        return false;
    // Done only after the file has opened, so a missing file leaves the events already held
    // untouched.
    for (QueuedEvent* event : events)
        event->Release();
    events.clear();
    const uint64_t length = file.Size();
    if (length == 0)
        return false;

    core::string partial(kMemTempAlloc);
    uint64_t consumed = 0;
    while (consumed < length)
    {
        uint64_t got = 0;
        const uint64_t want = std::min<uint64_t>(bufferSize, length - consumed);
        // A read that delivers nothing must end the loop, which would otherwise never reach the
        // length.
        if (!file.Read(want, buffer, &got) || got == 0)
            return false;
        consumed += got;
        size_t start = 0;
        for (size_t i = 0; i < got; ++i)
        {
            if (buffer[i] != '\n')
                continue;
            const char* line = buffer + start;
            size_t lineLength = i - start;
            if (!partial.empty())
            {
                partial.append(line, lineLength);
                line = partial.data();
                lineLength = partial.size();
            }
            // Lines that do not parse are left out. No AddRef here, unlike in Add.
            if (QueuedEvent* event = ParseEventLine(line, lineLength))
                events.push_back(event);
            partial.clear();
            start = i + 1;
        }
        // Keeps the unfinished end of this piece, or all of it when it has no newline, so a line
        // may be longer than the buffer.
        partial.append(buffer + start, got - start);
    }
    // Text after the last newline is an unfinished write: dropped.
    return true;
}

// One readable part, events or header, is enough for success, so callers must check for the one
// they need. The group key is optional.
bool EventBatch::Load(const core::string& name, char* buffer, size_t bufferSize)
{
    blockId = LeadingDecimalNumber(name.c_str());
    createdAt = static_cast<uint32_t>(blockId / 100000u);
    counter = static_cast<uint16_t>(blockId % 100000u);
    folderName = name;
    const core::string folder = FolderPath(name);

    const bool eventsLoaded = LoadEvents(folder, buffer, bufferSize);
    const bool headerLoaded = ReadWholeFile(header, JoinCloudPath(folder, "s").c_str());
    ReadWholeFile(groupKey, JoinCloudPath(folder, "g").c_str());
    if (!eventsLoaded && !headerLoaded)
        return false;
    dirty = false;
    headerDirty = false;
    return true;
}

// Tries the whole folder twice, then "e" and "s" one by one, then the folder again. The four flags
// describe only the latest call and feed the dispatcher's delete report. The events in memory are
// not touched.
bool EventBatch::Delete(const core::string& name)
{
    eDeleted = eLocked = sDeleted = sLocked = false;
    const core::string folder = FolderPath(name);
    if (FolderGone(folder) || FolderGone(folder))
        return true;
    if (DirectoryExists(folder.c_str()))
    {
        RetryFileDelete(JoinCloudPath(folder, "e"), eDeleted, eLocked);
        RetryFileDelete(JoinCloudPath(folder, "s"), sDeleted, sLocked);
    }
    return FolderGone(folder);
}

bool EventBatch::HasDeleteMarker(const core::string& name) const { return PathExists(JoinCloudPath(FolderPath(name), "d").c_str()); }

// Only the file's presence counts, so it is left empty.
void EventBatch::WriteDeleteMarker(const core::string& name) { WriteWholeCloudFile(JoinCloudPath(FolderPath(name), "d"), "", 0); }

// Fills in both counts even when it returns false for lack of a valid event; the dispatcher uses
// them to drop unusable events.
bool EventBatch::JoinFirst(size_t count, bool asLines, BatchBody& body, core::string& joinedText) const
{
    count = std::min(count, events.size());
    JoinedItems joined = asLines ? JoinLines(events.data(), count, &EventText) : JoinArray(events.data(), count, &EventText);
    body.eventCount = joined.validCount;
    body.skippedCount = joined.invalidCount;
    joinedText = std::move(joined.text);
    return joined.validCount != 0;
}

bool EventBatch::BuildObjectBody(size_t count, const char* headerKey, const char* eventsKey, BatchBody& body) const
{
    core::string array(kMemTempAlloc);
    if (!JoinFirst(count, false, body, array))
        return false;
    body.text = ObjectBody(headerKey, eventsKey, array);
    return true;
}

bool EventBatch::BuildLineBody(size_t count, const char* commonKey, BatchBody& body) const
{
    core::string lines(kMemTempAlloc);
    if (!JoinFirst(count, true, body, lines))
        return false;
    body.text = LineBody(commonKey, lines);
    return true;
}

// Uses the first event's text as the whole body, without the header, and takes the address from
// the group key.
bool EventBatch::BuildSingleBody(BatchBody& body) const
{
    body.eventCount = 0;
    body.skippedCount = 0;
    if (events.empty())
        return false;
    body.text = events.front()->text;
    body.target = SingleBodyTarget(groupKey);
    body.eventCount = 1;
    return true;
}

// Wraps the one report event in an array, so it has the same shape as an ordinary object body.
void EventBatch::BuildObjectDeleteReport(const core::string& eventText, const char* headerKey, const char* eventsKey,
                                         BatchBody& body) const
{
    core::string array(kMemTempAlloc);
    array += '[';
    array += eventText;
    array += ']';
    body.text = ObjectBody(headerKey, eventsKey, array);
    body.eventCount = 1;
    body.skippedCount = 0;
}

void EventBatch::BuildLineDeleteReport(const core::string& eventText, const char* commonKey, BatchBody& body) const
{
    body.text = LineBody(commonKey, eventText);
    body.eventCount = 1;
    body.skippedCount = 0;
}

// Gives a form like {"header":{...},"events":[...]}. The comma depends on whether the header
// member was written, since a leading one would break the JSON. The events key is inserted as it
// stands, so it must need no escaping.
core::string EventBatch::ObjectBody(const char* headerKey, const char* eventsKey, const core::string& array) const
{
    ChunkedTextBuilder builder(kJsonChunkSize, kMemTempAlloc);
    builder.AppendString("{");
    const bool headerWritten = AppendMember(builder, headerKey, header);
    if (!array.empty())
    {
        if (headerWritten)
            builder.AppendString(",");
        builder.AppendString("\"");
        builder.AppendString(eventsKey);
        builder.AppendString("\":");
        builder.AppendBytes(array.data(), array.size());
    }
    builder.AppendString("}");
    return builder.ToString();
}

// Puts the header, under the common key, ahead of the event lines, which are appended unchanged.
core::string EventBatch::LineBody(const char* commonKey, const core::string& lines) const
{
    ChunkedTextBuilder builder(kJsonChunkSize, kMemTempAlloc);
    AppendObjectLine(builder, commonKey, header);
    builder.AppendBytes(lines.data(), lines.size());
    return builder.ToString();
}
} // namespace KestuEngine::CloudWebService
