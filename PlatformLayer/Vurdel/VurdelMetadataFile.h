#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// "global-metadata.dat": the metadata of every translated class linked into
// the program, written at build time by the metadata tool from the same
// declarations (VurdelDeclare.h) and tied to the program by a hash of them.
namespace vurdel
{
constexpr char kMetadataFileName[] = "global-metadata.dat";

enum class MetadataSource
{
    kNotLoaded,
    kFile,        // "global-metadata.dat" in the data folder
    kCompiledIn,  // the declarations themselves, when no data folder is set
};

// The metadata file of this program's declarations; false with a message
// naming the declaration that is wrong. Needs no runtime.
bool WriteCompiledInMetadata(std::vector<uint8_t>& out, std::string& error);

// The images this program's declarations define, by name, without the
// class library's; sorted.
std::vector<std::string> CompiledInImageNames();

// Checks metadata bytes against this program (header, checksum, hash,
// every count, offset and index) without loading anything.
bool CheckMetadataBytes(const uint8_t* data, size_t size, std::string& error);

// Loads the metadata once, when vurdel_init or the first use of a class
// asks: "global-metadata.dat" from the folder set with vurdel_set_data_dir
// when one is set, else the compiled-in declarations. A file that is
// missing, truncated, corrupt or written for another build is refused: the
// reason goes to the platform log, the class library comes from the
// compiled-in declarations so that the runtime stays usable, and the answer
// is false (vurdel_init then answers 0 and start-up fails). Main thread.
bool EnsureMetadataLoaded();
MetadataSource GetMetadataSource();
// Why the file was refused; empty when it was not.
std::string GetMetadataError();
}
