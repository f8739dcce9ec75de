#pragma once
#include <algorithm>
#include <utility>

#include "Runtime/Core/Containers/dynamic_array.h"

// A map kept as one sorted array of (key, value) pairs: lookups are binary
// searches, insertions and erasures move the tail. For small maps that are
// read far more often than changed. Keys compare with <.
template <typename Key, typename Value>
class vector_map
{
public:
    using value_type = std::pair<Key, Value>;
    using iterator = value_type*;
    using const_iterator = const value_type*;

    explicit vector_map(MemoryLabel label = kMemDynamicArray) : m_Pairs(label) {}

    iterator begin() { return m_Pairs.begin(); }
    iterator end() { return m_Pairs.end(); }
    const_iterator begin() const { return m_Pairs.begin(); }
    const_iterator end() const { return m_Pairs.end(); }
    size_t size() const { return m_Pairs.size(); }
    bool empty() const { return m_Pairs.empty(); }
    void clear() { m_Pairs.clear(); }
    void reserve(size_t count) { m_Pairs.reserve(count); }

    // The first pair whose key is not below the key.
    iterator lower_bound(const Key& key)
    {
        return std::lower_bound(begin(), end(), key, [](const value_type& pair, const Key& k) { return pair.first < k; });
    }
    const_iterator lower_bound(const Key& key) const { return const_cast<vector_map*>(this)->lower_bound(key); }

    iterator find(const Key& key)
    {
        iterator position = lower_bound(key);
        return position != end() && !(key < position->first) ? position : end();
    }
    const_iterator find(const Key& key) const { return const_cast<vector_map*>(this)->find(key); }

    // An existing key keeps its value; the answer says whether the pair was added.
    std::pair<iterator, bool> insert(const value_type& pair)
    {
        iterator position = lower_bound(pair.first);
        if (position != end() && !(pair.first < position->first))
            return {position, false};
        return {m_Pairs.insert(position, pair), true};
    }

    Value& operator[](const Key& key) { return insert(value_type(key, Value())).first->second; }

    size_t erase(const Key& key)
    {
        iterator position = find(key);
        if (position == end())
            return 0;
        m_Pairs.erase(position);
        return 1;
    }
    iterator erase(iterator position) { return m_Pairs.erase(position); }

private:
    dynamic_array<value_type> m_Pairs;
};
