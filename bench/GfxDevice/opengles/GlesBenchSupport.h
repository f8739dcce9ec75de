#pragma once
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/Programs/ParameterValueStream.h"

// What the OpenGL ES benchmarks share: a console hook that keeps the
// driver's start-up lines off the output, and the value stream a pass
// gives a program whose values are all vectors.

inline bool QuietGlesBenchLog(int, const char*, va_list)
{
    return false;
}

// One vec4 per value parameter, valueOf(index, component) each, then the
// ends of the values, textures, buffers and samplers.
template <typename ValueOf>
std::vector<uint8_t> MakeVectorValueStream(size_t valueCount, ValueOf valueOf)
{
    std::vector<uint8_t> stream;
    const auto word = [&stream](uint32_t value) {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
        stream.insert(stream.end(), bytes, bytes + 4);
    };
    for (size_t i = 0; i < valueCount; ++i)
    {
        word(ParameterValueStream::MakeValueHeader(1, static_cast<uint32_t>(i)));
        for (int component = 0; component < 4; ++component)
        {
            const float value = valueOf(i, component);
            uint32_t bits;
            std::memcpy(&bits, &value, 4);
            word(bits);
        }
    }
    word(ParameterValueStream::kEndOfValues);
    word(0);
    word(ParameterValueStream::kEndOfBuffers);
    word(0);
    return stream;
}
