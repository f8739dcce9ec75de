#pragma once
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/GfxDevice/VertexChannels.h"

// One device declaration per distinct channel layout, kept until Clear.
// Lookups run on any thread: the read map is searched without a lock (it
// changes only in MergeWriteMap and Clear, which the owner calls while no
// lookup runs); a miss searches and fills the write map under the mutex.
// Back ends supply creation and destruction.
class VertexDeclarationCache
{
public:
    VertexDeclarationCache();
    // Frees the maps but destroys no declaration: owners call Clear first.
    virtual ~VertexDeclarationCache();
    VertexDeclarationCache(const VertexDeclarationCache&) = delete;
    VertexDeclarationCache& operator=(const VertexDeclarationCache&) = delete;

    // Any thread. Null only when creation gives null.
    virtual VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& channels);
    // Moves the write map into the read map; no lookup may run meanwhile.
    void MergeWriteMap();
    // Merges, destroys every declaration once in key order, empties both maps.
    void Clear();

    // For tests, while no lookup runs.
    size_t GetReadMapSize() const;
    size_t GetWriteMapSize() const;

protected:
    // Runs with the mutex held: must not call back into the cache.
    virtual VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& channels) = 0;
    virtual void DestroyVertexDeclaration(VertexDeclaration* declaration) = 0;

private:
    struct DeclarationMap;

    DeclarationMap* m_Maps; // the read and the write map
    Mutex m_Mutex;
};
