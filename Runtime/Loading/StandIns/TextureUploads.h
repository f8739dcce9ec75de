#pragma once
// Stand-in: what loading asks of the textures' asynchronous upload, until
// textures land. No texture uploads asynchronously yet: nothing is pending
// and every fence has passed.
#include <cstdint>

class Object;

// The fence of the object's upload still running, false when none runs.
inline bool GetPendingTextureUpload(const Object&, const void*& fenceRecord, uint64_t& fenceValue)
{
    fenceRecord = nullptr;
    fenceValue = 0;
    return false;
}

inline bool IsTextureUploadFinished(const void*, uint64_t) { return true; }
