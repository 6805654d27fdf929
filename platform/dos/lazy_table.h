// A fixed table of at most N entries, each made the first time one more is
// needed, in order, and never unmade.  Until an entry is made its memory is
// zero bytes that nothing touches: no constructor writes the table before
// main, and no destructor looks at it as the process ends (what the entries
// hold goes with the process).  A table of a few pages thus costs the start
// only the pages of the entries it uses.  Used only inside platform/.
#pragma once

#include <new>

template <class T, int N>
class lazy_table {
 public:
  constexpr lazy_table() {}
  ~lazy_table() {}
  lazy_table(const lazy_table&) = delete;
  lazy_table& operator=(const lazy_table&) = delete;

  int size() const { return made_; }
  // Entry i, for i from 0 to size() - 1.
  T& operator[](int i) { return items_[i]; }
  T* begin() { return items_; }
  T* end() { return items_ + made_; }
  // A new entry, value-initialised, at index size(); nullptr when all N are
  // made.
  T* add() {
    if (made_ >= N) return nullptr;
    T* t = new (&items_[made_]) T();
    made_++;
    return t;
  }

 private:
  int made_ = 0;  // before the entries, in the page of the first
  union {
    char none_ = 0;  // the member in force until the entries are made
    T items_[N];
  };
};
