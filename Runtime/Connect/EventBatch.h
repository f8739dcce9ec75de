#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Strings/String.h"

// A batch of queued events under one session header, kept as a folder of
// files under the "ArchivedEvents" folder until it has been sent:
// "e" one event per line ("(flags)text" when flags are set), "s" the header,
// "g" the group key (the body-format override of all its events) and "d",
// an empty marker of a batch that was sent but could not be deleted.
// Touched by one cloud job at a time.
namespace KestuEngine::CloudWebService
{
class EventBatcher;
struct QueuedEvent;

// One request body made from a batch.
struct BatchBody
{
    core::string text;
    core::string target; // single form only
    uint64_t eventCount = 0;
    uint64_t skippedCount = 0;
};

class EventBatch
{
public:
    EventBatch() = default;
    ~EventBatch() { Reset(); }
    EventBatch(const EventBatch&) = delete;
    EventBatch& operator=(const EventBatch&) = delete;

    // Releases every event and clears everything but root, owner and index.
    void Reset();
    // Takes a reference; the first event fixes the creation time and block id.
    void Add(QueuedEvent* event);
    void RemoveFirst(size_t count);
    // True when "s" or "e" was written.
    bool Save();
    // Rewrites "e" when dirty.
    bool SaveEvents();
    // Reads the folder of that name under root; the buffer holds the pieces of "e".
    bool Load(const core::string& name, char* buffer, size_t bufferSize);
    // Deletes the named folder under root; true when it is gone.
    bool Delete(const core::string& name);
    bool HasDeleteMarker(const core::string& name) const;
    void WriteDeleteMarker(const core::string& name);

    // Bodies of the first count events; false when none of them is an object text.
    bool BuildObjectBody(size_t count, const char* headerKey, const char* eventsKey, BatchBody& body) const;
    bool BuildLineBody(size_t count, const char* commonKey, BatchBody& body) const;
    bool BuildSingleBody(BatchBody& body) const;
    // The reports of a folder that could not be deleted, from an error event's text.
    void BuildObjectDeleteReport(const core::string& eventText, const char* headerKey, const char* eventsKey, BatchBody& body) const;
    void BuildLineDeleteReport(const core::string& eventText, const char* commonKey, BatchBody& body) const;

    // The folder path of name under root.
    core::string FolderPath(const core::string& name) const;
    size_t GetEventCount() const { return events.size(); }

    core::string root;
    core::string folderName;
    EventBatcher* owner = nullptr;
    core::string groupKey;
    core::string header;
    std::vector<QueuedEvent*> events;
    bool inUse = false;
    bool dirty = false;
    bool headerDirty = false;
    bool dispatcherOwned = false;
    uint64_t blockId = 0;
    int32_t index = 0;
    uint32_t createdAt = 0;
    uint16_t counter = 0;
    // The outcome of the last Delete for "e" and "s".
    bool eDeleted = false;
    bool eLocked = false;
    bool sDeleted = false;
    bool sLocked = false;

private:
    void AssignBlockId();
    bool WriteEvents() const;
    // The first count events joined; false when none was an object text.
    bool JoinFirst(size_t count, bool asLines, BatchBody& body, core::string& joinedText) const;
    core::string ObjectBody(const char* headerKey, const char* eventsKey, const core::string& array) const;
    core::string LineBody(const char* commonKey, const core::string& lines) const;
    bool LoadEvents(const core::string& folder, char* buffer, size_t bufferSize);
};

// The batch folder name: the decimal block id, a point and the header's
// 32-bit xxHash in eight lower-case hexadecimal digits.
core::string BatchFolderName(uint64_t blockId, const core::string& header);
// The decimal number a name starts with (0 when none): block ids and body kinds.
uint64_t LeadingDecimalNumber(const char* name);
// The target of a single-event group key: what follows its first '|', or the
// whole key when nothing does.
core::string SingleBodyTarget(const core::string& groupKey);
} // namespace KestuEngine::CloudWebService
