#pragma once

class Camera;
class Material;

// The camera's skybox step: the material drawn around the camera with its
// position, clip planes, field of view and aspect. Main thread.
void DrawSkybox(Material* material, const Camera& camera);
