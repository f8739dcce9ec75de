#pragma once
#include "Runtime/Core/Objects/InstanceID.h"

class Material;
class Texture2D;

// The materials of the GUI clip shaders, made once on first request; making
// either also makes the 16 x 16 clip mask texture (clear border, opaque
// inside) and binds it as the global _GUIClipTexture.
Material* GetGUITextureClipMaterial();
Material* GetGUITextureClipTextMaterial();
Texture2D* GetGUIClipMaskTexture();
// The material kept under the ID, made from the GUI shader found by name
// through the script mapper when there is none (without the shader the
// material answers the default one).
Material* KeptGUIMaterial(InstanceID& id, const char* shaderName);
// Destroys the object kept under the ID unless it is gone already; the ID
// becomes none.
void DestroyGUIResource(InstanceID& id);
// Destroys what the getters made (module clean-up).
void ReleaseGUIClipMaterials();
