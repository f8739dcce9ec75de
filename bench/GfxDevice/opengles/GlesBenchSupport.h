#pragma once
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/Programs/GpuProgramParameters.h"
#include "Runtime/GfxDevice/Programs/ParameterValueStream.h"

// What the OpenGL ES benchmarks share: a console hook that keeps the
// driver's start-up lines off the output, and the value stream a pass
// gives a program.

inline bool QuietGlesBenchLog(int, const char*, va_list)
{
    return false;
}

// One element per value parameter of the program: valueOf(parameter, index,
// out) writes its floats (4 for scalars and vectors, 16 for matrices, the
// sizes the stream gives them), then the ends of the values, textures,
// buffers and samplers.
template <typename ValueOf>
std::vector<uint8_t> MakeValueStream(const GpuProgramParameters::ValueParameterList& values, ValueOf valueOf)
{
    std::vector<uint8_t> stream;
    const auto word = [&stream](uint32_t value) {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
        stream.insert(stream.end(), bytes, bytes + 4);
    };
    for (size_t i = 0; i < values.params.size(); ++i)
    {
        const GpuProgramParameters::ValueParameter& parameter = values.params[i];
        word(ParameterValueStream::MakeValueHeader(1, static_cast<uint32_t>(i)));
        float element[16] = {};
        valueOf(parameter, i, element);
        const int floats = parameter.rows > 1 ? 16 : 4;
        for (int component = 0; component < floats; ++component)
        {
            uint32_t bits;
            std::memcpy(&bits, &element[component], 4);
            word(bits);
        }
    }
    word(ParameterValueStream::kEndOfValues);
    word(0);
    word(ParameterValueStream::kEndOfBuffers);
    word(0);
    return stream;
}
