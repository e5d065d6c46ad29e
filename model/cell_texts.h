#pragma once
// CCellTexts: the stored texts of one column, kept compact. A table of a million rows
// holds millions of cells, nearly all of them short, so a cell is one 64-bit word:
//
//   - a text of up to 7 bytes lies in the word itself;
//   - a decimal number text that the word can hold exactly ("12", "-3.25", "5.70":
//     no leading zeros, no "-0", at most 15 decimals and all its digits an integer
//     below 2^53) is kept as that integer and its count of decimals, so its number is
//     read without parsing and its text is written back byte for byte;
//   - any longer text is kept in the column's text heap, the word holding its offset.
//
// A column whose every word would fit in 32 bits keeps 32-bit words instead, half the
// room: texts of up to 3 bytes, numbers of 26-bit mantissas (prices, counts, dates,
// date-times to the quarter day) and heap offsets below 2 GB. The first cell that needs
// more widens the whole column once; the words mean the same at either width.
//
// Every cell still is a text: what goes in comes out unchanged, whatever its form, so
// archives and everything that reads texts see no difference. Overwritten long texts
// leave garbage in the heap, which is compacted once it outweighs the live texts.
//
// Reading by operator[] or an iterator gives a copy of the text as a CString. View()
// gives the bytes without copying, valid until the column next changes.
//
// A copy shares the cells with its original until either changes: the change copies
// them first. Taking a copy is therefore cheap however large the column (a save takes
// one of every column while the window goes on editing), and a copy may be read on
// another thread while its original changes on this one. One store object itself is
// used by one thread at a time, as ever.

#include <algorithm>
#include <atomic>
#include <compare>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/base/archive.h"
#include "platform/base/collections.h"
#include "platform/base/cstring.h"

class CCellTexts {
 public:
  // Room for the text of any number cell (sign, 17 digits, point, and some to spare).
  struct Buffer {
    char bytes[32];
  };

  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = CString;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = CString;

