/*
 * Builds one scene object around a mesh that lives in another file. An empty mesh object stands in
 * for the built-in one: the writer is told which file and identifier its instance ID means, and
 * the components refer to it by that ID alone.
 */
#include "Tools/Content/FixtureMeshObject.h"

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Renderers/Renderer.h"
#include "Runtime/Misc/BuiltinResourceRows.h"
#include "Runtime/Shaders/Material.h"
#include "Tools/Content/MadeObjects.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

GameObject* AddFixtureMeshObject(MadeObjects& made, SerializedFileWriter& writer, int32_t builtinFile, const char* name, const char* meshName,
                                 const Vector3f& position, const Vector3f& scale, Material& material)
{
    GameObject* object = CreateGameObjectWithComponents(name, {"Transform"});
    made.Keep(object);
    object->QueryComponent<Transform>()->SetLocalPosition(position);
    object->QueryComponent<Transform>()->SetLocalScale(scale);
    Object& mesh = *made.Make(Mesh::GetTypeRecordStatic(), false);
    writer.MapReference(mesh.GetInstanceID(), builtinFile, BuiltinMeshPathID(meshName));
    AddMeshComponents(*object, mesh.GetInstanceID());
    Renderer* renderer = object->QueryComponent<Renderer>();
    // The object is already in made's keeping by now, so a caller that gets null has nothing to
    // delete.
    if (renderer == nullptr)
        return nullptr;
    // The slot has to exist before material 0 can be set.
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(0, material.GetInstanceID());
    return object;
}
