// cPtrList: the arcade engine's list of object pointers. Appends grow the list
// by half (capacity * 3 / 2 + 1); removal leaves a null entry that compact()
// closes later, so a pass over the list may remove entries while it walks it.
// It never deletes what it points to: owners delete their objects themselves.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

template <class T>
class cPtrList {
 public:
  // [size]
  uint32_t count() const { return static_cast<uint32_t>(m_items.size()); }
  uint32_t capacity() const { return m_capacity; }
  bool empty() const { return m_items.empty(); }
  T* operator[](uint32_t i) const { return m_items[i]; }
  T** data() { return m_items.data(); }
  T* const* begin() const { return m_items.data(); }
  T* const* end() const { return m_items.data() + m_items.size(); }

  // [changes]
  // Makes room for at least n items without changing the entries.
  void reserve(uint32_t n) {
    if (n > m_capacity) {
      m_capacity = n;
      m_items.reserve(n);
    }
  }
  void append(T* item) {
    if (count() >= m_capacity) reserve(m_capacity * 3 / 2 + 1);
    m_items.push_back(item);
  }
  // Inserts at position i (0..count), the rest moving up.
  void insert(uint32_t i, T* item) {
    if (count() >= m_capacity) reserve(m_capacity * 3 / 2 + 1);
    m_items.insert(m_items.begin() + i, item);
  }
  // The first entry equal to item becomes null; false when it is not listed.
  bool remove(const T* item) {
    for (T*& entry : m_items) {
      if (entry == item) {
        entry = nullptr;
        return true;
      }
    }
    return false;
  }
  // Removes the entry at i at once, closing the gap (order kept).
  void erase_at(uint32_t i) { m_items.erase(m_items.begin() + i); }
  int32_t index_of(const T* item) const {
    for (uint32_t i = 0; i < count(); ++i) {
      if (m_items[i] == item) return static_cast<int32_t>(i);
    }
    return -1;
  }
  // Closes every run of null entries, keeping the order of the rest.
  void compact() {
    uint32_t out = 0;
    for (T* entry : m_items) {
      if (entry) m_items[out++] = entry;
    }
    m_items.resize(out);
  }
  // Replaces the entries, the capacity growing as appends would grow it.
  void assign(std::vector<T*>&& items) {
    while (items.size() > m_capacity) m_capacity = m_capacity * 3 / 2 + 1;
    m_items = std::move(items);
    m_items.reserve(m_capacity);
  }
  // Empties the list and forgets its capacity.
  void clear() {
    m_items.clear();
    m_items.shrink_to_fit();
    m_capacity = 0;
  }
  // Empties the list, keeping (at least) capacity n.
  void reset(uint32_t n) {
    clear();
    reserve(n);
  }

 private:
  std::vector<T*> m_items;
  uint32_t m_capacity = 0;
};
