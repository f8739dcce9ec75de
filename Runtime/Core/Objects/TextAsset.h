#pragma once
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Strings/String.h"

// One block of text or bytes carried from the project into the player. Any
// byte values: the length is the string's, not a terminator. The script asset
// class derives from it and keeps its script text in the same field.
class TextAsset : public NamedObject
{
    KESTU_DECLARE_NATIVE_CLASS(TextAsset, NamedObject)
    KESTU_DECLARE_TRANSFER()

public:
    explicit TextAsset(MemoryLabel label) : NamedObject(label), m_Script(kMemString) {}
    ~TextAsset() override;

    void AwakeAfterLoad(int mode) override;

    // Keeps its own copy, under the String label.
    void SetScriptText(const core::string& text) { m_Script.assign(text.data(), text.size()); }
    const core::string& GetScriptText() const { return m_Script; }

protected:
    core::string m_Script;
};

// Meta flags of "m_Script"; type trees record them.
constexpr TransferMetaFlags kTextAssetScriptMetaFlags = kMetaFlagHidden | kMetaFlagRecorded0x4000000;

template <class TransferFunction>
void TextAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Script, "m_Script", kTextAssetScriptMetaFlags);
}
