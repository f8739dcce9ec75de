/*
 * Turns a live object into the bytes a file stores, in two passes. WriteObjectStream runs the
 * object's own transfer and joins the resulting blocks into one vector. RewriteObjectStream then
 * follows a type tree and that vector in step, changing references and byte order in place. The
 * vector keeps its length throughout, and a single position shared by all steps of the walk
 * carries it forward. A walk that stops early leaves the bytes before that point already
 * rewritten.
 */
#include "Tools/SerializedFileWriter/ObjectBytes.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TransferFunctions/StreamWriteTransfer.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

namespace
{
class StreamRewriter
{
public:
    StreamRewriter(std::vector<uint8_t>& bytes, const std::map<InstanceID, LocalReference>& references, bool swap)
        : m_Bytes(bytes), m_References(references), m_Swap(swap)
    {
    }

    // Consumes the bytes one node describes and leaves m_Position behind them. The reference test
    // has to come first: a reference node has children too, and would otherwise be walked as two
    // plain numbers.
    bool Walk(TypeTreeCursor node, bool parentIsPackedColour)
    {
        const TypeTreeNode& record = node.GetNode();
        const TypeTreeCursor first = node.FirstChild();
        if (IsReference(node, first))
        {
            if (!RewriteReference())
                return false;
        }
        else if (record.m_IsArray != 0)
        {
            if (!WalkArray(first))
                return false;
        }
        else if (first.IsValid())
        {
            const bool packedColour = std::strcmp(node.Type(), "ColorRGBA") == 0;
            for (TypeTreeCursor child = first; child.IsValid(); child = child.Next())
            {
                if (!Walk(child, packedColour))
                    return false;
            }
        }
        else
        {
            if (record.m_ByteSize < 0 || !Fits(size_t(record.m_ByteSize)))
                return false;
            // A packed colour's "rgba" word is read reversed twice: its bytes
            // stand in memory order in files of either byte order.
            const bool keep = parentIsPackedColour && std::strcmp(node.Name(), "rgba") == 0;
            // With swap, the four bytes 01 02 03 04 become 04 03 02 01. Leaves of other sizes are
            // stepped over unchanged.
            if (m_Swap && !keep && (record.m_ByteSize == 2 || record.m_ByteSize == 4 || record.m_ByteSize == 8))
                std::reverse(m_Bytes.begin() + m_Position, m_Bytes.begin() + m_Position + record.m_ByteSize);
            m_Position += size_t(record.m_ByteSize);
        }
        // Runs after the node's children, so an array is padded once behind its last element.
        // Position 13 moves to 16, or to 14 when the stream ends there.
        if ((record.m_MetaFlags & kMetaFlagAlignBytes) != 0)
            m_Position = std::min((m_Position + 3) & ~size_t(3), m_Bytes.size());
        return true;
    }

    size_t GetPosition() const { return m_Position; }
    int GetUnresolved() const { return m_Unresolved; }

private:
    static bool IsReference(TypeTreeCursor node, TypeTreeCursor first)
    {
        return std::strncmp(node.Type(), "PPtr<", 5) == 0 && first.IsValid() && std::strcmp(first.Name(), "m_FileID") == 0;
    }

    // The first test keeps the subtraction from wrapping, and no sum of position and n is formed
    // that could overflow.
    bool Fits(size_t n) const { return m_Position <= m_Bytes.size() && n <= m_Bytes.size() - m_Position; }

    template <class T>
    T Load() const
    {
        T value;
        // Copied rather than read through a pointer, since the position need not be aligned for T.
        std::memcpy(&value, m_Bytes.data() + m_Position, sizeof(T));
        return value;
    }

    template <class T>
    void Store(T value)
    {
        if (m_Swap)
            SwapEndianBytes(value);
        std::memcpy(m_Bytes.data() + m_Position, &value, sizeof(T));
        m_Position += sizeof(T);
    }

    // Written as the raw instance ID and eight zero bytes.
    bool RewriteReference()
    {
        if (!Fits(12))
            return false;
        // Still in the host's byte order here; only Store swaps. The 12 bytes are overwritten in
        // place by file ID and path ID.
        const InstanceID id = Load<int32_t>();
        LocalReference reference = {0, 0};
        if (id != kInstanceIDNone)
        {
            auto found = m_References.find(id);
            if (found != m_References.end())
                reference = found->second;
            else
                ++m_Unresolved;
        }
        Store(reference.fileID);
        Store(reference.pathID);
        return true;
    }

    // "Array": its "size", then that many "data" elements.
    bool WalkArray(TypeTreeCursor size)
    {
        if (!size.IsValid() || !Fits(4))
            return false;
        const TypeTreeCursor element = size.Next();
        // Read before Store puts the swapped value over it; the loop below needs the host-order
        // count.
        const int32_t count = Load<int32_t>();
        Store(count);
        // A negative count has to stop here, before it is cast to size_t.
        if (count < 0 || (count > 0 && !element.IsValid()))
            return false;
        const TypeTreeNode& record = element.GetNode();
        // The shortcut excludes elements with the align flag, because those are padded one by one.
        if (count > 0 && !element.FirstChild().IsValid() && record.m_ByteSize == 1 && (record.m_MetaFlags & kMetaFlagAlignBytes) == 0)
        {
            // Bytes: nothing to turn around.
            if (!Fits(size_t(count)))
                return false;
            m_Position += size_t(count);
            return true;
        }
        for (int32_t i = 0; i < count; ++i)
        {
            if (!Walk(element, false))
                return false;
        }
        return true;
    }

    std::vector<uint8_t>& m_Bytes;
    const std::map<InstanceID, LocalReference>& m_References;
    bool m_Swap;
    size_t m_Position = 0;
    int m_Unresolved = 0;
};
}

std::vector<uint8_t> WriteObjectStream(Object& object)
{
    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    StreamWriteTransfer transfer(kTransferNoFlags);
    transfer.GetCachedWriter().InitWrite(blocks);
    object.VirtualTransfer(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    std::vector<uint8_t> bytes(blocks.GetFileLength());
    MemoryCacherReadBlocks reader(blocks.GetBlocks(), bytes.size(), blocks.GetBlockSize());
    if (!bytes.empty())
        reader.ReadDirect(bytes.data(), 0, bytes.size());
    return bytes;
}

bool RewriteObjectStream(std::vector<uint8_t>& bytes, TypeTree& tree, const std::map<InstanceID, LocalReference>& references, bool swap,
                         int& unresolved)
{
    StreamRewriter rewriter(bytes, references, swap);
    // Bytes left over count as a mismatch too: a tree that covers 16 of 20 bytes gives false.
    const bool walked = rewriter.Walk(tree.Root(), false) && rewriter.GetPosition() == bytes.size();
    unresolved = rewriter.GetUnresolved();
    return walked;
}
