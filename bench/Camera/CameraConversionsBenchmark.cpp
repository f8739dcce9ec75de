#include <benchmark/benchmark.h>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/Vector4.h"
#include "bench/Support/BenchObjectModel.h"

namespace
{
constexpr int kPointCount = 1024;

// A reset camera on its own game object, moved off the origin.
Camera& BenchCamera()
{
    StartBenchObjectModel();
    static Camera* s_Camera = [] {
        GameObject* gameObject = CreateGameObject("Bench Camera", true, 0, {"Transform", "Camera"});
        gameObject->QueryComponent<Transform>()->SetPosition(Vector3f(1.0f, 2.0f, -10.0f));
        Camera* camera = gameObject->QueryComponent<Camera>();
        camera->SetAspect(16.0f / 9.0f);
        return camera;
    }();
    return *s_Camera;
}

void FillPoints(Vector3f (&points)[kPointCount])
{
    for (int i = 0; i < kPointCount; ++i)
        points[i] = Vector3f(static_cast<float>(i % 32) - 16.0f, static_cast<float>(i / 32) - 16.0f, static_cast<float>(i % 7) + 1.0f);
}

// The camera's own conversion: matrices from its lazy caches, the rounded pixel rectangle, the depth along its forward axis.
void BM_WorldToScreenCamera(benchmark::State& state)
{
    Camera& camera = BenchCamera();
    Vector3f points[kPointCount];
    FillPoints(points);
    for (auto _ : state)
    {
        for (const Vector3f& p : points)
            benchmark::DoNotOptimize(camera.WorldToScreenPoint(p));
    }
    state.SetItemsProcessed(state.iterations() * kPointCount);
}
BENCHMARK(BM_WorldToScreenCamera)->Name("Camera/WorldToScreenPoint/camera");

// The peer: one precomputed world-to-clip matrix and a fixed rectangle, no depth along the view.
void BM_WorldToScreenNaive(benchmark::State& state)
{
    Camera& camera = BenchCamera();
    const Matrix4x4f worldToClip = camera.GetWorldToClipMatrix();
    const RectInt rect = camera.GetRoundedPixelRect();
    const float width = static_cast<float>(rect.width);
    const float height = static_cast<float>(rect.height);
    Vector3f points[kPointCount];
    FillPoints(points);
    for (auto _ : state)
    {
        for (const Vector3f& p : points)
        {
            const Vector4f c = worldToClip.MultiplyVector4(Vector4f(p, 1.0f));
            benchmark::DoNotOptimize(Vector3f((c.x / c.w + 1.0f) * width * 0.5f, (c.y / c.w + 1.0f) * height * 0.5f, c.w));
        }
    }
    state.SetItemsProcessed(state.iterations() * kPointCount);
}
BENCHMARK(BM_WorldToScreenNaive)->Name("Camera/WorldToScreenPoint/naive-matrix");
} // namespace
