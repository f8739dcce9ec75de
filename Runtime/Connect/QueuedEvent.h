#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Strings/String.h"

namespace KestuEngine::CloudWebService
{
class EventBatcher;

// Body-format overrides an event may carry; other kinds use the configured form.
enum EventBodyKind : int32_t
{
    kEventBodyDefault = 0,
    kEventBodyUnversioned = 1,
    kEventBodyLines = 2,
    kEventBodySingle = 3,
};

// Dispatch flags of an event.
enum EventDispatchFlags : uint32_t
{
    kEventCloseBatch = 1,
    kEventSaveAtOnce = 2,
};

// One serialised event waiting for upload, shared between the thread that
// queues it and the cloud worker; freed by the release that reaches 0.
struct QueuedEvent
{
    core::string text;   // the JSON envelope, one line
    core::string target; // upload target of a single-event body
    uint32_t flags = 0;
    EventBatcher* batcher = nullptr;
    int32_t kind = kEventBodyDefault;
    std::atomic<int32_t> refCount{1};

    static QueuedEvent* Create(const core::string& text, uint32_t flags = 0, int32_t kind = kEventBodyDefault,
                               const core::string& target = core::string());
    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
};

// A stored line of "e": "(flags)text" or plain text; null for an empty line.
QueuedEvent* ParseEventLine(const char* line, size_t length);
} // namespace KestuEngine::CloudWebService
