/*
 * Builds the built-in meshes by name and writes the built-in resources into one serialized file.
 * WriteBuiltinResources fills each mesh from generated geometry, adds it under the path ID from
 * the resource table, then adds the scripts, skin, splash images, shaders and font to the same
 * writer. The objects it created are destroyed after the write step, whether or not that
 * succeeded.
 */
#include "Tools/Content/MeshWriter.h"

#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Misc/BuiltinResourceRows.h"
#include "Tools/Content/BuiltinFontWriter.h"
#include "Tools/Content/BuiltinScriptsWriter.h"
#include "Tools/Content/BuiltinShadersWriter.h"
#include "Tools/Content/BuiltinSplashWriter.h"
#include "Tools/Content/BuiltinSkinWriter.h"
#include "Tools/Content/MeshGeometry.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

// A name added here also needs a branch in BuildBuiltinMesh and a row in kBuiltinResourceRows,
// since its path ID comes from that row.
const std::vector<std::string>& BuiltinMeshNames()
{
    static const std::vector<std::string> names = {"Cube.fbx", "icosahedron.fbx", "icosphere.fbx", "pyramid.fbx"};
    return names;
}

bool BuildBuiltinMesh(const std::string& name, Mesh& mesh)
{
    MeshGeometry g;
    if (name == "Cube.fbx")
        g = CubeGeometry();
    else if (name == "icosahedron.fbx")
        g = SphereGeometry(0);
    else if (name == "icosphere.fbx")
        g = SphereGeometry(2);
    else if (name == "pyramid.fbx")
        g = PyramidGeometry();
    else
        return false;
    FillMesh(g, name.c_str(), mesh);
    return true;
}

int64_t BuiltinMeshPathID(const std::string& name)
{
    // The type is compared as well as the name, so a row of another type with the same name is not
    // taken.
    for (const BuiltinResourceRow& row : kBuiltinResourceRows)
        if (row.type == &NativeType::Mesh && name == row.name)
            return row.localFileID;
    return 0;
}

bool AddMesh(SerializedFileWriter& writer, int64_t pathID, Mesh& mesh, int compressionLevel)
{
    // Checked before anything changes, so a refused level leaves the mesh and the writer as they
    // were.
    if (compressionLevel < 0 || compressionLevel > 3)
        return false;
    mesh.SetMeshCompression(static_cast<uint8_t>(compressionLevel));
    writer.AddObject(pathID, mesh);
    return true;
}

bool WriteBuiltinResources(const std::string& path, std::string& error)
{
    SerializedFileWriter writer;
    std::vector<Mesh*> meshes;
    for (const std::string& name : BuiltinMeshNames())
    {
        Mesh* mesh = static_cast<Mesh*>(Object::CreateFromType(Mesh::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        meshes.push_back(mesh);
        BuildBuiltinMesh(name, *mesh);
        AddMesh(writer, BuiltinMeshPathID(name), *mesh, 0);
    }
    std::vector<Object*> scripts;
    AddBuiltinScripts(writer, scripts);
    AddBuiltinSkin(writer, scripts);
    std::vector<Object*> font;
    AddBuiltinSplashImages(writer, font);
    // If the shaders fail, the font is not tried and nothing is written, so error keeps the first
    // reason.
    const bool added = AddBuiltinShaders(writer, error) && AddBuiltinFont(writer, font, error);
    const bool written = added && writer.WriteFile(path);
    for (Mesh* mesh : meshes)
        Object::DestroyObjectImmediately(mesh);
    // The skin before its script, which it refers to.
    for (auto it = scripts.rbegin(); it != scripts.rend(); ++it)
        Object::DestroyObjectImmediately(*it);
    for (auto it = font.rbegin(); it != font.rend(); ++it)
        Object::DestroyObjectImmediately(*it);
    // Only a failed write gets this message; a failed addition keeps its own.
    if (added && !written)
        error = "cannot write " + path;
    return written;
}
