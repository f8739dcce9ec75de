#pragma once
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"

class Matrix4x4f;
class MeshVertexFormat;
struct BuiltinShaderParamValues;
struct ShaderKeywordSet;
struct Vector3f;

// Camera-facing billboards: the properties their shaders read, their
// vertex format (position, two-component and four-component texture
// coordinates) and the per-camera vectors the camera's render set-up
// writes into the device built-ins. Main thread.

// "kestu_BillboardInfo", "kestu_BillboardSize", "kestu_BillboardImageTexCoords".
extern FastPropertyName kSLPropBillboardInfo;
extern FastPropertyName kSLPropBillboardSize;
extern FastPropertyName kSLPropBillboardImageTexCoords;

// Interned at start-up; null before and without the format manager.
MeshVertexFormat* GetBillboardVertexFormat();

// "BILLBOARD_FACE_CAMERA_POS" on or off, and the tangent, normal and camera
// parameters (position, angle about y) of the view, marked changed.
void SetBillboardCameraParams(ShaderKeywordSet& keywords, BuiltinShaderParamValues& builtins, bool faceCameraPosition, const Matrix4x4f& viewMatrix,
                              const Vector3f& cameraPosition);

// For a pass that draws billboards from another view (a light's shadow
// map): keeps the keyword and the three vectors, and gives them back when
// it goes if Set was called.
class BillboardCameraScope
{
public:
    BillboardCameraScope(ShaderKeywordSet& keywords, BuiltinShaderParamValues& builtins);
    ~BillboardCameraScope();
    BillboardCameraScope(const BillboardCameraScope&) = delete;
    BillboardCameraScope& operator=(const BillboardCameraScope&) = delete;

    void Set(bool faceCameraPosition, const Matrix4x4f& viewMatrix, const Vector3f& cameraPosition);

private:
    ShaderKeywordSet& m_Keywords;
    BuiltinShaderParamValues& m_Builtins;
    bool m_FaceCameraPosition;
    Vector4f m_Normal;
    Vector4f m_Tangent;
    Vector4f m_CameraParams;
    bool m_Set = false;
};
