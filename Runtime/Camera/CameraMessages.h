#pragma once

class MessageIdentifier;

// The messages camera culling sends: to the camera's game object before it
// culls, and to each visible renderer whose game object handles it.
extern MessageIdentifier kOnPreCull;           // "OnPreCull"
extern MessageIdentifier kOnWillRenderObject;  // "OnWillRenderObject"
