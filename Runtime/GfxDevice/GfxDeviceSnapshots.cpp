/*
 * Copies a device's built-in shader values, matrices and state into a snapshot and back, member by
 * member, and passes them from one device to another the same way.
 */
#include "Runtime/GfxDevice/GfxDevice.h"

GfxDevice::StateSnapshot::StateSnapshot() : worldViewDirty(false), state()
{
    ResetBuiltinShaderParamValues(builtins);
    worldMatrix.SetIdentity();
    projectionMatrix.SetIdentity();
    worldViewMatrix.SetIdentity();
}

void GfxDevice::SaveState(StateSnapshot& snapshot) const
{
    snapshot.builtins = m_BuiltinParams;
    snapshot.worldMatrix = m_WorldMatrix;
    snapshot.projectionMatrix = m_ProjectionMatrix;
    snapshot.worldViewMatrix = m_WorldViewMatrix;
    // The flag travels with its matrix: restored apart, an outdated world-view matrix could pass
    // for a current one.
    snapshot.worldViewDirty = m_WorldViewDirty;
    snapshot.state = m_State;
}

void GfxDevice::RestoreState(const StateSnapshot& snapshot)
{
    m_BuiltinParams = snapshot.builtins;
    m_WorldMatrix = snapshot.worldMatrix;
    m_ProjectionMatrix = snapshot.projectionMatrix;
    m_WorldViewMatrix = snapshot.worldViewMatrix;
    m_WorldViewDirty = snapshot.worldViewDirty;
    m_State = snapshot.state;
}

void GfxDevice::CopyStateFrom(const GfxDevice& other)
{
    // Going through a snapshot leaves the list of copied members to SaveState and RestoreState,
    // which must match.
    StateSnapshot snapshot;
    other.SaveState(snapshot);
    RestoreState(snapshot);
}
