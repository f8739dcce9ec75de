#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Classes/Kestu/DisplayDevice.h"
#include "PlatformLayer/EAGL/GLESCalls.h"

// The shell's GL table and the display device, both recording: every call
// is one entry of its name and its integer arguments (record pointers as
// integers), GL names are handed out from 1 up. While it lives it is the
// process's table and display device. Main thread.
class RecordingDisplayGL : public DisplayDevice
{
public:
    struct Call
    {
        std::string name;
        std::vector<uint64_t> args;
    };

    RecordingDisplayGL();
    virtual ~RecordingDisplayGL();
    RecordingDisplayGL(const RecordingDisplayGL&) = delete;
    RecordingDisplayGL& operator=(const RecordingDisplayGL&) = delete;

    static RecordingDisplayGL& Current();

    std::vector<Call> TakeCalls();
    const std::vector<Call>& Calls() const { return m_Calls; }
    void Record(const char* name, std::vector<uint64_t> args);
    uint32_t NextName() { return ++m_LastName; }
    size_t LiveRecords() const { return m_Live; }

    // Answers.
    std::vector<std::string> extensions;
    bool capturePending = false;
    // The extension entries are set (as a context listing them would).
    void SetAppleMultisampleEntries(bool present);
    void SetDiscardEntry(bool present);

    // DisplayDevice
    bool HasExtension(const char* name) override;
    void BindFramebuffer(int32_t target, uint32_t framebuffer) override;
    void CurrentContextChanged(EAGLContext* context) override;
    void RegisterFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer) override;
    RenderSurfaceBase* WrapSurface(RenderSurfaceBase* surface, bool colorSurface, uint32_t texture, uint32_t renderbuffer,
                                   uint32_t internalFormat, const KestuSurfaceDescription& description) override;
    RenderSurfaceBase* SurfaceWithoutStorage(RenderSurfaceBase* surface, bool colorSurface, const KestuSurfaceDescription& description) override;
    void ReleaseSurface(RenderSurfaceBase* surface) override;
    void BlitToSystemSurfaces(RenderSurfaceBase* source, RenderSurfaceBase* systemColor, RenderSurfaceBase* systemDepth) override;
    bool IsFrameCapturePending() override;
    void CaptureFrame() override;
    void DetachSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    void FinishSubmittedWork() override;

private:
    RenderSurfaceBase* Fill(RenderSurfaceBase* surface, const KestuSurfaceDescription& description, uint32_t flags);

    GLESCalls m_Table{};
    std::vector<Call> m_Calls;
    uint32_t m_LastName = 0;
    size_t m_Live = 0;
};
