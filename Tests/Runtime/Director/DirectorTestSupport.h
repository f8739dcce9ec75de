#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Tests/Support/NullAudio.h"

// A mixer whose clock, rate and block size the test sets.
class FakeAudio : public NullAudio
{
public:
    uint64_t clock = 0;
    uint32_t sampleRate = 48000;
    uint32_t bufferSize = 1024;

    uint64_t GetDSPClock() override { return clock; }
    uint32_t GetOutputSampleRate() override { return sampleRate; }
    uint32_t GetDSPBufferSize() override { return bufferSize; }
};

// A playable that counts its prepare and process steps and records play-state changes.
class CountingPlayable : public Playable
{
public:
    explicit CountingPlayable(int32_t type = kPlayableTypeGeneric) : Playable(type) {}

    int prepared = 0;
    int processed = 0;
    int paused = 0;
    int resumed = 0;
    double lastPrepareDelta = 0.0;
    std::vector<int32_t> stateChanges;
    bool multiThreaded = true;

    bool CanRunMultiThreaded() const override { return multiThreaded && Playable::CanRunMultiThreaded(); }
    void PrepareFrame(const FrameData& frame) override
    {
        ++prepared;
        lastPrepareDelta = frame.deltaTime;
    }
    void ProcessFrame(int32_t, const FrameData&, void*) override { ++processed; }
    void OnPlayStateChanged(int32_t state) override { stateChanges.push_back(state); }
    void OnApplicationPause(bool pause) override { ++(pause ? paused : resumed); }
};

// The manager made as the engine makes it, destroyed after each test.
class DirectorTest : public ::testing::Test
{
protected:
    DirectorTest() { CreateDirectorManager(); }
    ~DirectorTest() override
    {
        SetIAudio(nullptr);
        DestroyDirectorManager();
    }

    DirectorManager& Manager() { return *GetDirectorManager(); }

    // A graph with one script output whose source is a fresh counting playable.
    PlayableGraph* MakeGraphWithRoot(CountingPlayable** root)
    {
        PlayableGraph* graph = Manager().CreateGraph();
        *root = graph->CreatePlayable<CountingPlayable>();
        graph->CreateOutput<ScriptPlayableOutput>("out")->SetSourcePlayable(*root);
        return graph;
    }

    // One frame of the phases, with a game delta.
    void RunFrame(float delta = 1.0f / 60.0f)
    {
        Manager().SampleFrameTime(1.0f, delta, delta);
        for (int phase = 2; phase <= 4; ++phase)
            Manager().Pass(phase);
        Manager().DeferredEvaluation();
        Manager().LateUpdatePass();
        Manager().Pass(6);
    }
};
