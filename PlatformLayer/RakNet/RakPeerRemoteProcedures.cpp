// Named remote procedures. An ID_RPC message: [ID_TIMESTAMP, u64 time],
// ID_RPC, the name through the string compressor, a u32 count of argument
// bits, the argument bits.
#include <vector>

#include "PlatformLayer/RakNet/MessageIdentifiers.h"
#include "PlatformLayer/RakNet/RakPeer.h"
#include "PlatformLayer/RakNet/StringCompressor.h"

namespace RakNet
{
namespace
{
// Counts a terminator, so names of up to 255 characters pass. Sender and receiver both hand it to
// the string compressor, which refuses a count of 256 or more when decoding.
constexpr uint32_t kMaxProcedureName = 256;
} // namespace

void RakPeer::RegisterAsRemoteProcedureCall(const char* name, RPCFunction function)
{
    // Registering a name again replaces its function; a null name or function changes nothing.
    if (name != nullptr && function != nullptr)
        m_Procedures[name] = function;
}

void RakPeer::UnregisterAsRemoteProcedureCall(const char* name)
{
    if (name != nullptr)
        m_Procedures.erase(name);
}

bool RakPeer::RPC(const char* name, const BitStream* parameters, PacketPriority priority, PacketReliability reliability,
                  uint8_t orderingChannel, const SystemAddress& target, bool broadcast, const uint64_t* includedTimestamp)
{
    if (name == nullptr)
        return false;
    BitStream message;
    if (includedTimestamp != nullptr)
    {
        // The timestamp has to come first: HandleRPCPacket looks for it at the start and expects
        // ID_RPC right after the eight time bytes.
        message.WriteBigEndian(static_cast<uint8_t>(ID_TIMESTAMP));
        message.WriteBigEndian(*includedTimestamp);
    }
    message.WriteBigEndian(static_cast<uint8_t>(ID_RPC));
    StringCompressor::Instance().EncodeString(name, std::char_traits<char>::length(name), kMaxProcedureName, message);
    // Counted in bits, so arguments need not fill whole bytes: 13 bits are announced as 13. Null
    // parameters send a count of 0 and no argument bits.
    const uint32_t bits = parameters != nullptr ? parameters->GetNumberOfBitsUsed() : 0;
    message.WriteBigEndian(bits);
    if (parameters != nullptr)
        message.Write(*parameters);
    return Send(message, priority, reliability, orderingChannel, target, broadcast);
}

// Returns null once the procedure has run, otherwise a text saying why it did not. The text for an
// unknown name lives in m_RPCError and holds only until that string next changes; the others are
// literals.
const char* RakPeer::HandleRPCPacket(const uint8_t* data, uint32_t length, const SystemAddress& sender)
{
    if (data == nullptr || length == 0)
        return "Empty remote procedure packet";
    BitStream message(data, length);
    RPCParameters parameters;
    uint8_t id = 0;
    message.ReadBigEndian(id);
    if (id == ID_TIMESTAMP)
    {
        parameters.hasTimestamp = message.ReadBigEndian(parameters.remoteTimestamp);
        // Reads the id a second time, now the one behind the timestamp, so that the test below
        // sees the same thing with or without a time.
        if (!parameters.hasTimestamp || !message.ReadBigEndian(id))
            return "Remote procedure packet is too short for its timestamp";
    }
    if (id != ID_RPC)
        return "Not a remote procedure packet";
    std::string name;
    uint32_t bits = 0;
    // Checking the announced count against the bits really left keeps the buffer below no larger
    // than the packet warrants and ensures that ReadBits finds all it is asked for.
    if (!StringCompressor::Instance().DecodeString(name, kMaxProcedureName, message) || !message.ReadBigEndian(bits) ||
        bits > message.GetNumberOfUnreadBits())
        return "Remote procedure packet is malformed";
    auto procedure = m_Procedures.find(name);
    if (procedure == m_Procedures.end())
    {
        m_RPCError = "Unknown remote procedure: " + name;
        return m_RPCError.c_str();
    }
    // Rounds up to whole bytes and adds a zero byte: 13 bits give 20 / 8 + 1 = 3 bytes. With no
    // arguments one byte remains, so input still points at real storage.
    std::vector<uint8_t> arguments((bits + 7) / 8 + 1, 0);
    message.ReadBits(arguments.data(), bits, false);
    // The buffer ends with this call, so a procedure must copy whatever it wants to keep.
    parameters.input = arguments.data();
    parameters.numberOfBitsOfData = bits;
    parameters.sender = sender;
    parameters.recipient = this;
    parameters.functionName = procedure->first.c_str();
    procedure->second(&parameters);
    return nullptr;
}
} // namespace RakNet
