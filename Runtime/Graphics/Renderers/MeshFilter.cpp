/*
 * Keeps a mesh reference and copies it into the mesh renderer on the same game object. Loading,
 * SetMesh and the component-added message all go through SetMeshOnRenderer, which writes only when
 * the renderer holds another mesh ID but sends the change message either way. Destruction clears
 * the renderer's reference instead.
 */
#include "Runtime/Graphics/Renderers/MeshFilter.h"

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Renderers/RendererTransfer.h"
#include "Runtime/Serialize/TransferFunctions/FieldRenames.h"

namespace
{
void SendFilterChanged(MeshFilter& filter)
{
    MessageData data;
    filter.SendMessageAny(kMeshFilterChanged, data);
}

MeshRenderer* RendererOf(const MeshFilter& filter)
{
    // Null means either no game object or no mesh renderer on it; callers treat both as nothing to
    // update.
    return filter.GetGameObjectPtr() != nullptr ? filter.GetGameObject().QueryComponent<MeshRenderer>() : nullptr;
}
} // namespace

MeshFilter::MeshFilter(MemoryLabel label) : Kestu::Component(label) {}

void MeshFilter::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    SetMeshOnRenderer();
}

void MeshFilter::WillBeDestroyed()
{
    Super::WillBeDestroyed();
    MeshRenderer* renderer = RendererOf(*this);
    if (renderer != nullptr && renderer->GetMeshID() != kInstanceIDNone)
        renderer->SetMesh(kInstanceIDNone);
    SendFilterChanged(*this);
}

void MeshFilter::SetMesh(InstanceID mesh)
{
    m_Mesh = PPtr<Mesh>(mesh);
    SetMeshOnRenderer();
}

void MeshFilter::SetMeshOnRenderer()
{
    MeshRenderer* renderer = RendererOf(*this);
    // Setting the same mesh again would still recompute the renderer's bounds and report them
    // changed, so equal IDs are skipped.
    if (renderer != nullptr && renderer->GetMeshID() != m_Mesh.GetInstanceID())
        renderer->SetMesh(m_Mesh.GetInstanceID());
    SendFilterChanged(*this);
}

void MeshFilter::InitializeClass()
{
    RegisterFieldRename("MeshFilter", "m_LodMesh", "m_Mesh");
    // Listening for added components lets a renderer added after the filter still receive the
    // mesh.
    GetMessageHandler().RegisterMessageCallback(
        &NativeType::MeshFilter, GameObjectMessages::kOnDidAddComponent,
        [](Object* receiver, int, MessageData&) { static_cast<MeshFilter*>(receiver)->SetMeshOnRenderer(); }, &NativeType::Component);
}

KESTU_IMPLEMENT_TRANSFER(MeshFilter)
KESTU_REGISTER_NATIVE_CLASS(MeshFilter, {.initCallback = &MeshFilter::InitializeClass});
