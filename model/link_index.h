#pragma once
// CLinkIndex: the rows of one column grouped by the key a relation compares them by, so
// that the rows related to one record of another table are found without looking at
// every row. A related-table tab asks on every click and a relation jump on every jump,
// on tables of a million rows, while each wants the few rows holding one value.
//
// The field owns its indexes (one per kind of key) and each is remade only when the
// field's cells change (their stamp, cell_texts.h: edits, added, deleted and moved rows
// and cell formulas set all change it), its name or type changes or, for keys that read
// numbers, its number format shows another count of decimals. Looking one up costs no
// pass over the rows. A lookup hashes the value looked for as a row of the
// key would hash and visits the rows of that hash: equal keys always meet, yet rows of
// another key may share a hash, so the caller confirms each row with its own rule.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "model/field_value.h"
#include "platform/base/cstring.h"

class COField;

// What a key compares, each as the rule that judges the rows compares them.
enum class LinkKey : unsigned char {
  text,    // the stored text, byte for byte: [F]=="text" of a text field
  number,  // the number a formula reads (the field's number format applied): [F] == n
  day,     // year, month and day of that number as a date: a date field's clause
  time,    // hour and minute of it: a time-of-day field's clause
  value,   // the member of the value GetCellValue reads: FieldValue::IsEqual
};
constexpr int kLinkKeyCount = 5;

class CLinkIndex {
 public:
  // The index of `field` by `key`, owned by the field and valid until the field next
  // changes; remade first when it is out of date (*built then true, else false).
  // nullptr when the field cannot be indexed so: a formula computes its cells (a column
  // formula, or a cell formula in any row), its cell count is not `rows` (a database
  // table not read yet), or the key does not compare its type (text: the text types; number,
  // day, time: the number types and dates; value: those and the text types).
  static const CLinkIndex* Of(COField& field, LinkKey key, int rows, bool* built = nullptr);

  // The hash a row holding `text` has in a text index (and in a value index of a
  // text field).
  static std::uint64_t TextHash(std::string_view text);
  // The hash of the rows whose number reads as `number` (number key; value key of a
  // number or date field, with the value's member). False for NaN, equal to nothing.
  static bool NumberHash(double number, std::uint64_t* hash);
  // The hash of the rows whose number, as a date, has the parts of `serial` that `key`
  // (day or time) compares; an invalid date's parts are those of every invalid date.
  static std::uint64_t DateHash(LinkKey key, double serial);

  // Calls visit(row) for each row whose key hashes to `hash`, in ascending row order,
  // while visit returns true.
  template <class Visit>
  void ForEachRow(std::uint64_t hash, Visit visit) const {
    const auto check = static_cast<std::uint32_t>(hash >> 32);
    for (int r = m_heads[hash & (m_heads.size() - 1)]; r >= 0; r = m_next[static_cast<std::size_t>(r)]) {
      if (m_checks[static_cast<std::size_t>(r)] == check && !visit(r)) return;
    }
  }

 private:
  bool IsCurrent(const COField& field) const;
  void Build(COField& field, LinkKey key);
  // The hash of row `row` of `field`; false for a row equal to nothing.
  static bool RowHash(COField& field, LinkKey key, int row, std::uint64_t* hash);

  LinkKey m_key = LinkKey::text;
  FieldType m_type = 0;
  CString m_name;         // cell formulas are found by the field's name
  bool m_stored = false;  // no cell formula of the field: every row reads as stored
  int m_decimals = 0;     // of the number format when the key reads numbers
  std::uint64_t m_stamp = 0;
  std::vector<int> m_heads;             // bucket -> first row, -1 none
  std::vector<int> m_next;              // row -> next row of its bucket, ascending
  std::vector<std::uint32_t> m_checks;  // row -> high half of its hash
};

// The indexes a field owns (COField::m_linkIndexes), one slot per key.
struct CLinkIndexes {
  std::unique_ptr<CLinkIndex> slots[kLinkKeyCount];
};
