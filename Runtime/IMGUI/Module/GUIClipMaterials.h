#pragma once

class Material;
class Texture2D;

// The materials of the GUI clip shaders, made once on first request; making
// either also makes the 16 x 16 clip mask texture (clear border, opaque
// inside) and binds it as the global _GUIClipTexture.
Material* GetGUITextureClipMaterial();
Material* GetGUITextureClipTextMaterial();
Texture2D* GetGUIClipMaskTexture();
// A material of the GUI shader found by name through the script mapper;
// without the shader the material answers the default one.
Material* CreateGUIShaderMaterial(const char* shaderName);
// Destroys what the getters made (module clean-up).
void ReleaseGUIClipMaterials();
