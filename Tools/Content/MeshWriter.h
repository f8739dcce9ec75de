#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Mesh;
class SerializedFileWriter;

// The meshes of the built-in resources, generated in code: "Cube.fbx" (unit
// cube, four vertices per face), "pyramid.fbx" (unit square base, apex at
// 0.5), "icosahedron.fbx" and "icosphere.fbx" (radius 0.5, the sphere two
// subdivisions of the icosahedron). Positions, normals and texture
// coordinates, one triangle sub-mesh.
const std::vector<std::string>& BuiltinMeshNames();
// Fills the mesh (named after the built-in); false for another name.
bool BuildBuiltinMesh(const std::string& name, Mesh& mesh);

// Adds the mesh to the file, stored uncompressed (level 0) or compressed at
// level 1 to 3 (higher levels are lossier); levels outside 0 to 3 are refused.
bool AddMesh(SerializedFileWriter& writer, int64_t pathID, Mesh& mesh, int compressionLevel);

// The built-in mesh's path ID in the built-in resource table; 0 for another name.
int64_t BuiltinMeshPathID(const std::string& name);

// "kestu default resources": the built-in meshes, uncompressed, the
// built-in script assets, the shaders with a source (BuiltinShadersWriter.h),
// the splash screen's images (BuiltinSplashWriter.h) and the built-in font
// "Arial.ttf" (BuiltinFontWriter.h).
bool WriteBuiltinResources(const std::string& path, std::string& error);
