/*
 * Times turning a pose of node matrices into root-relative skin matrices, once through
 * WriteAnimatorSkinMatrices and once through a hand-written inverse and product. Both benchmarks
 * build the same SkinPose before their loop, so setup stays outside the timing, and both write one
 * matrix per entry of its bone list. Each counts bones as items, which makes the two rates
 * directly comparable.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Animation/Animator/AnimatorSkinMatrices.h"
#include "Runtime/Animation/Animator/AnimatorSkinningPose.h"
#include "Runtime/Animation/Gaitrix/Skeleton/Skeleton.h"
#include "Runtime/Core/Math/Matrix4x4.h"

namespace
{
// A skinned character's worth of bones, each a rigid transform relative to
// node 0, made root-relative every call as a skinned mesh asks.
constexpr int kBones = 128;

struct SkinPose
{
    // The pose points into this object's own nodes vector, so a copied SkinPose would still point
    // at the source's storage.
    SkinPose() : nodes(kBones), bones(kBones)
    {
        for (int i = 0; i < kBones; ++i)
        {
            const float angle = 0.05f * i, c = std::cos(angle), s = std::sin(angle);
            nodes[i] = gaitrix::Matrix4{{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0.1f * i, 1.0f + 0.01f * i, -0.2f * i, 1}}};
            // 37 shares no factor with 128, so each node is picked exactly once but out of memory
            // order: bone 1 reads node 37 and bone 4 reads node 148 % 128 = 20.
            bones[i] = static_cast<uint16_t>((i * 37) % kBones);
        }
        const float half = 0.25f;
        pose.matrices = nodes.data();
        pose.count = kBones;
        pose.rootRotation = gaitrix::float4{0, std::sin(half), 0, std::cos(half)};
        // Replaces the identity rotation the loop gave node 0. The matrix turns by 2 * half = 0.5
        // about y, the same rotation the quaternion above holds in half-angle form; change one and
        // the other must follow.
        nodes[0] = gaitrix::Matrix4{{{std::cos(2 * half), 0, -std::sin(2 * half), 0}, {0, 1, 0, 0}, {std::sin(2 * half), 0, std::cos(2 * half), 0}, {3, 0, 1, 1}}};
    }
    std::vector<gaitrix::Matrix4> nodes;
    std::vector<uint16_t> bones;
    AnimatorSkinningPose pose;
};

void SkinMatricesKestu(benchmark::State& state)
{
    const SkinPose skin;
    std::vector<Matrix4x4f> out(kBones);
    for (auto _ : state)
    {
        WriteAnimatorSkinMatrices(skin.pose, 0, skin.bones.data(), kBones, nullptr, 0, false, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBones);
}

// The same matrices through the root's inverse built once and one plain
// 4 x 4 product per bone.
void SkinMatricesNaive(benchmark::State& state)
{
    const SkinPose skin;
    std::vector<Matrix4x4f> out(kBones);
    for (auto _ : state)
    {
        Matrix4x4f root, inverse;
        std::memcpy(root.m_Data, skin.nodes[0].column, sizeof(root.m_Data));
        Matrix4x4f::InvertAffine(root, inverse);
        for (int i = 0; i < kBones; ++i)
        {
            float p[16];
            std::memcpy(p, skin.nodes[skin.bones[i]].column, sizeof(p));
            for (int column = 0; column < 4; ++column)
            {
                for (int row = 0; row < 4; ++row)
                {
                    // Matrices are column-major, with element (row, column) at column * 4 + row,
                    // so this is inverse * node and the root's inverse is applied last.
                    float sum = 0.0f;
                    for (int k = 0; k < 4; ++k)
                        sum += inverse.m_Data[k * 4 + row] * p[column * 4 + k];
                    out[i].m_Data[column * 4 + row] = sum;
                }
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBones);
}
} // namespace

BENCHMARK(SkinMatricesKestu)->Name("Animator/SkinMatrices/kestu");
BENCHMARK(SkinMatricesNaive)->Name("Animator/SkinMatrices/naive");
