/*
 * Writes the file of extra built-in shaders, together with two default materials that use them. A
 * fixed table gives each shader source its identifier in the file; the sources are looked up in a
 * folder, added to the writer under those identifiers, and the materials then refer to them by the
 * same numbers. The file is not written if a source is missing. The material objects have to live
 * until the writer has finished, after which they are destroyed here.
 */
#include "Tools/Content/BuiltinExtraWriter.h"

#include <cstdint>
#include <filesystem>

#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// Ties a shader source to the identifier under which other files refer to it. The identifier must
// be unique in the table, while the order of the rows only sets the order in which the sources are
// listed.
struct ExtraShader
{
    int64_t localFileID;
    const char* source;  // the description under the shader folder
};

// Never renumber a row: levels and the script mapper keep these identifiers.
constexpr ExtraShader kExtraShaders[] = {
    {1, "BlitCopy.json"},
    {2, "BlitCopyDepth.json"},
    {3, "BlitCopyFromTexArray.json"},
    {kUIDefaultShaderExtraFileID, "UI-Default.json"},
    {5, "UI-DefaultETC1.json"},
    {kScreenSpaceShadowsExtraFileID, "Internal-ScreenSpaceShadows.json"},
    {kLitShaderExtraFileID, "Kestu-Lit.json"},
    {kSpriteShaderExtraFileID, "Sprites-Default.json"},
    {kParticleShaderExtraFileID, "Particles-Default.json"},
    {kUnlitColorShaderExtraFileID, "Unlit-Color.json"},
    {kAdditiveParticleShaderExtraFileID, "Particles-Additive.json"},
    {kBloomShaderExtraFileID, "Bloom.json"},
    {40, "Internal-GUITextureClip.json"},
    {41, "Internal-GUITextureClipText.json"},
    {42, "Internal-GUIRoundedRect.json"},
    {43, "Internal-GUITexture.json"},
    {kDeferredShadingExtraFileID, "Internal-DeferredShading.json"},
    {kDeferredReflectionsExtraFileID, "Internal-DeferredReflections.json"},
    {kLegacyDeferredLightingExtraFileID, "Internal-PrePassLighting.json"},
    {kCombineDepthNormalsExtraFileID, "Internal-CombineDepthNormals.json"},
    {kMotionVectorsExtraFileID, "Internal-MotionVectors.json"},
    {kStencilWriteExtraFileID, "Internal-StencilWrite.json"},
    {kCubeBlendExtraFileID, "Internal-CubeBlend.json"},
    {kCubeCopyExtraFileID, "Internal-CubeCopy.json"},
    {kCubeBlurExtraFileID, "Internal-CubeBlur.json"},
    {kGIDebugTextureUVExtraFileID, "GIDebug-TextureUV.json"},
    {kGIDebugUV1sAsPositionsExtraFileID, "GIDebug-UV1sAsPositions.json"},
};

// A default material of the file: the shader of the same file with that
// local identifier. The writer reads the objects when it writes the file:
// the caller destroys them after that.
void AddDefaultMaterial(SerializedFileWriter& writer, const char* name, int64_t shaderFileID, int64_t materialFileID, std::vector<Object*>& made)
{
    Shader* shader = static_cast<Shader*>(Object::CreateFromType(Shader::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    // File index 0 means the file being written. The empty shader object is not added itself, and
    // the material's reference to it is written as shaderFileID, so that identifier must belong to
    // a row of the table.
    writer.MapReference(shader->GetInstanceID(), 0, shaderFileID);
    Material* material =
        static_cast<Material*>(Object::CreateFromType(Material::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    material->Reset();
    material->SetName(name);
    material->SetShader(shader);
    writer.AddObject(materialFileID, *material);
    // The material goes in before the shader, so the caller's loop destroys it before the object
    // it refers to.
    made.push_back(material);
    made.push_back(shader);
}
} // namespace

// Lists the sources found in the folder, in table order. A missing one is left out without an
// error, so a caller that needs the full set must compare the count with the table, as
// WriteBuiltinExtraResources does.
std::vector<BuiltinShaderSource> BuiltinExtraShaderSources(const std::string& folder)
{
    std::vector<BuiltinShaderSource> sources;
    for (const ExtraShader& shader : kExtraShaders)
    {
        const std::string path = folder + "/" + shader.source;
        std::error_code failure;
        // This overload reports through failure instead of throwing, so a path that cannot be
        // examined counts as missing.
        if (std::filesystem::is_regular_file(path, failure))
            sources.push_back({shader.localFileID, shader.source, path});
    }
    return sources;
}

bool WriteBuiltinExtraResources(const std::string& path, std::string& error, const std::string& folder)
{
    const std::vector<BuiltinShaderSource> sources = BuiltinExtraShaderSources(folder);
    // One missing source is enough to stop, before any folder is created. Otherwise references to
    // its identifier would lead nowhere.
    if (sources.size() != sizeof(kExtraShaders) / sizeof(kExtraShaders[0]))
    {
        error = "a source of the extra built-in shaders is missing from " + folder;
        return false;
    }
    std::error_code failure;
    // A folder that already exists is not an error here, so writing again to the same place works.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), failure);
    if (failure)
    {
        error = "cannot make the folder of " + path + ": " + failure.message();
        return false;
    }
    SerializedFileWriter writer;
    // No message is set here because error is passed to the call. The return comes before any
    // material is made, so there is nothing to destroy yet.
    if (!AddShaderSources(writer, sources, error))
        return false;
    std::vector<Object*> made;
    AddDefaultMaterial(writer, "Sprites-Default", kSpriteShaderExtraFileID, kSpritesDefaultMaterialExtraFileID, made);
    AddDefaultMaterial(writer, "Particles-Default", kParticleShaderExtraFileID, kParticlesDefaultMaterialExtraFileID, made);
    // The result is kept instead of returned at once, so that the objects are destroyed whether or
    // not the write succeeded. They cannot go earlier, because the writer still reads them during
    // this call.
    const bool written = writer.WriteFile(path);
    for (Object* object : made)
        Object::DestroyObjectImmediately(object);
    if (written)
        return true;
    error = "cannot write " + path;
    return false;
}
