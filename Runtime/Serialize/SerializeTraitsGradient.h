#pragma once
// The stored form of Gradient, for every transfer back end: "Gradient"
// version 2, eight float colour keys, the colour- and alpha-key times, the
// mode and the two key counts, then padding to 4. Owners include this header
// where they instantiate their transfers: the math library lies below
// serialization and knows nothing of it.
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

constexpr int kGradientVersion = 2;

template <>
struct SerializeTraits<Gradient>
{
    static const char* GetTypeString() { return "Gradient"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MayHoldObjectReferences() { return false; }
    static constexpr size_t kMinimumStreamSize = 1;

    template <class TransferFunction>
    static void Transfer(Gradient& gradient, TransferFunction& transfer)
    {
        static constexpr const char* kKeyNames[kGradientMaxNumKeys] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
        static constexpr const char* kColorTimeNames[kGradientMaxNumKeys] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                                             "ctime4", "ctime5", "ctime6", "ctime7"};
        static constexpr const char* kAlphaTimeNames[kGradientMaxNumKeys] = {"atime0", "atime1", "atime2", "atime3",
                                                                             "atime4", "atime5", "atime6", "atime7"};

        transfer.SetVersion(kGradientVersion);
        // Version 1 stored the keys as 8-bit colours.
        const bool packedKeys = transfer.IsReading() && transfer.StoredVersionAtMost(1);
        for (int i = 0; i < kGradientMaxNumKeys; ++i)
        {
            if (packedKeys)
            {
                ColorRGBA32 key = ColorRGBA32::FromColorRGBAf(gradient.m_Keys[i]);
                transfer.Transfer(key, kKeyNames[i], kMetaFlagHidden);
                // An absent key keeps its float value.
                if (transfer.DidReadLastField())
                    gradient.m_Keys[i] = key.ToColorRGBAf();
            }
            else
            {
                transfer.Transfer(gradient.m_Keys[i], kKeyNames[i], kMetaFlagHidden);
            }
        }
        for (int i = 0; i < kGradientMaxNumKeys; ++i)
            transfer.Transfer(gradient.m_ColorTimes[i], kColorTimeNames[i], kMetaFlagHidden);
        for (int i = 0; i < kGradientMaxNumKeys; ++i)
            transfer.Transfer(gradient.m_AlphaTimes[i], kAlphaTimeNames[i], kMetaFlagHidden);
        transfer.Transfer(gradient.m_Mode, "m_Mode", kMetaFlagHidden);
        transfer.Transfer(gradient.m_NumColorKeys, "m_NumColorKeys", kMetaFlagHidden);
        transfer.Transfer(gradient.m_NumAlphaKeys, "m_NumAlphaKeys", kMetaFlagHidden);
        transfer.Align();

        if (transfer.IsReading())
        {
            // Counts index the eight keys: damaged data cannot name more.
            if (gradient.m_NumColorKeys > kGradientMaxNumKeys)
                gradient.m_NumColorKeys = kGradientMaxNumKeys;
            if (gradient.m_NumAlphaKeys > kGradientMaxNumKeys)
                gradient.m_NumAlphaKeys = kGradientMaxNumKeys;
            gradient.EnsureTwoKeys();
        }
    }
};
