#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

inline FastPropertyName Named(const char* name)
{
    FastPropertyName id;
    id.Init(name);
    return id;
}

// A stream string as laid out by hand: int32 length, the bytes, zero padding to 4.
inline void PutString(std::vector<uint8_t>& bytes, const std::string& text)
{
    Put(bytes, static_cast<int32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}

// A reference as the stream writer lays it out without file-relative
// references: the instance ID and 8 zero bytes.
inline void PutReference(std::vector<uint8_t>& bytes, int32_t instanceID)
{
    Put(bytes, instanceID);
    Put(bytes, int64_t(0));
}

// Player settings with the colour space a test picks, removed afterwards.
class ColorSpaceScope
{
public:
    explicit ColorSpaceScope(int32_t colorSpace) : m_Settings(NewTestObject<PlayerSettings>())
    {
        m_Settings->m_ActiveColorSpace = colorSpace;
        SetGameManager(kManagerSlotPlayerSettings, m_Settings);
    }
    ~ColorSpaceScope()
    {
        SetGameManager(kManagerSlotPlayerSettings, nullptr);
        Object::DestroyObjectImmediately(m_Settings);
    }

private:
    PlayerSettings* m_Settings;
};
