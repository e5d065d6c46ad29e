/*
 * Turns whole rows into 64-bit hashes, confirms matches cell by cell, and keeps row numbers in an
 * open-addressing table searched by those hashes. CRowKeys reads the stored cells under one
 * CellRule, and whatever its equality treats as the same must also hash the same, so the two sides
 * have to change together. A row goes through Hash first; when that returns false it matches
 * nothing, and its hash must not be used. CRowSet then narrows candidates by the high half of the
 * hash and asks CRowKeys::Equal for the final answer. It holds only row numbers, so the rows
 * behind its keys must stay put while it is in use.
 */
#include "model/cell_keys.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>

#include "model/cell_numbers.h"
#include "model/field.h"
#include "platform/base/codepage.h"
#include "platform/base/large_arrays.h"

namespace {

// Keeps Mix(0, 0) from being 0: the finaliser maps 0 to 0.
constexpr std::uint64_t kSeed = 0x9E3779B97F4A7C15ull;

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  // splitmix64's finaliser over the running hash and the new part.
  std::uint64_t x = h ^ (v + kSeed + (h << 6) + (h >> 2));
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

std::uint64_t BytesHash(std::string_view bytes) { return std::hash<std::string_view>()(bytes); }

std::uint64_t DoubleBits(double d) {
  if (d == 0) d = 0;  // 0 and -0 are equal
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}

// The text as CString::MakeLower gives it: ASCII capitals that stand alone (not the trail
// byte of a double-byte character) lower-cased.
void Fold(std::string_view text, std::string& out) {
  out.assign(text);
  const std::size_t n = out.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    // A trail byte can have the value of an ASCII capital; lower-casing it would turn the
    // character into another one.
    if (cp936::IsLeadByte(c)) {
      ++i;  // with its trail byte (a lead byte at the end stands alone)
    } else if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c + 32);
    }
  }
}

// The hash of Fold(text), without a string made for the short texts most cells hold.
std::uint64_t FoldedHash(std::string_view text, std::string& spare) {
  char folded[64];
  // Both paths must give the same bytes: a text of 64 bytes is folded on the stack, one of 65 in
  // `spare`.
  if (text.size() > sizeof folded) {
    Fold(text, spare);
    return BytesHash(spare);
  }
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    folded[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (cp936::IsLeadByte(c) && i + 1 < n) {
      ++i;  // its trail byte as it stands
      folded[i] = text[i];
    }
  }
  return BytesHash(std::string_view(folded, n));
}

// Fold(a) == Fold(b), without folding either into a string. Folding changes no byte at
// or above 0x80, so texts that fold alike have their lead bytes at the same places, and
// a byte one treats as a trail byte the other does too.
bool FoldedEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const std::size_t n = a.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(a[i]);
    const auto d = static_cast<unsigned char>(b[i]);
    if (c == d) {
      // Trail bytes must match exactly, so 'A' and 'a' differ in that place.
      if (cp936::IsLeadByte(c) && i + 1 < n) {
        ++i;
        if (a[i] != b[i]) return false;
      }
      continue;
    }
    // Setting bit 32 joins more than letters: '[' (0x5B) and '{' (0x7B) would meet too, hence the
    // range check. It also rejects differing bytes from 0x80 up.
    if ((c | 32) != (d | 32) || (c | 32) < 'a' || (c | 32) > 'z') return false;
  }
  return true;
}

// What GetCellValue puts into the member that value equality compares, as a double
// (exact for every member), for the number types; false for a type equal to nothing.
bool ValueNumber(FieldType type, double number, double* out) {
  switch (type) {
    case kFieldLogical: *out = number != 0 ? 1 : 0; return true;
    // Keeps the low eight bits: 300 gives 44 and -1 gives 255.
    case kFieldByte: *out = TruncToInt(number) & 0xFF; return true;
    case kFieldInteger:
    // 2.9 and 2 are equal here, and so are 3e9 and 4e9, which both saturate at 2147483647.
    case kFieldLong: *out = TruncToInt(number); return true;
    case kFieldDouble:
    case kFieldDateTime: *out = number; return !std::isnan(number);
    case kFieldFloat: {
      // Compared at float precision: 16777217 becomes 16777216 and equals it.
      const float f = static_cast<float>(number);
      *out = f;
      return !std::isnan(f);
    }
    default: return false;
  }
}

}  // namespace

