#pragma once
#include <cstdint>

// The hooks through which shader-compiler extension plug-ins take part in
// rendering and in the choice of GPU programs. No loader in this program
// registers an extension, so the queries answer their empty defaults; the
// lists and the configure object exist between start-up and clean-up.

// Reserved keywords and masks an extension plug-in asks for.
class IKestuShaderCompilerExtPluginConfigure
{
public:
    virtual ~IKestuShaderCompilerExtPluginConfigure() = default;
    virtual void ReserveKeyword(const char* keyword) = 0;
    virtual void AddFirstMask(uint32_t mask) = 0;
    virtual void AddSecondMask(uint32_t mask) = 0;
};

constexpr int kShaderKeywordSetWords = 4; // a set of 256 keywords

class KestuShaderCompilerExtPluginConfigure : public IKestuShaderCompilerExtPluginConfigure
{
public:
    // A null keyword is ignored; otherwise its index in the shader keyword
    // table (made when new) is set in the reserved set.
    void ReserveKeyword(const char* keyword) override;
    void AddFirstMask(uint32_t mask) override { m_FirstMask |= mask; }
    void AddSecondMask(uint32_t mask) override { m_SecondMask |= mask; }

    const uint64_t* GetReservedKeywords() const { return m_ReservedKeywords; }
    uint32_t GetFirstMask() const { return m_FirstMask; }
    uint32_t GetSecondMask() const { return m_SecondMask; }

private:
    uint64_t m_ReservedKeywords[kShaderKeywordSetWords] = {};
    uint32_t m_FirstMask = 0;
    uint32_t m_SecondMask = 0;
};

// One extension: a render-event callback (phase, index) and a query
// callback (kind, argument) → bool, either may be null; and its masks.
struct ShaderCompilerExtension
{
    void (*renderEvent)(int32_t phase, int32_t index);
    bool (*query)(int32_t kind, int32_t argument);
    uint32_t firstMask;
    uint32_t secondMask;
};

// Makes the two lists and the configure object, and frees them; run from the
// runtime initialise-and-clean-up list. Main thread.
void InitializeShaderCompilerExtensions();
void CleanupShaderCompilerExtensions();
// Null outside start-up and clean-up.
KestuShaderCompilerExtPluginConfigure* GetShaderCompilerExtConfigure();
// For an extension plug-in loader. Main thread.
void RegisterShaderCompilerExtension(const ShaderCompilerExtension& extension);

// Cameras call it with phase 1 before and 0 after each stereo eye.
void NotifyExtensionRenderEvent(int32_t phase, int32_t index);
// False without extensions. Kind 0: no query answers true; 1: any does;
// 2: asks them all and answers false; other kinds false.
bool QueryExtensions(int32_t kind, int32_t argument);
// Whether the keyword set shares a keyword with the reserved set.
bool ExtensionReservesKeywords(const uint64_t (&keywords)[kShaderKeywordSetWords]);
// Whether bit (type mod 32) is set in any extension's first (second) mask.
bool ExtensionHasProgramBit(int32_t type);
bool ExtensionHasVariantBit(int32_t type);

// The shader keyword table's index of a name, made when new; installed by
// the shader code. Without it keywords cannot be reserved.
using ShaderKeywordIndexLookup = int32_t (*)(const char* keyword);
void SetShaderKeywordIndexLookup(ShaderKeywordIndexLookup lookup);
