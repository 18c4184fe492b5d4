// A circular, doubly linked intrusive list: scene objects carry their own link,
// so joining or leaving a parent's list of children never allocates. The list
// does not own its elements; whoever puts an element in decides its lifetime.
// A node that is in no list links to itself both ways.
#pragma once

namespace INTRUSIVE {

namespace data_adaptor {

// [node] Two links, backward and forward. The head of a list is a node of the
// same form, so the list is circular through it and an empty head links to itself.
class list_node_type {
 public:
  list_node_type() : prev_(this), next_(this) {}
  ~list_node_type() { unlink(); }
  list_node_type(const list_node_type&) = delete;
  list_node_type& operator=(const list_node_type&) = delete;

  bool is_linked() const { return next_ != this; }
  list_node_type* prev() const { return prev_; }
  list_node_type* next() const { return next_; }

  // Places this node just before `before` (at the end when `before` is a head).
  // A node that is already in a list is left where it is.
  void link_before(list_node_type& before) {
    if (is_linked()) return;
    prev_ = before.prev_;
    next_ = &before;
    before.prev_->next_ = this;
    before.prev_ = this;
  }

  // Joins the neighbours and links the node to itself; harmless on a node in no list.
  void unlink() {
    prev_->next_ = next_;
    next_->prev_ = prev_;
    prev_ = this;
    next_ = this;
  }

 private:
  list_node_type* prev_;
  list_node_type* next_;
};

}  // namespace data_adaptor

// The link a class derives from; the tag tells several links of one class apart.
template <int Tag>
class ilist_node_d : public data_adaptor::list_node_type {};

// [list] A head node with typed access. T derives from ilist_node_d<Tag>.
template <class T, int Tag = 0>
class ilist {
 public:
  using node = ilist_node_d<Tag>;

  bool is_empty() const { return !head_.is_linked(); }

  // Links an element that is in no list at the end.
  void push_back(T& element) { static_cast<node&>(element).link_before(head_); }

  // Unlinks every node from `first` up to, not including, `last`; returns `last`.
  static data_adaptor::list_node_type* erase(data_adaptor::list_node_type* first, data_adaptor::list_node_type* last) {
    while (first != last) {
      data_adaptor::list_node_type* following = first->next();
      first->unlink();
      first = following;
    }
    return last;
  }

  // Unlinks every element; the head is left linked to itself.
  void clear() { erase(head_.next(), &head_); }

  // [walking] first() is null on an empty list; next(e) is null after the last element.
  T* first() const { return element_of(head_.next()); }
  T* last() const { return element_of(head_.prev()); }
  T* next(const T& element) const { return element_of(static_cast<const node&>(element).next()); }
  const data_adaptor::list_node_type& head() const { return head_; }

 private:
  T* element_of(data_adaptor::list_node_type* n) const {
    if (n == &head_) return nullptr;
    return static_cast<T*>(static_cast<node*>(n));
  }

  node head_;
};

}  // namespace INTRUSIVE
