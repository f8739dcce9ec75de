#pragma once

// The transport as the engine's optional-module table holds it. Nothing in
// the engine calls into it yet; the slot only says whether it runs.
class INetworkTransport
{
protected:
    ~INetworkTransport() = default;
};
