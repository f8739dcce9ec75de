#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"

// Remembers one result per (grid cell, dominant direction): the particle world
// collisions reuse a ray's answer for rays that start in the same cell and
// point along the same axis and sign. Cells are cellSize wide in x and z and
// four times as tall in y. The map behind it is kept out of this header.
// One thread at a time.
class CellDirectionCache
{
public:
    struct Float3
    {
        float x, y, z;
    };

    // The key hashes never produce these; a key that would is moved aside.
    static constexpr uint64_t kEmptyKey = 0xFFFFFFFFFFFFFFFFull;
    static constexpr uint64_t kDeletedKey = 0xFFFFFFFFFFFFFFFEull;

    explicit CellDirectionCache(MemoryLabel label = kMemParticles);
    ~CellDirectionCache();
    CellDirectionCache(const CellDirectionCache&) = delete;
    CellDirectionCache& operator=(const CellDirectionCache&) = delete;

    // Stores the values for the position's cell and the direction's face,
    // replacing what that key held. True when the entry holds them.
    bool Insert(const Float3& position, const Float3& direction, const Float3& triple1, const Float3& triple2, int32_t int1, int32_t int2,
                float cellSize);
    bool Find(const Float3& position, const Float3& direction, Float3& triple1, Float3& triple2, int32_t& int1, int32_t& int2,
              float cellSize) const;
    size_t size() const;
    void clear();

    // CityHash64 of the three cell coordinates, XORed with the face code
    // (0/1: +x/-x, 2/3: +y/-y, 4/5: +z/-z).
    static uint64_t MakeKey(const Float3& position, const Float3& direction, float cellSize);

private:
    struct Map;
    Map* m_Map;
    MemoryLabel m_Label;
};
