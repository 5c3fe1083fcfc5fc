// What a reader of the table calls before it takes more input, so that it needs to know nothing
// of what was written.
#pragma once

namespace calcola {

// The one rule for what is written while a table is read: whatever has been gathered goes out
// before more input is taken, and when the read may wait (a user who types rows, or a program
// that writes a row and then reads its result), on to its files as well, so that each result is
// seen before the next row is asked for.
class before_reading {
 public:
  before_reading() = default;
  before_reading(const before_reading&) = default;
  before_reading(before_reading&&) = default;
  before_reading& operator=(const before_reading&) = default;
  before_reading& operator=(before_reading&&) = default;
  virtual ~before_reading() = default;

  virtual void before_read(bool may_wait) = 0;
};

}  // namespace calcola
