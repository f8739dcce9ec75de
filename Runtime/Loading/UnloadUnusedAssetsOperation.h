#pragma once
#include "Runtime/Loading/PreloadManager.h"

// Closes the serialized files nothing uses on the loading thread, then
// unloads the unused assets on the main thread. It must not overlap with
// further loading: the loading thread waits until it is integrated.
class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    UnloadUnusedAssetsOperation(MemoryLabel label, bool includeScriptReferences)
        : PreloadManagerOperation(label), m_IncludeScriptReferences(includeScriptReferences)
    {
    }

    void Perform() override;
    bool IntegrateTimeSliced(int) override { return true; }
    void IntegrateMainThread() override;
    bool CanContinueBeforeIntegration() const override { return false; }

    bool IncludesScriptReferences() const { return m_IncludeScriptReferences; }

private:
    bool m_IncludeScriptReferences;
};

// Made with one reference for the caller and queued at once (the queue adds
// its own); the caller releases its reference when it does not keep it.
// Main thread.
UnloadUnusedAssetsOperation* QueueUnloadUnusedAssetsOperation(bool includeScriptReferences);

// The unused-asset collector the main-thread step runs; the engine's start-up
// installs it (it lives above this library). Without one the step only
// completes. Main thread.
using UnloadUnusedAssetsFunction = void (*)(bool includeScriptReferences);
void SetUnloadUnusedAssetsFunction(UnloadUnusedAssetsFunction function);
