#pragma once

// The one image of the translated UI system, shared by every UI folder, the
// game's scripts and the content builder. Namespaces: KestuEngine.UI for the
// components, KestuEngine.UI.Collections for the collections, pools and
// setters.
struct VurdelClass;

namespace KestuEngine::UI
{
inline constexpr const char* kUIImageName = "KestuEngine.UI.dll";

// A class of the image's KestuEngine.UI namespace by name (the interfaces
// the UI finds on components); null before the image loads.
VurdelClass* UIImageClass(const char* name);
}
