/*
 * Gives translated C# code its materials, shaders and blits by forwarding to the engine's internal
 * calls. A call by name first gets an identifier from Shader_PropertyToID, then joins the call by
 * identifier at an Impl function, which names the internal call by its full managed signature. No
 * property value is cached on this side, so a read after a write asks the engine again. The class
 * tables at the end tie managed signatures to these functions, including those in the unnamed
 * namespace, so a changed parameter list has to change in the function, in its signature string
 * and in its table entry.
 */
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Scripting/Bindings/Rendering/RenderingBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/Materials.h"
#include "Scripts/Engine/NativeValueViews.h"
#include "Scripts/Engine/RenderingObjects.h"
#include "Scripts/Engine/ScriptSupport.h"

// Material property values by name or identifier, shader lookup and the
// material blit. A name is turned into its identifier here, so both forms
// reach the same internal call.
namespace KestuEngine
{
// Material_INTERNAL_CALL_SetVectorImpl reinterprets a Vector4_t pointer as a Vector4f pointer,
// which this size check guards. It compares sizes only: the order of the components has to be kept
// equal by hand.
static_assert(sizeof(Vector4_t) == sizeof(Vector4f), "passed to the engine by reference");

// Fixes the binding class for the calls below, so that a call site carries nothing but the managed
// signature. The macro is undefined at the end of the unnamed namespace; code after that point
// spells out KESTU_ICALL.
#define RENDERING_ICALL(name) KESTU_ICALL(RenderingInternalCalls, name)

// ---- what other translated classes call (Materials.h)
int32_t Shader_PropertyToID(VurdelString* name) { return RENDERING_ICALL("KestuEngine.Shader::PropertyToID(System.String)")(name); }
// Static on the managed side, so the new material travels as an ordinary first argument and
// appears in the signature string, unlike the instance calls such as SetIntImpl, whose string
// omits it.
void Material_Internal_CreateWithMaterial(Material_t* self, Material_t* source)
{
    RENDERING_ICALL("KestuEngine.Material::Internal_CreateWithMaterial(KestuEngine.Material,KestuEngine.Material)")(self, source);
}
// Both integer setters end here. It sits outside the unnamed namespace because Materials.h offers
// it to callers that already hold an identifier.
void Material_SetIntImpl(Material_t* self, int32_t nameID, int32_t value)
{
    RENDERING_ICALL("KestuEngine.Material::SetIntImpl(System.Int32,System.Int32)")(self, nameID, value);
}
bool Material_HasPropertyID(Material_t* self, int32_t nameID) { return RENDERING_ICALL("KestuEngine.Material::HasProperty(System.Int32)")(self, nameID); }
void Material_EnableKeyword(Material_t* self, VurdelString* keyword)
{
    RENDERING_ICALL("KestuEngine.Material::EnableKeyword(System.String)")(self, keyword);
}
void Material_DisableKeyword(Material_t* self, VurdelString* keyword)
{
    RENDERING_ICALL("KestuEngine.Material::DisableKeyword(System.String)")(self, keyword);
}
// The copying is left wholly to the internal call; no property is transferred one by one here.
void Material_ctorMaterial(Material_t* self, Material_t* source)
{
    VURDEL_METHOD_FRAME(Material_ctorMaterial);
    Material_Internal_CreateWithMaterial(self, source);
}

namespace
{
// ---- Shader

// ---- Material internal calls
void Material_Internal_CreateWithShader(Material_t* self, Shader_t* shader)
{
    RENDERING_ICALL("KestuEngine.Material::Internal_CreateWithShader(KestuEngine.Material,KestuEngine.Shader)")(self, shader);
}
void Material_SetFloatImpl(Material_t* self, int32_t nameID, float value)
{
    RENDERING_ICALL("KestuEngine.Material::SetFloatImpl(System.Int32,System.Single)")(self, nameID, value);
}
// Takes the vector by address because the managed signature has a ref parameter (the & in the
// string).
void Material_INTERNAL_CALL_SetVectorImpl(Material_t* self, int32_t nameID, Vector4_t* value)
{
    RENDERING_ICALL("KestuEngine.Material::INTERNAL_CALL_SetVectorImpl(KestuEngine.Material,System.Int32,KestuEngine.Vector4&)")(
        self, nameID, reinterpret_cast<const Vector4f*>(value));
}
// The parameter is this call's own copy, so its address is valid until the internal call returns
// and the caller's vector cannot be changed through it.
void Material_SetVectorImpl(Material_t* self, int32_t nameID, Vector4_t value) { Material_INTERNAL_CALL_SetVectorImpl(self, nameID, &value); }
void Material_SetTextureImpl(Material_t* self, int32_t nameID, Texture_t* texture)
{
    RENDERING_ICALL("KestuEngine.Material::SetTextureImpl(System.Int32,KestuEngine.Texture)")(self, nameID, texture);
}
Texture_t* Material_GetTextureImpl(Material_t* self, int32_t nameID)
{
    // The static_cast tests nothing at run time: it relies on the return type that the managed
    // signature promises. A null result stays null.
    return static_cast<Texture_t*>(RENDERING_ICALL("KestuEngine.Material::GetTextureImpl(System.Int32)")(self, nameID));
}

// ---- Material public forms
void Material_SetFloatID(Material_t* self, int32_t nameID, float value) { Material_SetFloatImpl(self, nameID, value); }
void Material_SetIntID(Material_t* self, int32_t nameID, int32_t value) { Material_SetIntImpl(self, nameID, value); }
// Costs two internal calls, one for the identifier and one for the value. A caller that sets the
// same property often can keep the identifier and use the nameID form, which makes only the
// second.
void Material_SetInt(Material_t* self, VurdelString* name, int32_t value) { Material_SetIntImpl(self, Shader_PropertyToID(name), value); }
void Material_SetVectorID(Material_t* self, int32_t nameID, Vector4_t value) { Material_SetVectorImpl(self, nameID, value); }
void Material_SetTextureID(Material_t* self, int32_t nameID, Texture_t* texture) { Material_SetTextureImpl(self, nameID, texture); }
Texture_t* Material_GetTextureID(Material_t* self, int32_t nameID) { return Material_GetTextureImpl(self, nameID); }
Texture_t* Material_GetTexture(Material_t* self, VurdelString* name) { return Material_GetTextureImpl(self, Shader_PropertyToID(name)); }
bool Material_HasProperty(Material_t* self, VurdelString* name) { return Material_HasPropertyID(self, Shader_PropertyToID(name)); }
Texture_t* Material_get_mainTexture(Material_t* self)
{
    // The property name is read from the MainTextureName constant in the Material_t table below,
    // so the constant's name there and the literal here must stay the same.
    return Material_GetTextureID(self, Shader_PropertyToID(ClassLiteral(vurdel::ClassOf<Material_t>(), "MainTextureName")));
}

// ---- Graphics
int32_t Graphics_Internal_GetMaxDrawMeshInstanceCount()
{
    return RENDERING_ICALL("KestuEngine.Graphics::Internal_GetMaxDrawMeshInstanceCount()")();
}
void Graphics_INTERNAL_CALL_Internal_BlitMaterial(Texture_t* source, RenderTexture_t* dest, Material_t* mat, int32_t pass, bool setRT, Vector2_t* scale,
                                                  Vector2_t* offset)
{
    // The adjacent literals are joined into one signature string, so the seam needs its comma and
    // must not gain a space.
    RENDERING_ICALL("KestuEngine.Graphics::INTERNAL_CALL_Internal_BlitMaterial(KestuEngine.Texture,KestuEngine.RenderTexture,KestuEngine.Material,"
                    "System.Int32,System.Boolean,KestuEngine.Vector2&,KestuEngine.Vector2&)")(source, dest, mat, pass, setRT, In(scale), In(offset));
}
// Scale and offset arrive by value and go on by address, the same step from value to ref as in
// Material_SetVectorImpl; the addresses hold only for the duration of the call.
void Graphics_Internal_BlitMaterial(Texture_t* source, RenderTexture_t* dest, Material_t* mat, int32_t pass, bool setRT, Vector2_t scale, Vector2_t offset)
{
    Graphics_INTERNAL_CALL_Internal_BlitMaterial(source, dest, mat, pass, setRT, &scale, &offset);
}
#undef RENDERING_ICALL
}

// ---- what image effects call (Materials.h)
Shader_t* Shader_Find(VurdelString* name)
{
    return static_cast<Shader_t*>(KESTU_ICALL(RenderingInternalCalls, "KestuEngine.Shader::Find(System.String)")(name));
}
void Material_ctorShader(Material_t* self, Shader_t* shader)
{
    VURDEL_METHOD_FRAME(Material_ctorShader);
    Material_Internal_CreateWithShader(self, shader);
}
void Material_SetFloat(Material_t* self, VurdelString* name, float value) { Material_SetFloatImpl(self, Shader_PropertyToID(name), value); }
void Material_SetVector(Material_t* self, VurdelString* name, Vector4_t value) { Material_SetVectorImpl(self, Shader_PropertyToID(name), value); }
void Material_SetTexture(Material_t* self, VurdelString* name, Texture_t* texture) { Material_SetTextureImpl(self, Shader_PropertyToID(name), texture); }
void Graphics_Blit(Texture_t* source, RenderTexture_t* dest, Material_t* mat, int32_t pass)
{
    VURDEL_METHOD_FRAME(Graphics_Blit);
    // Scale 1 and offset 0 leave a coordinate as it is (0.25 * 1 + 0 = 0.25), so the source is
    // neither tiled nor shifted. This form always passes true for setRT.
    Graphics_Internal_BlitMaterial(source, dest, mat, pass, true, Vector2_t{1.0f, 1.0f}, Vector2_t{0.0f, 0.0f});
}

VURDEL_CLASS(Shader_t, "KestuEngine.dll", "public sealed class KestuEngine.Shader : Object")
{
    VURDEL_METHOD("public static Shader Find(string name)", Shader_Find);
    VURDEL_METHOD("public static int PropertyToID(string name)", Shader_PropertyToID);
}

// Managed overloads share one name and differ by parameters, so each is tied to a C++ function
// with a name of its own: SetFloat(string, float) to Material_SetFloat, SetFloat(int, float) to
// Material_SetFloatID. Exchanging two such entries would hand a string reference to code that
// expects an integer.
VURDEL_CLASS(Material_t, "KestuEngine.dll", "public class KestuEngine.Material : Object")
{
    VURDEL_CONSTANT("private const string MainTextureName = \"_MainTex\"");
    VURDEL_METHOD("public .ctor(Shader shader)", Material_ctorShader);
    VURDEL_METHOD("public .ctor(Material source)", Material_ctorMaterial);
    VURDEL_METHOD("private static void Internal_CreateWithShader(Material self, Shader shader)", Material_Internal_CreateWithShader);
    VURDEL_METHOD("private static void Internal_CreateWithMaterial(Material self, Material source)", Material_Internal_CreateWithMaterial);
    VURDEL_METHOD("public Texture get_mainTexture()", Material_get_mainTexture);
    VURDEL_METHOD("public Texture GetTexture(string name)", Material_GetTexture);
    VURDEL_METHOD("public Texture GetTexture(int nameID)", Material_GetTextureID);
    VURDEL_METHOD("public bool HasProperty(string propertyName)", Material_HasProperty);
    VURDEL_METHOD("public bool HasProperty(int nameID)", Material_HasPropertyID);
    VURDEL_METHOD("public void SetFloat(string name, float value)", Material_SetFloat);
    VURDEL_METHOD("public void SetFloat(int nameID, float value)", Material_SetFloatID);
    VURDEL_METHOD("public void SetInt(string name, int value)", Material_SetInt);
    VURDEL_METHOD("public void SetInt(int nameID, int value)", Material_SetIntID);
    VURDEL_METHOD("public void SetVector(string name, Vector4 value)", Material_SetVector);
    VURDEL_METHOD("public void SetVector(int nameID, Vector4 value)", Material_SetVectorID);
    VURDEL_METHOD("public void SetTexture(string name, Texture value)", Material_SetTexture);
    VURDEL_METHOD("public void SetTexture(int nameID, Texture value)", Material_SetTextureID);
    VURDEL_METHOD("public void EnableKeyword(string keyword)", Material_EnableKeyword);
    VURDEL_METHOD("public void DisableKeyword(string keyword)", Material_DisableKeyword);
    VURDEL_METHOD("private void SetFloatImpl(int nameID, float value)", Material_SetFloatImpl);
    VURDEL_METHOD("private void SetIntImpl(int nameID, int value)", Material_SetIntImpl);
    VURDEL_METHOD("private void SetVectorImpl(int nameID, Vector4 value)", Material_SetVectorImpl);
    // The ref parameter corresponds to the Vector4_t pointer of the function, while SetVectorImpl
    // in the entry above takes the vector by value.
    VURDEL_METHOD("private static void INTERNAL_CALL_SetVectorImpl(Material self, int nameID, ref Vector4 value)", Material_INTERNAL_CALL_SetVectorImpl);
    VURDEL_METHOD("private void SetTextureImpl(int nameID, Texture value)", Material_SetTextureImpl);
    VURDEL_METHOD("private Texture GetTextureImpl(int nameID)", Material_GetTextureImpl);
}

// Registered by its managed name alone, without a C++ struct: the methods listed are static, so no
// instance layout is needed.
VURDEL_TYPE("KestuEngine.dll", "public sealed class KestuEngine.Graphics")
{
    VURDEL_METHOD("private static int Internal_GetMaxDrawMeshInstanceCount()", Graphics_Internal_GetMaxDrawMeshInstanceCount);
    VURDEL_METHOD("public static void Blit(Texture source, RenderTexture dest, Material mat, int pass)", Graphics_Blit);
    VURDEL_METHOD("private static void Internal_BlitMaterial(Texture source, RenderTexture dest, Material mat, int pass, bool setRT, Vector2 scale, "
                  "Vector2 offset)",
                  Graphics_Internal_BlitMaterial);
    VURDEL_METHOD("private static void INTERNAL_CALL_Internal_BlitMaterial(Texture source, RenderTexture dest, Material mat, int pass, bool setRT, "
                  "ref Vector2 scale, ref Vector2 offset)",
                  Graphics_INTERNAL_CALL_Internal_BlitMaterial);
}
}
