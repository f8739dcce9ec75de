/*
 * Wraps libplist so that callers can walk a parsed list without seeing its types. Parse builds the
 * tree and PropertyList owns it, while each PropertyListNode merely borrows a pointer into it.
 * Accessors check the node's kind first and answer with an invalid view, zero or nullopt on a
 * mismatch, so lookups can be chained and tested once at the end.
 */
#include "PlatformLayer/Foundation/PropertyList.h"

#include <cstdlib>
#include <limits>
#include <plist/plist.h>

namespace
{
plist_type TypeOf(void* node) { return plist_get_node_type(static_cast<plist_t>(node)); }
}

bool PropertyListNode::IsDictionary() const { return m_Node != nullptr && TypeOf(m_Node) == PLIST_DICT; }
bool PropertyListNode::IsArray() const { return m_Node != nullptr && TypeOf(m_Node) == PLIST_ARRAY; }

PropertyListNode PropertyListNode::ObjectForKey(const char* key) const
{
    if (!IsDictionary() || key == nullptr)
        return PropertyListNode();
    // A missing key comes back as null, which makes the view invalid.
    return PropertyListNode(plist_dict_get_item(static_cast<plist_t>(m_Node), key));
}

size_t PropertyListNode::Count() const { return IsArray() ? plist_array_get_size(static_cast<plist_t>(m_Node)) : 0; }

PropertyListNode PropertyListNode::ObjectAtIndex(size_t index) const
{
    // Count is 0 for anything but an array, so this one test also rejects other kinds and null
    // nodes.
    if (index >= Count())
        return PropertyListNode();
    return PropertyListNode(plist_array_get_item(static_cast<plist_t>(m_Node), static_cast<uint32_t>(index)));
}

std::optional<std::string> PropertyListNode::StringValue() const
{
    if (m_Node == nullptr || TypeOf(m_Node) != PLIST_STRING)
        return std::nullopt;
    char* text = nullptr;
    // Hands over an allocated copy, which must be freed after value has taken the text.
    plist_get_string_val(static_cast<plist_t>(m_Node), &text);
    if (text == nullptr)
        return std::nullopt;
    std::string value(text);
    std::free(text);
    return value;
}

std::optional<bool> PropertyListNode::BoolValue() const
{
    if (m_Node == nullptr || TypeOf(m_Node) != PLIST_BOOLEAN)
        return std::nullopt;
    uint8_t value = 0;
    plist_get_bool_val(static_cast<plist_t>(m_Node), &value);
    return value != 0;
}

std::optional<uint64_t> PropertyListNode::IntegerValue() const
{
    if (m_Node == nullptr || TypeOf(m_Node) != PLIST_UINT)
        return std::nullopt;
    uint64_t value = 0;
    plist_get_uint_val(static_cast<plist_t>(m_Node), &value);
    return value;
}

std::unique_ptr<PropertyList> PropertyList::Parse(const void* bytes, size_t size)
{
    // libplist takes a 32-bit length, so a larger size would be cut by the cast below.
    if (bytes == nullptr || size == 0 || size > std::numeric_limits<uint32_t>::max())
        return nullptr;
    plist_t root = nullptr;
    plist_from_memory(static_cast<const char*>(bytes), static_cast<uint32_t>(size), &root);
    if (root == nullptr)
        return nullptr;
    return std::unique_ptr<PropertyList>(new PropertyList(root));
}

// Frees the whole tree, which leaves views taken from it dangling.
PropertyList::~PropertyList() { plist_free(static_cast<plist_t>(m_Root)); }
