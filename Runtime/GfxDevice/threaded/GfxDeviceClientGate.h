#pragma once
// Inside GfxDeviceClient's own files: write the command when the gate (S, T
// or TS) says so, else call the real device, when there is one.
#define CLIENT_GATE(gate, encode, direct)       \
    do                                          \
    {                                           \
        if (Writes##gate())                     \
            GfxEncode::encode;                  \
        else if (m_RealDevice != nullptr)       \
            m_RealDevice->direct;               \
    } while (0)
#define CLIENT_DIRECT(direct)             \
    do                                    \
    {                                     \
        if (m_RealDevice != nullptr)      \
            m_RealDevice->direct;         \
    } while (0)
