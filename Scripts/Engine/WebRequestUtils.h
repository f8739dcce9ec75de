#pragma once
#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"

namespace KestuEngineInternal
{
// WebRequestUtils.RedirectTo(baseUri, redirectUri): the redirect's target
// resolved against the URL it answered, as RFC 3986 resolves a reference.
// Raises ArgumentException when the base is not an absolute URL.
VurdelString* WebRequestUtils_RedirectTo(VurdelString* baseUri, VurdelString* redirectUri);
}
