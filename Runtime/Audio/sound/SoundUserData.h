#pragma once
// The record that kit sounds and kit channels carry as their user data. The
// tag tells the owner's type, so a callback accepts an owner only of the
// type it expects.
#include <cstdint>

struct SoundUserDataGeneric
{
    uint32_t tag = 0;
    void* owner = nullptr;
    const char* typeText = nullptr;

    template <class Owner>
    void Set(Owner* newOwner)
    {
        tag = TagOf<Owner>();
        owner = newOwner;
        typeText = Owner::kUserDataString;
    }
    template <class Owner>
    bool Is() const { return tag == TagOf<Owner>(); }

    // The CRC-32 of the owner type's text, computed once.
    template <class Owner>
    static uint32_t TagOf()
    {
        static const uint32_t tag = TagOfText(Owner::kUserDataString);
        return tag;
    }
    static uint32_t TagOfText(const char* text);
};