CRowKeys::CRowKeys(std::vector<COField*> fields, CellRule rule) : m_fields(std::move(fields)), m_rule(rule) {
  m_positions.resize(m_fields.size());
  if (rule != CellRule::sort) return;
  for (std::size_t f = 0; f < m_fields.size(); ++f) {
    const auto& order = m_fields[f]->m_customSortOrder;
    // For a text listed twice emplace keeps the first position. The keys are views, so the field's
    // custom order must not change while this object lives.
    for (std::size_t i = 0; i < order.size(); ++i) m_positions[f].emplace(order[i].view(), static_cast<int>(i));
  }
}

int CRowKeys::Position(std::size_t f, std::string_view text) const {
  auto it = m_positions[f].find(text);
  // Unlisted texts all share 999 and so count as equal to one another.
  return it == m_positions[f].end() ? 999 : it->second;
}

bool CRowKeys::CellHash(std::size_t f, int row, std::uint64_t* hash) const {
  const COField& field = *m_fields[f];
  const FieldType type = field.GetType();
  const CCellTexts& cells = field.m_cellTexts;
  const auto i = static_cast<std::size_t>(row);
  // A view of a number cell points into this buffer, so it has to outlive the view.
  CCellTexts::Buffer buffer;
  if (m_rule == CellRule::text) {
    *hash = cells.TextHash(i);
    return true;
  }
  if (m_rule == CellRule::sort) {
    if (IsNumberKeyType(type)) {
      double number = 0;
      cells.Number(i, &number);
      if (std::isnan(number)) return false;
      *hash = Mix(1, DoubleBits(number));
    } else if (IsTextFieldType(type)) {
      // Hashes the position, not the text, because CellEqual compares positions. The other branch
      // may write m_foldA, so one object must not hash on two threads at once.
      if (!field.m_customSortOrder.empty()) {
        *hash = Mix(1, static_cast<std::uint64_t>(Position(f, cells.View(i, buffer))));
      } else {
        *hash = Mix(2, FoldedHash(cells.View(i, buffer), m_foldA));
      }
    } else {
      *hash = 3;
    }
    return true;
  }
  const bool null = cells.IsEmpty(i);
  // The type is part of the key: 5 in an integer field does not equal 5 in a long field.
  std::uint64_t h = Mix(static_cast<std::uint64_t>(type), null ? 1 : 0);
  if (IsTextFieldType(type)) {
    *hash = Mix(h, BytesHash(cells.View(i, buffer)));
    return true;
  }
  if (type == kFieldBinary) {
    *hash = h;
    return true;
  }
  double number = 0, member = 0;
  cells.Number(i, &number);
  if (!ValueNumber(type, number, &member)) return false;
  *hash = Mix(h, DoubleBits(member));
  return true;
}

bool CRowKeys::CellEqual(std::size_t f, int row, const CRowKeys& other, int otherRow) const {
  const COField& a = *m_fields[f];
  const COField& b = *other.m_fields[f];
  const FieldType type = a.GetType();
  const auto i = static_cast<std::size_t>(row), j = static_cast<std::size_t>(otherRow);
  // Two buffers, since both views are alive during a comparison.
  CCellTexts::Buffer x, y;
  if (m_rule == CellRule::text) return a.m_cellTexts.SameText(i, b.m_cellTexts, j);
  if (m_rule == CellRule::sort) {
    if (IsNumberKeyType(type)) {
      double p = 0, q = 0;
      a.m_cellTexts.Number(i, &p);
      b.m_cellTexts.Number(j, &q);
      return p == q;  // NaN equals nothing
    }
    if (IsTextFieldType(type)) {
      if (!a.m_customSortOrder.empty()) {
        // Each side looks its text up in its own field's order.
        return Position(f, a.m_cellTexts.View(i, x)) == other.Position(f, b.m_cellTexts.View(j, y));
      }
      return FoldedEqual(a.m_cellTexts.View(i, x), b.m_cellTexts.View(j, y));
    }
    return true;
  }
  if (type != b.GetType() || a.m_cellTexts.IsEmpty(i) != b.m_cellTexts.IsEmpty(j)) return false;
  if (IsTextFieldType(type)) return a.m_cellTexts.View(i, x) == b.m_cellTexts.View(j, y);
  if (type == kFieldBinary) return true;
  double p = 0, q = 0, pm = 0, qm = 0;
  a.m_cellTexts.Number(i, &p);
  b.m_cellTexts.Number(j, &q);
  return ValueNumber(type, p, &pm) && ValueNumber(type, q, &qm) && pm == qm;
}

