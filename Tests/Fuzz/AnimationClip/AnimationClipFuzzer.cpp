// Arbitrary bytes as a stored animation clip. The first byte picks the reader
// (stream, the other byte order, or the type tree of the current layout);
// the rest is the clip's data. The clip read is then asked for its length,
// speeds and humanoid curves, written again and its events walked over a
// window. Nothing may crash, hang or leak.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClipTransfer.h"
#include "Runtime/Animation/AnimationEvents.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Serialize/TransferFunctions/AllTransferBackEnds.h"
#include "Tests/Fuzz/FuzzedObjectRead.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
// Built once from a default clip before the first input and lent to every read after that; nothing
// here frees it.
TypeTree* s_Tree = nullptr;

// The caller owns the clip and has to end it with DestroyObjectImmediately.
AnimationClip* NewClip()
{
    return static_cast<AnimationClip*>(Object::CreateFromType(AnimationClip::GetTypeRecordStatic(), kInstanceIDNone, kMemAnimation, kCreateObjectDefault));
}

// A clip with a curve of every kind, a binding, an event and a muscle clip
// with a few arrays.
void FillSeedClip(AnimationClip& clip, bool compressed)
{
    clip.SetName("Seed");
    clip.m_Compressed = compressed;
    QuaternionCurve rotation;
    rotation.path.assign("Hips");
    // The second key is a unit quaternion, as 0.6 * 0.6 + 0.8 * 0.8 = 1, so the seed starts from a
    // proper rotation.
    const AnimationCurveQuat::Keyframe rotationKeys[] = {{0.0f, Quaternionf::identity}, {1.0f, Quaternionf(0, 0.6f, 0, 0.8f)}};
    rotation.curve.Assign(rotationKeys, rotationKeys + 2);
    clip.m_RotationCurves.push_back(rotation);
    Vector3Curve position;
    const AnimationCurveVec3::Keyframe positionKeys[] = {{0.0f, Vector3f(0, 0, 0)}, {1.0f, Vector3f(1, 2, 3)}};
    position.curve.Assign(positionKeys, positionKeys + 2);
    clip.m_PositionCurves.push_back(position);
    FloatCurve alpha;
    alpha.attribute.assign("m_Alpha");
    alpha.classID = &NativeType::Renderer;
    const Keyframe alphaKeys[] = {{0.0f, 0.0f}, {0.5f, 1.0f}};
    alpha.curve.Assign(alphaKeys, alphaKeys + 2);
    clip.m_FloatCurves.push_back(alpha);
    PPtrCurve sprites;
    sprites.curve.push_back(PPtrKeyframe{0.25f, PPtr<Object>()});
    clip.m_PPtrCurves.push_back(sprites);
    clip.m_ClipBindingConstant.genericBindings.push_back(GenericBinding{});
    AnimationEvent event;
    event.time = 0.5f;
    event.functionName.assign("Step");
    clip.m_Events.push_back(event);
    // The bytes are dropped. The pass itself is what counts, and it has to stay ahead of the next
    // line, which dereferences m_MuscleClip.
    WriteStreamThrough([&](StreamWriteTransfer& w) { clip.VirtualTransfer(w); });
    gaitrix::ClipMuscleConstant& constant = *clip.m_MuscleClip;
    gaitrix::memory::ChainedAllocator& allocator = clip.GetAllocator();
    constant.m_StopTime = 1.0f;
    constant.m_LoopTime = true;
    // Each count has to match the length of its array, here 2 deltas, 3 floats and 4 words,
    // because the writer has only the count to go by. The arrays come from the clip's own
    // allocator and are not freed one by one.
    constant.m_ValueArrayDeltaCount = 2;
    constant.m_ValueArrayDelta = allocator.ConstructArray<gaitrix::ValueDelta>(2);
    constant.m_Clip = allocator.Construct<gaitrix::Clip>();
    gaitrix::Clip& curves = *constant.m_Clip;
    curves.m_ConstantClip.dataSize = 3;
    curves.m_ConstantClip.data = allocator.ConstructArray<float>(3);
    curves.m_StreamedClip.dataSize = 4;
    curves.m_StreamedClip.data = allocator.ConstructArray<uint32_t>(4);
    clip.m_MuscleClipSize = 4096;
}

void WriteSeeds(const std::string& folder)
{
    // Each pass writes three files, one for each reader, so the folder gets six: plain and
    // compressed, each as .stream, .tree and .swapped.
    for (bool compressed : {false, true})
    {
        AnimationClip* clip = NewClip();
        FillSeedClip(*clip, compressed);
        const std::string name = compressed ? "compressed" : "plain";
        // WriteFuzzSeeds sees the clip as an Object and makes the stream bytes through
        // VirtualTransfer; the swapped bytes come from this lambda, which calls the clip's own
        // Transfer.
        WriteFuzzSeeds(folder, name, *clip, [&](SwappingWriteTransfer& w) { clip->Transfer(w); });
        Object::DestroyObjectImmediately(clip);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Has to run before the first NewClip call.
    StartObjectModelForTests();
    AnimationClip* clip = NewClip();
    s_Tree = NewCurrentLayoutTree(*clip);
    Object::DestroyObjectImmediately(clip);
    if (const char* seeds = std::getenv("KESTU_FUZZ_SEED_DIR"))
        WriteSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzReader reader;
    std::vector<uint8_t> bytes;
    // An empty input leaves before the clip exists, so there is nothing to destroy.
    if (!SplitFuzzInput(data, size, reader, bytes))
        return 0;
    CapturedLog quiet;
    AnimationClip* clip = NewClip();
    ReadFuzzedObject(reader, *s_Tree, bytes, *clip);
    // Follows the read and comes before the queries, which then see the clip as it is after
    // loading.
    clip->AwakeAfterLoad(0);
    (void)clip->GetApparentSpeed();
    (void)clip->HasHumanoidCurves();
    // The seeds' event at 0.5 lies inside this window. The count only gives the callback some
    // work; nothing checks it.
    ClipEventWindow window;
    window.clip = clip;
    window.fromTime = 0.0f;
    window.toTime = 3.5f;
    size_t fired = 0;
    ForEachEventInWindow(*clip, window, [&fired](const AnimationEvent&) { ++fired; });
    WriteStreamThrough([&](StreamWriteTransfer& w) { clip->VirtualTransfer(w); });
    // The clip goes with its input, while s_Tree stays for the next one.
    Object::DestroyObjectImmediately(clip);
    return 0;
}
