// The out-of-memory tests ask for more memory than the machine has: the
// sanitizers' allocators must answer null then, as the system heap does.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
extern "C" const char* __tsan_default_options() { return "allocator_may_return_null=1"; }
