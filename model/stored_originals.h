#pragma once
// What the records of a database-backed table hold where reading them into cells changed
// it: a text's trailing white space, which a cell read from a database drops, an empty
// text, which a cell holds as it holds a null, and a
// number's digits past those a cell keeps (six decimals) or past what the field's type
// takes (a whole-number field's fraction). The cells read as the reading made them, for
// every window and formula; a member's SQL (member_rows.h) reads what the file holds, as
// the administrator's statements read the file itself.
//
// Kept by record (the row's slot names its record), so rows may move; each kept value is
// given back only while the cell still holds what the reading made of it, so a cell
// written since reads as written. A copy of the store holds nothing: it belongs to the
// records of one table.

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/cstring.h"

class CStoredOriginals {
 public:
  CStoredOriginals() = default;
  CStoredOriginals(const CStoredOriginals&) : CStoredOriginals() {}
  CStoredOriginals& operator=(const CStoredOriginals&) { return *this; }

  // Record `record` holds `original` (code page 936), which its cell took without its
  // trailing white space; an empty `original`: the record holds an empty text, not null.
  void NoteText(int record, const CString& original);
  // Record `record` holds the number `original`, which its cell took as `cell`.
  void NoteNumber(int record, double original, double cell);
  // Whatever was noted of record `record` goes (it is read again).
  void Drop(int record);
  // Record `record` was deleted: the records after it move down one, as the rows' do.
  void RecordDeleted(int record);
  void Clear();

  // What is kept, shared with the store until it changes: a snapshot to read later.
  class Snapshot {
   public:
    bool IsEmpty() const { return !m_data || (m_data->texts.empty() && m_data->numbers.empty()); }
    // The text record `record` holds, when its cell holds `cell` as the reading made it
    // (the text less its trailing white space); nullptr otherwise.
    const CString* TextOf(int record, std::string_view cell) const;
    // The number record `record` holds, when its cell holds `cell` as the reading made
    // it; false otherwise.
    bool NumberOf(int record, double cell, double* original) const;

   private:
    friend class CStoredOriginals;
    struct Number {
      int record;
      double original;
      double cell;
    };
    struct Data {
      std::vector<std::pair<int, CString>> texts;  // by record
      std::vector<Number> numbers;                 // by record
    };
    std::shared_ptr<const Data> m_data;
  };
  Snapshot Take() const;

 private:
  using Data = Snapshot::Data;
  // The data to change, copied first while a snapshot shares it.
  Data& Own();
  std::shared_ptr<Data> m_data;
};
