#pragma once
#include <string>

// A header value as it may go on the wire: HTTP/1.1 lets no sender generate
// a folded line, and a line break inside a value would start a header of the
// value's choosing. Each run of line breaks with the spaces and tabs around
// it becomes one space.
std::string UnfoldHeaderValue(const std::string& value);
