#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// A parsed property list (XML or binary) and read-only views of its nodes.
// A view is valid while its list lives. Any thread, one list per thread.
class PropertyListNode
{
public:
    PropertyListNode() = default;

    bool IsValid() const { return m_Node != nullptr; }
    bool IsDictionary() const;
    bool IsArray() const;
    // A dictionary's entry; an invalid view for a missing key or a non-dictionary.
    PropertyListNode ObjectForKey(const char* key) const;
    // An array's elements; 0 and invalid views for anything else.
    size_t Count() const;
    PropertyListNode ObjectAtIndex(size_t index) const;
    // The value when the node has that kind.
    std::optional<std::string> StringValue() const;
    std::optional<bool> BoolValue() const;
    std::optional<uint64_t> IntegerValue() const;

private:
    friend class PropertyList;
    explicit PropertyListNode(void* node) : m_Node(node) {}
    void* m_Node = nullptr;
};

class PropertyList
{
public:
    // Null when the bytes are no property list.
    static std::unique_ptr<PropertyList> Parse(const void* bytes, size_t size);
    ~PropertyList();
    PropertyList(const PropertyList&) = delete;
    PropertyList& operator=(const PropertyList&) = delete;

    PropertyListNode Root() const { return PropertyListNode(m_Root); }

private:
    explicit PropertyList(void* root) : m_Root(root) {}
    void* m_Root;
};
