/*
 * Lets a test build stored data by hand and run the engine's own Transfer code over it. The free
 * functions make the nodes; the reader keeps a pointer to the current node, moves it down for a
 * field or an element, hands over to SerializeTraits, and moves it back. Nodes are not copied by
 * the reader, so the tree must outlive it.
 */
#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/StandIns/FieldRenames.h"
#include "Runtime/Serialize/TransferBase.h"

// Test-only: data as a type-tree read sees it, a tree of named nodes with
// versions, and a reader that finds fields by name (then by registered
// renames), leaves absent fields alone and answers the stored version of the
// node being read. It stands for the type-tree read back end in the tests of
// the version rules.
struct StoredNode
{
    // Nothing marks what kind a node is: the type being read decides whether number, text,
    // children or elements is used.
    std::string name;
    int version = 1;
    double number = 0.0;
    std::string text;
    std::vector<StoredNode> children;
    // Array entries, taken by position, so their names are not looked at; children are found by
    // name.
    std::vector<StoredNode> elements;
};

inline StoredNode Value(std::string name, double number)
{
    StoredNode node;
    node.name = std::move(name);
    node.number = number;
    return node;
}

inline StoredNode Text(std::string name, std::string text)
{
    StoredNode node;
    node.name = std::move(name);
    node.text = std::move(text);
    return node;
}

inline StoredNode Record(std::string name, int version, std::vector<StoredNode> children)
{
    StoredNode node;
    node.name = std::move(name);
    node.version = version;
    node.children = std::move(children);
    return node;
}

inline StoredNode List(std::string name, std::vector<StoredNode> elements)
{
    StoredNode node;
    node.name = std::move(name);
    node.elements = std::move(elements);
    return node;
}

class StoredTreeReadTransfer : public TransferBase
{
public:
    StoredTreeReadTransfer(const StoredNode& root, const char* className)
        : TransferBase(kTransferNoFlags, kMemTempAlloc), m_ClassName(className), m_Current(&root)
    {
    }

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }

    template <class T>
    void Transfer(T& data, const char* name, TransferMetaFlags = kMetaFlagNone)
    {
        const StoredNode* node = Find(name);
        // Returns before m_Current moves, so data keeps the value it had before the read.
        if (node == nullptr)
            return;
        // Kept in a local variable, so nested transfers each restore their own parent and the next
        // sibling is looked up in the right node.
        const StoredNode* parent = m_Current;
        m_Current = node;
        SerializeTraits<T>::Transfer(data, *this);
        m_Current = parent;
    }

    template <class T>
    void TransferBasicData(T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
            data = m_Current->number != 0.0;
        else
            data = static_cast<T>(m_Current->number);
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data, TransferMetaFlags = kMetaFlagNone)
    {
        if constexpr (std::is_same_v<Container, core::string>)
        {
            // Passing through c_str ends the text at its first zero byte.
            data = m_Current->text.c_str();
        }
        else
        {
            using Access = SerializeContainer<Container>;
            using Element = typename Access::value_type;
            const std::vector<StoredNode>& elements = m_Current->elements;
            // Sized before the loop, so the storage does not move while elements are filled; an
            // empty list leaves an empty container.
            Access::ResizeForRead(data, elements.size(), GetMemoryLabel());
            const StoredNode* parent = m_Current;
            for (size_t i = 0; i < elements.size(); ++i)
            {
                m_Current = &elements[i];
                // Calls the traits directly, since Transfer would look for a child by name.
                SerializeTraits<Element>::Transfer(Access::Data(data)[i], *this);
            }
            m_Current = parent;
        }
    }

    // A tree has no byte positions, so there is no padding to skip.
    void Align() {}
    // With a stored version of 11, a limit of 11 answers true and 10 answers false.
    bool StoredVersionAtMost(int version) const { return m_Current->version <= version; }

private:
    const StoredNode* Child(const char* name) const
    {
        for (const StoredNode& child : m_Current->children)
        {
            // If two children share a name, the first one is used.
            if (child.name == name)
                return &child;
        }
        return nullptr;
    }

    const StoredNode* Find(const char* name) const
    {
        if (const StoredNode* node = Child(name))
            return node;
        // Old names are tried only when the current name is absent, in order until the table
        // answers null. They are looked up under the one class name given to the constructor, even
        // inside nested records.
        for (size_t i = 0; const char* oldName = FindOldFieldName(m_ClassName, name, i); ++i)
        {
            if (const StoredNode* node = Child(oldName))
                return node;
        }
        return nullptr;
    }

    const char* m_ClassName;
    const StoredNode* m_Current;
};