    const_iterator() = default;
    const_iterator(const CCellTexts* texts, std::size_t index) : m_texts(texts), m_index(index) {}
    CString operator*() const { return (*m_texts)[m_index]; }
    CString operator[](difference_type n) const { return (*m_texts)[m_index + static_cast<std::size_t>(n)]; }
    const_iterator& operator++() { ++m_index; return *this; }
    const_iterator operator++(int) { const_iterator old = *this; ++m_index; return old; }
    const_iterator& operator--() { --m_index; return *this; }
    const_iterator operator--(int) { const_iterator old = *this; --m_index; return old; }
    const_iterator& operator+=(difference_type n) { m_index += static_cast<std::size_t>(n); return *this; }
    const_iterator& operator-=(difference_type n) { m_index -= static_cast<std::size_t>(n); return *this; }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return static_cast<difference_type>(a.m_index) - static_cast<difference_type>(b.m_index);
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_index == b.m_index; }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.m_index <=> b.m_index; }

   private:
    const CCellTexts* m_texts = nullptr;
    std::size_t m_index = 0;
  };
  using iterator = const_iterator;
  using value_type = CString;
  using size_type = std::size_t;

  CCellTexts();
  // Shares `other`'s cells (see above).
  CCellTexts(const CCellTexts& other);
  CCellTexts& operator=(const CCellTexts& other);
  // A move gives both stores new stamps.
  CCellTexts(CCellTexts&& other) noexcept;
  CCellTexts& operator=(CCellTexts&& other) noexcept;
  CCellTexts& operator=(std::initializer_list<CString> texts);
  CCellTexts& operator=(const std::vector<CString>& texts);

  std::size_t size() const { return m_store->Size(); }
  bool empty() const { return m_store->Size() == 0; }
  void reserve(std::size_t cells);
  std::size_t capacity() const {
    return m_store->wide ? m_store->cells.capacity() : m_store->narrow.capacity();
  }
  // Reserves heap room for `bytes` more bytes of long texts.
  void ReserveTextBytes(std::size_t bytes);
  // The heap bytes the long texts of the cells take.
  std::size_t TextBytes() const { return m_store->heap.size() - m_store->heapGarbage; }
  void clear();
  // Cells past `count` are dropped; new cells are empty.
  void resize(std::size_t count);
  // Memory not in use given back, unless it is little (after a load, for instance); the
  // words narrowed where every one fits again.
  void ShrinkToFit();
  // Whether the cells are kept in 64-bit words (else in 32-bit ones); nothing read
  // depends on it.
  bool IsWide() const { return m_store->wide; }
  // The bytes the column holds for its words and for its heap, room to spare included.
  std::size_t WordBytes() const {
    return m_store->cells.capacity() * sizeof(std::uint64_t) +
           m_store->narrow.capacity() * sizeof(std::uint32_t);
  }
  std::size_t HeapCapacity() const { return m_store->heap.capacity(); }

  // A copy of the text of cell `i`; at() checks `i` (std::out_of_range).
  CString operator[](std::size_t i) const;
  CString at(std::size_t i) const;
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size()); }

  // The bytes of cell `i`; a number cell is written into `buffer`. Valid until the column
  // or the buffer changes.
  std::string_view View(std::size_t i, Buffer& buffer) const;
  bool IsEmpty(std::size_t i) const {
    const Store& s = *m_store;
    return s.wide ? s.cells[i] == 0 : s.narrow[i] == 0;
  }
  std::size_t Length(std::size_t i) const;
  // The number TextToValue reads from the text of cell `i`: true with *out set for a
  // number text, false (out untouched) for any other text. A number cell is read here,
  // inline, since walks over a column read millions.
  bool Number(std::size_t i, double* out) const {
    const Store& s = *m_store;
    if (!s.wide) {
      const std::uint32_t word = s.narrow[i];
      if (IsNarrowNumber(word)) {
        *out = NumberOfNarrow(word);
        return true;
      }
      return word != 0 && TextNumber(i, out);
    }
    const std::uint64_t cell = s.cells[i];
    if (Tag(cell) - kNumberTag < kNumberTags) {
      *out = NumberOfWord(cell);
      return true;
    }
    return cell != 0 && TextNumber(i, out);
  }
  // What Number gives for cells first .. first + count - 1, into out[0 .. count - 1], and
  // 0 for a cell that holds no number text. The cells must exist.
  void ReadNumbers(std::size_t first, std::size_t count, double* out) const;
  // Whether cell `i` is kept as a number (its number is then read without parsing), and
  // which: the text is `mantissa` with `decimals` decimals.
  bool IsNumberCell(std::size_t i) const {
    const Store& s = *m_store;
    if (!s.wide) return IsNarrowNumber(s.narrow[i]);
    const unsigned tag = Tag(s.cells[i]);
    return tag >= kNumberTag && tag < kHeapTag;
  }
  bool NumberCell(std::size_t i, std::int64_t* mantissa, unsigned* decimals) const;
  // A hash of the text of cell `i`, alike for equal texts, and whether cell `i` holds the
  // text cell `j` of `other` holds; neither writes a number cell out as text (a text has
  // one form of cell, apart from where a long one lies in the heap).
  std::uint64_t TextHash(std::size_t i) const;
  bool SameText(std::size_t i, const CCellTexts& other, std::size_t j) const;

  void Set(std::size_t i, std::string_view text);
  // Set(i, FormatNumber(number, -1)), without writing the text out and reading it back.
  void SetNumber(std::size_t i, double number);
  // SetNumber(first + k, numbers[k]) for each k below `count` whose entry in `skip` is
  // zero (every k when `skip` is null), as one change of the column.
  void SetNumbers(std::size_t first, std::size_t count, const double* numbers, const unsigned char* skip);
  // Set(i, other.View(j)), without writing a number cell out as text.
  void SetFrom(std::size_t i, const CCellTexts& other, std::size_t j);
  void push_back(std::string_view text);
  void push_back(const CString& text) { push_back(text.view()); }
  void push_back(const char* text) { push_back(std::string_view(text ? text : "")); }
  // push_back(FormatNumber(number, -1)), without writing the text out and reading it back.
  void AppendNumber(double number);
  // Inserts an empty cell before `i` (at the end for `i` = size()).
  void InsertEmpty(std::size_t i);
  void erase(std::size_t i);
  void swap(std::size_t a, std::size_t b) {
    Store& s = Own();
    if (s.wide)
      std::swap(s.cells[a], s.cells[b]);
    else
      std::swap(s.narrow[a], s.narrow[b]);
    ++m_stamp;
  }

  // Cells `first` .. `first + order.size() - 1` take the texts that stood at first +
  // order[i]; `order` is a permutation of 0 .. order.size() - 1.
  void Permute(std::size_t first, const std::vector<int>& order);
  // Removes every cell whose entry in `remove` is non-zero; returns how many went.
  int RemoveMarked(const std::vector<char>& remove);
  // Replaces the cells by those of `other` whose entry in `remove` is zero (cells past
  // its end stay), in order, as a copy and RemoveMarked would leave them, with room for
  // `room` more cells and their share of long texts. Only the kept cells are copied.
  void AssignUnmarked(const CCellTexts& other, const std::vector<char>& remove, std::size_t room);

  friend bool operator==(const CCellTexts& a, const CCellTexts& b);
  friend bool operator==(const CCellTexts& a, const std::vector<CString>& b);

  // A value that changes with every change of the cells and that no other store, nor
  // an earlier state of this one, had: what is derived from the cells (an index of
  // them) is current while the stamp it was made at still holds.
  std::uint64_t Stamp() const { return m_stamp; }
  // A new stamp although no text changed: what the cells read as changed otherwise (a
  // cell formula set or removed).
  void Touch() { ++m_stamp; }

 private:
  // The start of a new store's run of stamps, far from every other store's run.
  static std::uint64_t NewStampBase();
  // The top byte of a cell word says what the other seven hold.
  static constexpr unsigned kNumberTag = 0x40;  // + decimals (0..15): a mantissa
  static constexpr unsigned kHeapTag = 0x80;    // an offset into the heap
  static constexpr unsigned kNumberTags = 16;   // decimals 0 .. 15
  static constexpr std::size_t kInlineBytes = 7;
  static unsigned Tag(std::uint64_t cell) { return static_cast<unsigned>(cell >> 56); }
  // The number of a number cell's word. The quotient of two exact doubles is rounded
  // once, as reading the decimal text is.
  static constexpr double kPowersOfTen[kNumberTags] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  static double NumberOfWord(std::uint64_t cell) {
    // The 56-bit payload, sign-extended.
    const auto mantissa = static_cast<double>(static_cast<std::int64_t>(cell << 8) >> 8);
    const unsigned decimals = Tag(cell) - kNumberTag;
    return decimals == 0 ? mantissa : mantissa / kPowersOfTen[decimals];
  }
  // A 32-bit word: its top two bits say what the rest holds. 00: a text of up to 3
  // bytes, its length in the top byte and its bytes in the low three (0 is the empty
  // text); 01: a number, 4 bits of decimals above a 26-bit two's complement mantissa;
  // 1x: an offset into the heap below 2^31. Each is the 64-bit word of the same cell
  // (Widen), so texts, numbers, hashes and comparisons are alike at either width.
  static constexpr unsigned kNarrowMantissaBits = 26;
  static bool IsNarrowNumber(std::uint32_t word) { return (word >> 30) == 1; }
  static double NumberOfNarrow(std::uint32_t word) {
    const auto mantissa = static_cast<double>(static_cast<std::int32_t>(word << 6) >> 6);
    const unsigned decimals = (word >> kNarrowMantissaBits) & 15;
    return decimals == 0 ? mantissa : mantissa / kPowersOfTen[decimals];
  }
  // Inline: every change of a narrow column passes through them.
  static constexpr std::uint32_t kNarrowNumber = std::uint32_t{1} << 30;
  static constexpr std::uint32_t kNarrowHeap = std::uint32_t{1} << 31;
  static constexpr std::uint32_t kNarrowMantissaMask = (std::uint32_t{1} << kNarrowMantissaBits) - 1;
  static constexpr std::int64_t kNarrowMantissaLimit = std::int64_t{1} << (kNarrowMantissaBits - 1);
  static constexpr unsigned kNarrowInlineBytes = 3;
  static constexpr std::uint64_t kWordPayload = (std::uint64_t{1} << 56) - 1;
  static std::uint64_t Widen(std::uint32_t word) {
    if (word & kNarrowHeap) return (std::uint64_t{kHeapTag} << 56) | (word & ~kNarrowHeap);
    if (word & kNarrowNumber) {
      const std::int64_t mantissa = static_cast<std::int32_t>(word << 6) >> 6;
      const unsigned decimals = (word >> kNarrowMantissaBits) & 15;
      return (std::uint64_t{kNumberTag + decimals} << 56) |
             (static_cast<std::uint64_t>(mantissa) & kWordPayload);
    }
    return (std::uint64_t{word >> 24} << 56) | (word & 0xFFFFFF);
  }
  // The 32-bit word of `cell`; false when it needs 64 bits.
  static bool Narrow(std::uint64_t cell, std::uint32_t* word) {
    const unsigned tag = Tag(cell);
    if (tag < kNumberTag) {
      if (tag > kNarrowInlineBytes) return false;
      // The bytes past the text's length are zero in either word.
      *word = static_cast<std::uint32_t>(tag << 24) | static_cast<std::uint32_t>(cell & 0xFFFFFF);
      return true;
    }
    if (tag < kHeapTag) {
      const std::int64_t mantissa = static_cast<std::int64_t>(cell << 8) >> 8;
      if (mantissa < -kNarrowMantissaLimit || mantissa >= kNarrowMantissaLimit) return false;
      *word = kNarrowNumber | ((tag - kNumberTag) << kNarrowMantissaBits) |
              (static_cast<std::uint32_t>(mantissa) & kNarrowMantissaMask);
      return true;
    }
    const std::uint64_t offset = cell & kWordPayload;
    if (offset >= kNarrowHeap) return false;
    *word = kNarrowHeap | static_cast<std::uint32_t>(offset);
    return true;
  }
  // Number() of a cell that is no number cell and not empty: its text read.
  bool TextNumber(std::size_t i, double* out) const;

  struct Store {
    // The cells are in `narrow` until one needs 64 bits, then all in `cells`; the other
    // is empty.
    std::vector<std::uint32_t> narrow;
    std::vector<std::uint64_t> cells;
    bool wide = false;
    std::vector<char> heap;       // long texts: a 32-bit length, then the bytes
    std::size_t heapGarbage = 0;  // heap bytes no cell refers to
    std::atomic<std::size_t> holders{1};

    std::size_t Size() const { return wide ? cells.size() : narrow.size(); }
    // The 64-bit word of cell `i`, at either width.
    std::uint64_t Word(std::size_t i) const { return wide ? cells[i] : Widen(narrow[i]); }
    // Stores `cell` as cell `i` (or as a new last cell), widening the column when it
    // needs to; the room must be there.
    void Put(std::size_t i, std::uint64_t cell) {
      std::uint32_t word;
      if (!wide && Narrow(cell, &word)) {
        narrow[i] = word;
        return;
      }
      if (!wide) MakeWide();
      cells[i] = cell;
    }
    void Append(std::uint64_t cell) {
      std::uint32_t word;
      if (!wide && Narrow(cell, &word)) {
        narrow.push_back(word);
        return;
      }
      if (!wide) MakeWide();
      cells.push_back(cell);
    }
    // Moves the cells into 64-bit words, with the room they had.
    void MakeWide();
  };
  // A counted hold on a store, shared by copies. Counted here rather than by
  // std::shared_ptr so that the check for a sole holder is an acquire load: a copy that
  // let go on another thread has finished its reads before the store is changed, and a
  // race checker sees why (it does not model the fence a relaxed use_count() would need).
  class StoreRef {
   public:
    explicit StoreRef(std::unique_ptr<Store> store) : m_store(store.release()) {}
    StoreRef(const StoreRef& other) noexcept : m_store(other.m_store) {
      m_store->holders.fetch_add(1, std::memory_order_relaxed);
    }
    StoreRef& operator=(StoreRef other) noexcept {
      std::swap(m_store, other.m_store);
      return *this;
    }
    ~StoreRef() {
      if (m_store->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) std::unique_ptr<Store> last(m_store);
    }
    Store& operator*() const { return *m_store; }
    Store* operator->() const { return m_store; }
    // Whether no other column holds the store.
    bool Sole() const { return m_store->holders.load(std::memory_order_acquire) == 1; }

   private:
    Store* m_store;  // never null; owned jointly with the other holders
  };
  // The store all new and moved-from columns share.
  static const StoreRef& EmptyStore();
  // The cells to change: copied first when another column shares them.
  Store& Own();

  // The word SetNumber stores for `number`; false for a number whose text the word cannot
  // hold, or that FormatNumber writes otherwise.
  static bool NumberWord(double number, std::uint64_t* cell);
  // The word for `text`, storing it in the heap when it needs to. Encode, Forget and
  // CompactIfWasteful change the store: their callers own it (Own()) first.
  std::uint64_t Encode(std::string_view text);
  // Room for one more cell.
  void MakeRoomForCell() {
    if (size() == capacity()) reserve(std::max<std::size_t>(16, capacity() * 2));
  }
  // Whether `text` lies in this column's own storage.
  bool Holds(std::string_view text) const;
  // RemoveMarked and AssignUnmarked over the words of either width: Words says where
  // they keep long texts.
  struct WideWords;
  struct NarrowWords;
  template <class Words, class Word>
  static std::size_t RemoveMarkedWords(std::vector<Word>& cells, const std::vector<char>& remove,
                                       const std::vector<char>& heapBytes, std::size_t* garbage);
  template <class Words, class Word>
  static void CopyUnmarkedWords(const std::vector<Word>& from, const std::vector<char>& fromHeap,
                                const std::vector<char>& remove, std::size_t room, std::size_t roomBytes,
                                std::vector<Word>* cells, std::vector<char>* heap);
  // Accounts for the heap bytes of a cell that is overwritten or removed.
  void Forget(std::uint64_t cell);
  void CompactIfWasteful();

  StoreRef m_store;  // read-only while shared
  std::uint64_t m_stamp = NewStampBase();
};

// The archive's text-array form (a count, then each text), written from and read into
// the compact store directly. (A template, so that a braced list of texts still means
// the plain text array.)
void WriteCellTexts(CArchive& ar, const CCellTexts& items);
template <class T>
  requires std::same_as<T, CCellTexts>
void WriteStringArray(CArchive& ar, const T& items) {
  WriteCellTexts(ar, items);
}
void ReadStringArray(CArchive& ar, CCellTexts& items);  // replaces the contents
