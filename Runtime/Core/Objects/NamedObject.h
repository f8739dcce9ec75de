#pragma once
#include "Runtime/Core/Objects/ConstantString.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Serialize/TransferFlags.h"

// An object with a name: the base of the assets. Names are read far more
// often than they change, so they are ConstantStrings.
class NamedObject : public EditorExtension
{
    KESTU_DECLARE_NATIVE_CLASS(NamedObject, EditorExtension)
    KESTU_DECLARE_TRANSFER()

public:
    explicit NamedObject(MemoryLabel label) : EditorExtension(label) {}
    ~NamedObject() override;

    const char* GetName() const override { return m_Name.c_str(); }
    // Unchanged text allocates nothing; a new text is kept under the object's own label.
    void SetName(const char* name) override;

    const ConstantString& GetNameString() const { return m_Name; }

protected:
    ConstantString m_Name;
};

// Meta flags of the "m_Name" field; type trees record them and pass them to
// the string's children.
constexpr TransferMetaFlags kNamedObjectNameMetaFlags = kMetaFlagHidden;

template <class TransferFunction>
void NamedObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Read through a temporary engine string: names read from data are kept
    // under the String label, whatever the object's own label.
    core::string name(m_Name.c_str(), kMemString);
    transfer.Transfer(name, "m_Name", kNamedObjectNameMetaFlags);
    if (transfer.IsReading())
        m_Name.Assign(name.c_str(), kMemString);
}
