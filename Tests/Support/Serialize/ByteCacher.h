/*
 * Serves a byte vector to a cached reader, either as fixed-size blocks or as direct copies, and
 * logs each request in order. Tests fill failingBlocks to make chosen locks fail, then look at
 * locks and directReads to see how the reader went through the data.
 */
#pragma once
#include <algorithm>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "Runtime/Serialize/CacheReaderBase.h"

// A cacher over bytes in memory that records what the reader asks of it and
// can make chosen blocks fail to read.
class ByteCacher : public CacheReaderBase
{
public:
    ByteCacher(std::vector<uint8_t> contents, size_t blockSize) : m_Bytes(std::move(contents)), m_BlockSize(blockSize), m_Zeros(blockSize, 0) {}

    // Not touched by failingBlocks. The caller must keep position + size within the contents.
    bool ReadDirect(void* destination, size_t position, size_t size) override
    {
        directReads.emplace_back(position, size);
        std::memcpy(destination, m_Bytes.data() + position, size);
        return true;
    }
    bool LockBlock(size_t blockIndex, const uint8_t*& begin, const uint8_t*& end) override
    {
        locks.push_back(blockIndex);
        // Clamped to the contents: with 20 bytes in blocks of 16, block 1 is bytes 16 to 19 and
        // block 2 is empty.
        const size_t start = std::min(blockIndex * m_BlockSize, m_Bytes.size());
        const size_t length = std::min(m_BlockSize, m_Bytes.size() - start);
        if (failingBlocks.count(blockIndex) != 0)
        {
            // A failed lock still hands out a readable range of the usual length, filled with
            // zeros.
            begin = m_Zeros.data();
            end = begin + length;
            return false;
        }
        begin = m_Bytes.data() + start;
        end = begin + length;
        return true;
    }
    void UnlockBlock(size_t) override {}
    size_t GetBlockSize() const override { return m_BlockSize; }
    core::string GetPathName() const override { return core::string("bytes.bin"); }
    size_t GetFileLength() const override { return m_Bytes.size(); }

    std::vector<std::pair<size_t, size_t>> directReads;
    std::vector<size_t> locks;
    std::set<size_t> failingBlocks;

private:
    std::vector<uint8_t> m_Bytes;
    size_t m_BlockSize;
    std::vector<uint8_t> m_Zeros;
};

// 0, 1, 2, ... 255, 0, 1, ...
inline std::vector<uint8_t> CountingBytes(size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}
