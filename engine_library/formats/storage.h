// t_s_storage<T>: a counted array owned by the object, the base of the atlas
// description classes. The array lives in a std::vector, so nothing leaks even
// when a derived class forgets to free; the derived classes still free in their
// own destructors, as the virtual operations may be overridden.
#pragma once

#include <cstddef>
#include <new>
#include <stdexcept>
#include <vector>

namespace e_engine {

template <class T>
class t_s_storage {
 public:
  t_s_storage() = default;
  virtual ~t_s_storage() = default;
  t_s_storage(const t_s_storage&) = default;
  t_s_storage& operator=(const t_s_storage&) = default;
  t_s_storage(t_s_storage&&) noexcept = default;
  t_s_storage& operator=(t_s_storage&&) noexcept = default;

  // [virtual operations, in slot order]
  // Frees the old array, then n default-constructed elements; false (and count 0)
  // when the allocation fails.
  virtual bool alloc(size_t n) {
    free();
    try {
      m_items.resize(n);
    } catch (const std::bad_alloc&) {
      m_items.clear();
      m_items.shrink_to_fit();
      return false;
    } catch (const std::length_error&) {
      return false;
    }
    return true;
  }
  // Destroys the elements; count 0.
  virtual void free() {
    m_items.clear();
    m_items.shrink_to_fit();
  }
  // Copies the element into a slot; an index at or past the count does nothing.
  virtual void set(size_t index, const T& value) {
    if (index < m_items.size()) m_items[index] = value;
  }

  // [access] the caller keeps the index below count().
  size_t count() const { return m_items.size(); }
  T& operator[](size_t index) { return m_items[index]; }
  const T& operator[](size_t index) const { return m_items[index]; }
  T* begin() { return m_items.data(); }
  T* end() { return m_items.data() + m_items.size(); }
  const T* begin() const { return m_items.data(); }
  const T* end() const { return m_items.data() + m_items.size(); }

 private:
  std::vector<T> m_items;
};

}  // namespace e_engine
