#pragma once
// Clips laid out by hand for the sampling suites and benchmarks: streamed key
// frames encoded word by word as the stream holds them (time, key count, then
// per key the curve index and the four cubic coefficients), dense frames and
// constant values, linked into one `Clip` that lives as long as the builder.
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Animation/ClipMuscleConstant.h"

struct StreamedTestKey
{
    int32_t curve;
    float a, b, c, d;
};

class ClipSampleBuilder
{
public:
    // A frame of keys in force from `time` on; frames go in ascending time.
    ClipSampleBuilder& Frame(float time, const std::vector<StreamedTestKey>& keys)
    {
        PutFloat(time);
        m_Stream.push_back(uint32_t(keys.size()));
        for (const StreamedTestKey& key : keys)
        {
            m_Stream.push_back(uint32_t(key.curve));
            PutFloat(key.a);
            PutFloat(key.b);
            PutFloat(key.c);
            PutFloat(key.d);
        }
        return *this;
    }
    // The final frame past every sampled time.
    ClipSampleBuilder& EndFrame() { return Frame(std::numeric_limits<float>::infinity(), {}); }
    ClipSampleBuilder& StreamedCurves(uint32_t count)
    {
        m_StreamedCurves = count;
        return *this;
    }
    ClipSampleBuilder& RawWord(uint32_t word)
    {
        m_Stream.push_back(word);
        return *this;
    }
    // Frames of `curves` values each, one after the other.
    ClipSampleBuilder& Dense(uint32_t curves, float sampleRate, float beginTime, const std::vector<float>& samples)
    {
        m_DenseCurves = curves;
        m_SampleRate = sampleRate;
        m_BeginTime = beginTime;
        m_Samples = samples;
        return *this;
    }
    ClipSampleBuilder& Constants(const std::vector<float>& values)
    {
        m_Constants = values;
        return *this;
    }

    // Links the records to the builder's arrays; build again after a change.
    gaitrix::Clip& Build()
    {
        gaitrix::StreamedClip& streamed = m_Clip.m_StreamedClip;
        streamed.dataSize = uint32_t(m_Stream.size());
        streamed.data = m_Stream.empty() ? nullptr : m_Stream.data();
        streamed.curveCount = m_StreamedCurves;
        gaitrix::DenseClip& dense = m_Clip.m_DenseClip;
        dense.m_CurveCount = m_DenseCurves;
        dense.m_FrameCount = m_DenseCurves != 0 ? int32_t(m_Samples.size() / m_DenseCurves) : 0;
        dense.m_SampleRate = m_SampleRate;
        dense.m_BeginTime = m_BeginTime;
        dense.m_SampleArraySize = uint32_t(m_Samples.size());
        dense.m_SampleArray = m_Samples.empty() ? nullptr : m_Samples.data();
        m_Clip.m_ConstantClip.dataSize = uint32_t(m_Constants.size());
        m_Clip.m_ConstantClip.data = m_Constants.empty() ? nullptr : m_Constants.data();
        return m_Clip;
    }

    std::vector<uint32_t>& StreamWords() { return m_Stream; }

private:
    void PutFloat(float value)
    {
        uint32_t word;
        std::memcpy(&word, &value, sizeof(word));
        m_Stream.push_back(word);
    }

    std::vector<uint32_t> m_Stream;
    uint32_t m_StreamedCurves = 0;
    uint32_t m_DenseCurves = 0;
    float m_SampleRate = 0.0f;
    float m_BeginTime = 0.0f;
    std::vector<float> m_Samples;
    std::vector<float> m_Constants;
    gaitrix::Clip m_Clip;
};
