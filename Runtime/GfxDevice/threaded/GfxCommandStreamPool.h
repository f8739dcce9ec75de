#pragma once
#include <cstddef>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"

class ThreadedStreamBuffer;

// Command streams that other threads fill while the main thread writes the
// main stream: the main stream continues on a filled one (command 10177),
// whose last command (10178) hands it back here and the worker back to the
// main stream. Streams are growable, so a writer never waits for a reader;
// a returned stream keeps its memory for the next writer. Any thread.
class GfxCommandStreamPool
{
public:
    GfxCommandStreamPool() = default;
    // Destroys every stream; one still in use is reported.
    ~GfxCommandStreamPool();
    GfxCommandStreamPool(const GfxCommandStreamPool&) = delete;
    GfxCommandStreamPool& operator=(const GfxCommandStreamPool&) = delete;

    // A free stream, rewound, or a new one; in use until it is returned.
    ThreadedStreamBuffer* Acquire();
    // Moves a stream in use to the free list. A stream that is not in use (returned
    // twice, or never from this pool) is refused with an error: false.
    bool Return(ThreadedStreamBuffer* stream);

    size_t CountInUse() const;
    size_t CountFree() const;

private:
    mutable Mutex m_Mutex;
    dynamic_array<ThreadedStreamBuffer*> m_InUse{kMemGfxThread};
    dynamic_array<ThreadedStreamBuffer*> m_Free{kMemGfxThread};
};