bool CRowKeys::Hash(int row, std::uint64_t* hash) const {
  // With no fields every row gets hash 0 and Equal is true for any pair.
  std::uint64_t h = m_fields.size();
  for (std::size_t f = 0; f < m_fields.size(); ++f) {
    std::uint64_t cell;
    if (!CellHash(f, row, &cell)) return false;
    h = Mix(h, cell);
  }
  *hash = h;
  return true;
}

bool CRowKeys::Equal(int row, const CRowKeys& other, int otherRow) const {
  if (m_fields.size() != other.m_fields.size()) return false;
  for (std::size_t f = 0; f < m_fields.size(); ++f) {
    if (!CellEqual(f, row, other, otherRow)) return false;
  }
  return true;
}

// ---- the row set ------------------------------------------------------------------------

namespace {

constexpr std::uint64_t kRowMask = 0xFFFFFFFFull;

// The + 1 keeps row 0 with a zero high half from looking like an empty slot. Row 6 with hash
// 0x1234567800000009 is stored as 0x1234567800000007.
std::uint64_t Slot(int row, std::uint64_t hash) {
  return (hash & ~kRowMask) | (static_cast<std::uint64_t>(row) + 1);
}

}  // namespace

CRowSet::CRowSet(const CRowKeys& keys, std::size_t expected) : m_keys(keys) {
  // Half as many slots again as rows matches the two-thirds limit in Add: 100 expected rows get at
  // least 150 slots and fit without growing. The minimum of 16 keeps the table from having no
  // slots.
  m_slots.reserve(std::max<std::size_t>(16, expected + expected / 2));
  AdviseLargeArray(m_slots);
  m_slots.assign(m_slots.capacity(), 0);
}

int CRowSet::Find(const CRowKeys& probe, int row, std::uint64_t hash) const {
  const std::size_t size = m_slots.size();
  const std::uint64_t high = hash & ~kRowMask;
  // Linear probing that wraps at the end. It stops because Add always leaves empty slots.
  for (std::size_t slot = Home(hash);; slot = slot + 1 == size ? 0 : slot + 1) {
    const std::uint64_t entry = m_slots[slot];
    if (entry == 0) return -1;
    const int candidate = static_cast<int>((entry & kRowMask) - 1);
    // Comparing the high halves first spares most of the costly cell comparisons.
    if ((entry & ~kRowMask) == high && m_keys.Equal(candidate, probe, row)) return candidate;
  }
}

void CRowSet::Add(int row, std::uint64_t hash) {
  // With 16 slots ten rows fit, and the eleventh grows the table (33 > 32). No check for an equal
  // row is made; a caller wanting one row per key calls Find first.
  if ((m_count + 1) * 3 > m_slots.size() * 2) Grow();
  const std::size_t size = m_slots.size();
  std::size_t slot = Home(hash);
  while (m_slots[slot] != 0) slot = slot + 1 == size ? 0 : slot + 1;
  m_slots[slot] = Slot(row, hash);
  ++m_count;
}

void CRowSet::Grow() {
  std::vector<std::uint64_t> old;
  old.reserve(m_slots.size() * 2);
  AdviseLargeArray(old);
  old.assign(old.capacity(), 0);
  // From here `old` holds the entries and m_slots the larger, empty table.
  old.swap(m_slots);
  const std::size_t size = m_slots.size();
  for (std::uint64_t entry : old) {
    if (entry == 0) continue;
    // An entry stands in for its hash because Home uses only the high half, so no cell is read
    // again. A high half of 0x80000000 moves from slot 8 of 16 to slot 16 of 32.
    std::size_t slot = Home(entry);
    while (m_slots[slot] != 0) slot = slot + 1 == size ? 0 : slot + 1;
    m_slots[slot] = entry;
  }
}
