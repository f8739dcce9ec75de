/*
 * Keeps the world, view and projection matrices of the device and the products derived from them.
 * View, device projection and view-projection live in the built-in shader parameters, whose dirty
 * flag is raised when they change, while the world matrix and the projection as given are device
 * members. World-view is computed on demand, but view-projection is rebuilt explicitly. Set the
 * view before the world matrix, because SetViewMatrix resets the latter to identity.
 */
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

void GfxDevice::SetInvertProjectionMatrix(bool invert)
{
    // The flip below negates entries in place, so running it again for an unchanged value would
    // undo it.
    if (m_State.invertProjectionMatrix == invert)
        return;
    m_State.invertProjectionMatrix = invert;
    m_State.stateChanged = true;
    m_BuiltinParams.Vector(kShaderVecProjectionParams).x = invert ? -1.0f : 1.0f;
    // The y scale and y offset of the device projection.
    Matrix4x4f& deviceProjection = m_BuiltinParams.Matrix(kShaderMatGLStateMatrixProjection);
    deviceProjection[5] = -deviceProjection[5];
    deviceProjection[13] = -deviceProjection[13];
    m_ChangedMatrices |= kChangedProjectionMatrix;
    m_BuiltinParams.dirty = true;
    UpdateViewProjection();
}

void GfxDevice::SetWorldMatrixAndType(const Matrix4x4f& matrix, uint32_t transformType)
{
    SetWorldMatrix(matrix);
    SetInvertWindingFromTransform((transformType & kOddNegativeScaleTransform) != 0);
}

void GfxDevice::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_WorldMatrix = matrix;
    m_WorldViewDirty = true;
}

// Expects an affine matrix, since the inverse comes from InvertAffine. World matrices have to be
// set again afterwards.
void GfxDevice::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_WorldViewDirty = true;
    m_BuiltinParams.dirty = true;
    m_BuiltinParams.Matrix(kShaderMatMatrixV) = matrix;
    Matrix4x4f::InvertAffine(matrix, m_BuiltinParams.Matrix(kShaderMatMatrixInvV));
    m_WorldMatrix.SetIdentity();
    UpdateViewProjection();
    m_ChangedMatrices |= kChangedViewMatrix;
}

// Leaves the view-projection product as it was: call UpdateViewProjectionMatrix or SetViewMatrix
// afterwards to bring it up to date.
void GfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_BuiltinParams.dirty = true;
    Matrix4x4f& deviceProjection = m_BuiltinParams.Matrix(kShaderMatGLStateMatrixProjection);
    deviceProjection = matrix;
    // The device that talks to the GPU knows its clip space; behind a client
    // that is the real device.
    const GfxDevice* converter = GetRealGfxDevicePtr();
    if (converter == nullptr)
        converter = this;
    converter->CalculateDeviceProjectionMatrix(deviceProjection, GetGraphicsCaps().usesClipDepthMinusOneToOne, m_State.invertProjectionMatrix);
    // The unconverted matrix is kept as well, so GetProjectionMatrix returns what the caller
    // passed, not the device form.
    m_ProjectionMatrix = matrix;
    m_ChangedMatrices |= kChangedProjectionMatrix;
}

void GfxDevice::UpdateViewProjectionMatrix()
{
    m_BuiltinParams.dirty = true;
    UpdateViewProjection();
}

void GfxDevice::UpdateViewProjection()
{
    MultiplyMatrices4x4(&m_BuiltinParams.Matrix(kShaderMatGLStateMatrixProjection), &m_BuiltinParams.Matrix(kShaderMatMatrixV),
                        &m_BuiltinParams.Matrix(kShaderMatMatrixVP));
}

// The reference is to the cached matrix, whose contents change when this is called again after a
// new world or view matrix.
const Matrix4x4f& GfxDevice::GetWorldViewMatrix()
{
    if (m_WorldViewDirty)
    {
        MultiplyMatrices4x4(&m_BuiltinParams.Matrix(kShaderMatMatrixV), &m_WorldMatrix, &m_WorldViewMatrix);
        m_WorldViewDirty = false;
    }
    return m_WorldViewMatrix;
}

const Matrix4x4f& GfxDevice::GetWorldMatrix() const { return m_WorldMatrix; }
const Matrix4x4f& GfxDevice::GetViewMatrix() const { return m_BuiltinParams.Matrix(kShaderMatMatrixV); }
const Matrix4x4f& GfxDevice::GetProjectionMatrix() const { return m_ProjectionMatrix; }
const Matrix4x4f& GfxDevice::GetDeviceProjectionMatrix() const { return m_BuiltinParams.Matrix(kShaderMatGLStateMatrixProjection); }

// Converts in place. Elements are stored by column, so column * 4 + 1 is the y row and column * 4
// + 2 the z row.
void GfxDevice::CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool usesClipDepthMinusOneToOne, bool invertY) const
{
    if (usesClipDepthMinusOneToOne)
        return;
    if (invertY)
    {
        for (int column = 0; column < 4; ++column)
            matrix[column * 4 + 1] = -matrix[column * 4 + 1];
    }
    // Clip depth -1..1 becomes 0..1, or 1..0 with a reversed depth buffer.
    const float depthScale = GetGraphicsCaps().usesReverseZ ? -0.5f : 0.5f;
    // With w = 1, z = -1 gives -0.5 + 0.5 = 0 and z = 1 gives 1; the reversed scale gives 1 and 0.
    // The w row is only read.
    for (int column = 0; column < 4; ++column)
        matrix[column * 4 + 2] = depthScale * matrix[column * 4 + 2] + 0.5f * matrix[column * 4 + 3];
}
