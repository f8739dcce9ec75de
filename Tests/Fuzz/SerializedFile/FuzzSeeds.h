#pragma once

// Writes serialized files of every version and byte order, with and without
// type trees, holding objects with references, scripts and external files,
// into the folder, and one texture of every stored class: the fuzzer's
// starting corpus.
void WriteSerializedFileSeeds(const char* folder);
