#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Serialize/TransferFunctions/GenerateIDFunctor.h"

// Visits every object reference an object holds, in declaration order (base
// class first, container elements in index order), and nothing else: plain
// data compiles to nothing. Each reference goes to the functor with the OR of
// the meta flags of the reference and of the fields enclosing it; with write-
// back the reference becomes the functor's answer. Fields declared with meta
// flags push them for their contents. Store the functor before the transfer.
// One thread; the functor's state is the caller's.
class ReferenceRemapTransfer : public TransferBase
{
public:
    ReferenceRemapTransfer(int32_t transferFlags, bool writeBackReferences);

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool ConvertEndianness() { return false; }
    static constexpr bool IsRemapReferenceTransfer() { return true; }

    void SetGenerateIDFunctor(GenerateIDFunctor* generator) { functor = generator; }
    GenerateIDFunctor* GetGenerateIDFunctor() const { return functor; }
    bool IsWritingBack() const { return writeBack; }

    template <class T>
    void Transfer(T& data, const char*, TransferMetaFlags metaFlags = kMetaFlagNone)
    {
        if constexpr (MayHoldObjectReferences<T>())
        {
            if (metaFlags != kMetaFlagNone)
                PushFlags(metaFlags);
            SerializeTraits<T>::Transfer(data, *this);
            if (metaFlags != kMetaFlagNone)
                PopFlags();
        }
    }

    template <class T>
    void TransferBasicData(T&)
    {
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data, TransferMetaFlags = kMetaFlagNone)
    {
        using Element = typename SerializeContainer<Container>::value_type;
        if constexpr (MayHoldObjectReferences<Element>())
        {
            for (Element& element : data)
                SerializeTraits<Element>::Transfer(element, *this);
        }
    }

    template <class Conversions>
    void TransferObjectReference(int32_t& instanceID)
    {
        const int32_t answer = VisitReference(instanceID);
        if (writeBack)
            instanceID = answer;
    }

    // The functor's answer for one reference under the current flags.
    int32_t VisitReference(int32_t instanceID);

    void Align() {}
    void TransferTypeless(int32_t&, const char*, TransferMetaFlags = kMetaFlagNone) {}
    void TransferTypelessData(int32_t, const void*) {}

    void PushFlags(uint32_t metaFlags);
    void PopFlags();
    uint32_t GetCurrentFlags() const { return currentFlags; }

private:
    GenerateIDFunctor* functor = nullptr;
    dynamic_array<uint32_t> flagStack;
    uint32_t currentFlags = 0;
    bool writeBack;
};
