#pragma once

// Routes libcurl's allocations to the memory manager under the Curl label.
// Takes effect only before the first URL connection starts; later calls
// change nothing.
void UseEngineMemoryForCurl();
