#pragma once
#include <string>
#include <vector>

#include "Tools/Content/MeshGeometry.h"

class Mesh;

// The game's meshes, made in code with the same numbers on every run.
// Lathes and solids stand on the y axis, the ship and the bullet point
// along +z (the forward of a look rotation); the quad and the arrow lie in
// the xy plane facing -z, towards a camera looking along +z.
//   "Ship"        a faceted dart, nose at z = 0.7, wings 1 wide
//   "RockLarge", "RockMedium", "RockSmall"
//                 jittered, flat-shaded icospheres of radius about 1, 0.6
//                 and 0.35, each with its own jitter
//   "Bullet"      a capsule 0.46 long and 0.16 thick
//   "Saucer"      a disc 1.2 across with a dome
//   "Gem"         a six-sided cut stone 0.75 high
//   "Box"         the unit cube
//   "Quad"        the unit square, texture coordinates 0 to 1
//   "Arrow"       a flat arrow 1 long pointing along +y
//   "Sphere"      a smooth sphere of radius 0.5, finer than the built-in one
//   "Dot"         a coarse sphere of radius 0.5 (80 faces, 42 corners) for
//                 what shows only a few pixels wide: few enough corners to
//                 batch, where the sphere's 1280 faces cost the rasteriser
//                 more than the pixels they cover
const std::vector<std::string>& GameMeshNames();
// The named mesh's geometry; empty for another name.
MeshGeometry GameMeshGeometry(const std::string& name);
// Fills the mesh (named after it); false for another name.
bool BuildGameMesh(const std::string& name, Mesh& mesh);
