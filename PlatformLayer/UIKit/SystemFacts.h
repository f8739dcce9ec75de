#pragma once
#include <cstdint>
#include <string>

// Hardware facts the kernel answers. Any thread.

// The machine's hardware name (uname's machine field, such as "x86_64"):
// not a phone model, so the device tables treat it as a simulator. Empty
// when the kernel does not answer.
std::string HardwareMachine();
// Processors the process may run on (its affinity, else those online), -1
// when the kernel does not answer.
int ProcessorCount();
// Physical memory in bytes, 0 when unknown.
uint64_t PhysicalMemoryBytes();
