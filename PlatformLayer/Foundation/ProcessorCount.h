#pragma once

// The processors the calling thread may run on: its CPU affinity, which a
// container, a cgroup's cpuset or taskset narrows below the machine's online
// count. Thread pools size themselves from this, so a process held to two
// processors of a large machine does not start a worker per processor it
// can never use. The online count when the affinity cannot be read; -1 when
// the kernel answers neither. Any thread.
int AvailableProcessorCount();
