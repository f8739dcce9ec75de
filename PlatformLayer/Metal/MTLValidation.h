#pragma once
#include <string>
#include <vector>

// The simulated layer's API validation: the misuse that the real API's
// validation layer refuses (an encoder opened while another encodes, a draw
// without a pipeline state, a call after endEncoding, a second commit, a
// completion handler added after commit, a render pass into a texture not
// made for rendering) is refused here too. Each refusal writes its error to
// stderr and is kept, so a test sees the Metal device's own misuse. Any thread.
namespace MTLValidation
{
void Report(const std::string& error);
// The errors reported since the last clear, oldest first.
std::vector<std::string> Errors();
void ClearErrors();
}
