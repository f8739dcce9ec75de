#pragma once

class MessageIdentifier;

// The messages camera culling and rendering send: to the camera's game
// object before it culls and around its render, and to each visible renderer
// whose game object handles it.
extern MessageIdentifier kOnPreCull;           // "OnPreCull"
extern MessageIdentifier kOnWillRenderObject;  // "OnWillRenderObject"
extern MessageIdentifier kOnPreRender;         // "OnPreRender"
extern MessageIdentifier kOnPostRender;        // "OnPostRender"
