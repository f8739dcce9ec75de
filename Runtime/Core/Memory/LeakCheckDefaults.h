#pragma once
// The leak checker's defaults for every sanitized process of ours (the player
// and the test suites), each of which returns them from its own
// __lsan_default_options: the sanitizer's runtime already defines that hook
// weakly, so it has to live in an object linked into the executable itself.
//
// The checker's record of the thread-local blocks of loaded libraries (Mesa's
// shader compiler keeps one per thread) guesses each block's bounds from the
// 16 bytes before it whenever the block starts 16 bytes into a page; with this
// C library those bytes are the allocator's chunk header, so the guess is a
// bogus range that crashes the checker's thread scan at exit ("Tracer caught
// signal 11"), and where a block lands depends only on what was allocated
// before. The C library takes those blocks from the sanitized heap, where the
// checker finds them through each thread's block table anyway, so the record
// is not needed.
inline constexpr const char kLeakCheckDefaultOptions[] = "intercept_tls_get_addr=0";
