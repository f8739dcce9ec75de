#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Core/GameObjects/Scenes/RuntimeScene.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/GameObjects/Transform/TransformChangeDispatch.h"
#include "Runtime/Core/GameObjects/Transform/TransformHierarchyChangeDispatch.h"
#include "Tests/Runtime/Core/Math/MathTestUtilities.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// A component that records every transform message its game object receives.
class MessageRecorder : public Kestu::Component
{
    KESTU_TEST_OBJECT_CLASS(MessageRecorder, Kestu::Component)

public:
    explicit MessageRecorder(MemoryLabel label) : Kestu::Component(label) {}
    ~MessageRecorder() override;
};

struct RecordedMessage
{
    std::string message;
    GameObject* receiver;
    int32_t value; // the int argument of "OnTransformChanged", else -1

    bool operator==(const RecordedMessage& other) const
    {
        return message == other.message && receiver == other.receiver && value == other.value;
    }
};

std::vector<RecordedMessage>& RecordedMessages();
// Called by the recorder after recording each message; null for none.
using TransformMessageHookFunction = void (*)();
TransformMessageHookFunction& TransformMessageHook();

// Makes the scene the one new roots join, as the scene manager would; null
// for none.
void SetTestActiveScene(RuntimeScene* scene);

// Game objects with transforms, made and destroyed the way the engine does.
class TransformFixture : public ::testing::Test
{
protected:
    void TearDown() override;

    // An awakened root (its own hierarchy), optionally with a message recorder.
    Transform* MakeTransform(bool recordMessages = false);
    RectTransform* MakeRectTransform(bool recordMessages = false);
    // Made under parent with local values kept.
    Transform* MakeChild(Transform* parent, bool recordMessages = false);
    // Destroys the transform's game object with its subtree.
    void Destroy(Transform* transform);

    std::vector<InstanceID> m_Roots;

private:
    // An active game object whose first component is of the transform class.
    Transform* MakeGameObject(const TypeRecord* transformType, bool recordMessages);
};

// Checks every invariant of the hierarchy holding root's tree against the
// children lists: depth-first order, subtree sizes, parent indices, back
// pointers, and the free list.
void ExpectHierarchyMatchesTree(Transform& root);
// The world matrix by recursion over the children lists, from each level's local values.
Matrix4x4f NaiveWorldMatrix(const Transform& transform);

// Seeded values for the property tests.
class TransformTestRandom : public TestRandom
{
public:
    using TestRandom::TestRandom;
    uint32_t Index(uint32_t count) { return Min(count - 1, static_cast<uint32_t>(Range(0.0f, static_cast<float>(count)))); }

    // A random local pose, drawn one value at a time (scale, rotation, then
    // position): the order of a call's arguments differs between compilers.
    // With mirrored, each scale component also gets a random sign, its size
    // staying in [minScale, maxScale]: mirrored poses without the
    // near-singular ones whose inverses no float tolerance can follow.
    void SetLocalTRS(Transform& transform, float positionExtent, float minScale, float maxScale, bool mirrored = false)
    {
        Vector3f scale = Vector(minScale, maxScale);
        if (mirrored)
        {
            for (int axis = 0; axis < 3; ++axis)
                scale[axis] = Range(0, 1) < 0.5f ? -scale[axis] : scale[axis];
        }
        const Quaternionf rotation = Rotation();
        const Vector3f position = Vector(-positionExtent, positionExtent);
        transform.SetLocalTRS(position, rotation, scale);
    }
};
