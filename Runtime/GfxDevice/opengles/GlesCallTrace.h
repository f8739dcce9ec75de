#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"

class GlesLayer;

// Watches the GL calls a layer makes: while it lives, every resolved slot
// of the layer's entry-point table calls a small function that counts the
// call (and, when recording, notes it as text: "glBindFramebuffer(36160, 0)",
// integers in decimal, pointers as their numeric value) and then calls the
// real entry point. Destruction puts the table back. For tests and
// benchmarks of the state cache; one trace at a time, on the GL thread.
class GlesCallTrace
{
public:
    explicit GlesCallTrace(GlesLayer& layer);
    ~GlesCallTrace();
    GlesCallTrace(const GlesCallTrace&) = delete;
    GlesCallTrace& operator=(const GlesCallTrace&) = delete;

    uint64_t GetCallCount() const { return m_CallCount; }
    void SetRecording(bool recording) { m_Recording = recording; }
    // The calls noted since construction or the last Clear.
    const dynamic_array<core::string>& GetCalls() const { return m_Calls; }
    // Only the names of the noted calls.
    dynamic_array<core::string> GetCallNames() const;
    void Clear();

    // For the forwarding functions.
    void Note(int32_t slot, const core::string* arguments);
    bool IsRecording() const { return m_Recording; }
    void CountCall() { ++m_CallCount; }

private:
    GlesLayer& m_Layer;
    uint64_t m_CallCount = 0;
    bool m_Recording = true;
    dynamic_array<core::string> m_Calls;
};
