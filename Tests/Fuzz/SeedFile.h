#pragma once
// Seeds for the fuzzers that link nothing of the test support: one input
// file, written whole.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

inline void WriteSeedFile(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
