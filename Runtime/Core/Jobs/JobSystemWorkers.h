#pragma once

// The job system with a given number of "Worker Thread" workers (1 to 128),
// for tests and benchmarks that compare worker counts; otherwise as
// CreateJobSystem. Main thread, while no job system exists.
void CreateJobSystemWithWorkers(int workerCount);
