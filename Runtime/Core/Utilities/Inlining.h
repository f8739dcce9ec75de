#pragma once

// KESTU_FORCE_INLINE: inline this function into every caller, in optimised
// builds only. Forcing it in an unoptimised build buys no speed, yet makes
// the compiler copy the body (and everything it inlines in turn) into every
// caller: a header of small forced-inline templates then costs a debug
// batch several seconds of code generation.
#if defined(__OPTIMIZE__)
#define KESTU_FORCE_INLINE [[gnu::always_inline]]
#else
#define KESTU_FORCE_INLINE
#endif
