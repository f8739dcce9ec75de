#pragma once
#include <cstdint>
#include <vector>

#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

// A null object reference as the stream writer lays it out: file 0, path 0.
inline void PutReference(std::vector<uint8_t>& bytes)
{
    Put<int32_t>(bytes, 0);
    Put<int64_t>(bytes, 0);
}
