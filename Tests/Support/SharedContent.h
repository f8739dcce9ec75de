#pragma once
#include <string>
#include <vector>

#include "Tests/Support/ChildProcess.h"

// The content builder's data for the options, copied into the folder (made
// when missing). The builder runs once for each set of options and each
// build of the builder, keeping its data in its own build folder, beside
// bin/ (test-content/): a data write costs seconds under the sanitizers, and
// the process suites play a few data sets in many cases. Test processes
// that ask at once wait for the one that writes. A failed write is not
// kept: each asker runs the builder and sees the failure itself. The result
// is the builder's status and output, also written to the log path. Tests of
// the builder's own run start it themselves.
ChildProcessResult WriteSharedContent(const std::string& builder, const std::vector<std::string>& options, const std::string& folder,
                                      const std::string& logPath);
