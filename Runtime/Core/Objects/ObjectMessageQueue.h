#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"

class GameObject;

enum QueuedMessageValueKind : int32_t
{
    kQueuedMessageNull = 0, // any kind not listed converts to null
    kQueuedMessageInt = 2,
    kQueuedMessageFloat = 3,
    kQueuedMessageString = 4,
    kQueuedMessageArray = 5,
};

// The single argument of a queued message; owned by the queue once enqueued
// (strings and item arrays are heap blocks under the Manager label).
struct QueuedMessageValue
{
    int32_t kind = kQueuedMessageNull;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    int32_t stringLength = 0;
    char* stringBytes = nullptr; // UTF-8; null counts as empty
    int32_t arrayCount = 0;
    QueuedMessageValue* arrayItems = nullptr;

    static QueuedMessageValue MakeInt(int32_t value);
    static QueuedMessageValue MakeFloat(float value);
    static QueuedMessageValue MakeString(const char* bytes, int32_t length);
    // Takes the items (from AllocateItems) over; they are freed with the value.
    static QueuedMessageValue MakeArray(QueuedMessageValue* items, int32_t count);
    static QueuedMessageValue* AllocateItems(int32_t count);
    // Frees what the value owns, recursively, and leaves it null.
    void Free();
};

struct QueuedObjectMessage
{
    char* objectName;  // name or path of the target game object; null counts as empty
    char* methodName;  // null counts as empty
    QueuedMessageValue argument;
};

// Messages addressed to game objects by name, delivered once per frame.
// Guarded by one recursive mutex; the drain runs on the main thread.
class ObjectMessageQueue
{
public:
    ObjectMessageQueue() = default;
    ~ObjectMessageQueue();

    // Any thread. Copies the names; takes the argument over.
    void Enqueue(const char* objectName, const char* methodName, QueuedMessageValue argument);
    size_t GetCount();

private:
    friend void ProcessQueuedObjectMessages(ObjectMessageQueue& queue);
    void DiscardFront(size_t count);

    Mutex m_Mutex;
    dynamic_array<QueuedObjectMessage> m_Messages{kMemManager};
};

// Created on first use and never destroyed.
ObjectMessageQueue& GetObjectMessageQueue();

// Once per frame (player loop). Delivers every message queued before the
// drain began, in queue order, then discards them. A receiver may enqueue
// during the drain: its message stays queued for the next frame's drain.
void ProcessQueuedObjectMessages(ObjectMessageQueue& queue);

// The active game object whose transform matches a name or a path (a leading
// "/" anchors the path at a root), as the game-object lookup searches. The
// game-object layer installs it; without it no target is found.
using QueuedMessageTargetFinder = GameObject* (*)(const char* nameOrPath);
void SetQueuedMessageTargetFinder(QueuedMessageTargetFinder finder);
