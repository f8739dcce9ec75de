#pragma once

// Writes archives of all four forms, every compression kind and the block and
// directory options into the folder: the fuzzer's starting corpus.
void WriteArchiveSeeds(const char* folder);
