#pragma once
#include "Runtime/Core/Strings/String.h"

// Whether a request at `from` may follow a redirect to `to`: only to the
// web's own schemes, http and https, and never from https down to http. A
// file, data or any other target would let the server that answers choose
// what of the player's machine the request reads.
bool IsRedirectTargetAllowed(const core::string& from, const core::string& to);

// The scheme of an absolute URL in lower case, or empty when the text does
// not start with one.
core::string UrlScheme(const core::string& url);
