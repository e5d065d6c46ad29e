#include "model/cell_texts.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "model/number_text.h"
#include "platform/base/large_arrays.h"

namespace {

constexpr std::uint64_t kPayloadMask = (std::uint64_t{1} << 56) - 1;
constexpr std::uint64_t kMaxMantissa = std::uint64_t{1} << 53;  // every smaller integer is a double
constexpr unsigned kMaxDecimals = 15;
constexpr std::size_t kLengthBytes = sizeof(std::uint32_t);
// The heap is compacted when its garbage passes half of it and this many bytes.
constexpr std::size_t kMinGarbage = std::size_t{1} << 16;

// The mantissa and decimals of a plain decimal text: "-"? ("0" | [1-9][0-9]*)
// ("." [0-9]+)?, not "-0" or "-0.00", its digits forming an integer below 2^53 ("5.70"
// is 570 with 2 decimals). Exactly the texts that NumberText() writes back byte for byte.
bool ParseCanonicalNumber(std::string_view text, std::int64_t* mantissa, unsigned* decimals) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  const bool negative = n > 0 && text[0] == '-';
  if (negative) i = 1;
  if (i >= n || text[i] < '0' || text[i] > '9') return false;
  if (text[i] == '0' && i + 1 < n && text[i + 1] != '.') return false;  // "007"
  std::uint64_t m = 0;
  unsigned digits = 0;
  for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
    m = m * 10 + static_cast<unsigned>(text[i] - '0');
    if (++digits > 16) return false;
  }
  unsigned scale = 0;
  if (i < n) {
    if (text[i] != '.' || i + 1 == n) return false;  // "5."
    for (++i; i < n; ++i) {
      if (text[i] < '0' || text[i] > '9' || ++scale > kMaxDecimals || ++digits > 16) return false;
      m = m * 10 + static_cast<unsigned>(text[i] - '0');
    }
  }
  if (m >= kMaxMantissa || (negative && m == 0)) return false;
  *mantissa = negative ? -static_cast<std::int64_t>(m) : static_cast<std::int64_t>(m);
  *decimals = scale;
  return true;
}

// The text of a mantissa with `decimals` decimals, into `out`; its length.
std::size_t NumberText(std::int64_t mantissa, unsigned decimals, char* out) {
  char digits[24];
  std::size_t count = 0;
  std::uint64_t m = mantissa < 0 ? static_cast<std::uint64_t>(-mantissa) : static_cast<std::uint64_t>(mantissa);
  do {
    digits[count++] = static_cast<char>('0' + m % 10);
    m /= 10;
  } while (m != 0);
  while (count < decimals + 1) digits[count++] = '0';  // "0.05"
  std::size_t length = 0;
  if (mantissa < 0) out[length++] = '-';
  for (std::size_t k = count; k-- > 0;) {
    out[length++] = digits[k];
    if (k == decimals && decimals != 0) out[length++] = '.';
  }
  return length;
}

std::int64_t Mantissa(std::uint64_t cell) {
  // Sign-extends the 56-bit payload.
  return static_cast<std::int64_t>(cell << 8) >> 8;
}

// Copies `from` into an array with room for `room` items, advised for large pages first.
template <class To, class From, class Convert>
std::vector<To> Converted(const std::vector<From>& from, std::size_t room, Convert convert) {
  std::vector<To> to;
  to.reserve(std::max(room, from.size()));
  AdviseLargeArray(to);
  for (const From item : from) to.push_back(convert(item));
  return to;
}

}  // namespace

void CCellTexts::Store::MakeWide() {
  std::vector<std::uint64_t> words = Converted<std::uint64_t>(narrow, narrow.capacity(), Widen);
  cells.swap(words);
  std::vector<std::uint32_t>().swap(narrow);
  wide = true;
}

CCellTexts& CCellTexts::operator=(std::initializer_list<CString> texts) {
  clear();
  reserve(texts.size());
  for (const CString& text : texts) push_back(text);
  return *this;
}

CCellTexts& CCellTexts::operator=(const std::vector<CString>& texts) {
  clear();
  reserve(texts.size());
  for (const CString& text : texts) push_back(text);
  return *this;
}

CCellTexts::CCellTexts() : m_store(EmptyStore()) {}

CCellTexts::CCellTexts(const CCellTexts& other) : m_store(other.m_store) {}

const CCellTexts::StoreRef& CCellTexts::EmptyStore() {
  // Never destroyed: columns in static objects may outlive it otherwise.
  static const auto* empty = new StoreRef(std::make_unique<Store>());  // NOLINT
  return *empty;
}

CCellTexts::Store& CCellTexts::Own() {
  // A copy on another thread may just have let go of the store: Sole() orders its last
  // reads before the writes that follow.
  if (m_store.Sole()) return *m_store;
  const Store& shared = *m_store;
  // Made at their sizes first, so that large columns get large pages before they fill;
  // no larger than what they hold, so that the first change after a save's copy waits
  // for as little as it can.
  auto own = std::make_unique<Store>();
  own->wide = shared.wide;
  own->cells.reserve(shared.cells.size());
  AdviseLargeArray(own->cells);
  own->cells.assign(shared.cells.begin(), shared.cells.end());
  own->narrow.reserve(shared.narrow.size());
  AdviseLargeArray(own->narrow);
  own->narrow.assign(shared.narrow.begin(), shared.narrow.end());
  own->heap.reserve(shared.heap.size());
  AdviseLargeArray(own->heap);
  own->heap.assign(shared.heap.begin(), shared.heap.end());
  own->heapGarbage = shared.heapGarbage;
  m_store = StoreRef(std::move(own));
  return *m_store;
}

std::uint64_t CCellTexts::NewStampBase() {
  // Each store counts up from its own base; no store changes 2^32 times between two
  // looks of a cache.
  static std::atomic<std::uint64_t> next{0};
  return next.fetch_add(std::uint64_t{1} << 32, std::memory_order_relaxed);
}

CCellTexts::CCellTexts(CCellTexts&& other) noexcept : m_store(std::exchange(other.m_store, EmptyStore())) {
  other.m_stamp = NewStampBase();
}

CCellTexts& CCellTexts::operator=(CCellTexts&& other) noexcept {
  if (this == &other) return *this;
  m_store = std::exchange(other.m_store, EmptyStore());
  m_stamp = NewStampBase();
  other.m_stamp = NewStampBase();
  return *this;
}

CCellTexts& CCellTexts::operator=(const CCellTexts& other) {
  ++m_stamp;
  m_store = other.m_store;
  return *this;
}

void CCellTexts::reserve(std::size_t cells) {
  if (cells <= capacity()) return;
  Store& s = Own();
  if (s.wide)
    ReserveLargeArray(s.cells, cells);
  else
    ReserveLargeArray(s.narrow, cells);
}

void CCellTexts::ReserveTextBytes(std::size_t bytes) {
  Store& s = Own();
  ReserveLargeArray(s.heap, s.heap.size() + bytes);
}

void CCellTexts::clear() {
  ++m_stamp;
  if (!m_store.Sole()) {
    m_store = EmptyStore();  // nothing to copy
    return;
  }
  Store& s = Own();
  // Back to narrow words: what the column holds next decides their width again.
  std::vector<std::uint64_t>().swap(s.cells);
  s.narrow.clear();
  s.wide = false;
  s.heap.clear();
  s.heapGarbage = 0;
}

void CCellTexts::resize(std::size_t count) {
  ++m_stamp;
  Store& s = Own();
  for (std::size_t i = count; i < s.Size(); ++i) Forget(s.Word(i));
  if (count > capacity()) reserve(std::max(count, capacity() * 2));
  if (s.wide)
    s.cells.resize(count, 0);
  else
    s.narrow.resize(count, 0);
  CompactIfWasteful();
}

void CCellTexts::ShrinkToFit() {
  // A little room to spare is not worth a copy of the whole column.
  if (!m_store.Sole()) return;  // a copy would be no smaller
  Store& s = Own();
  std::uint32_t word;
  if (s.wide && s.heap.size() < kNarrowHeap &&
      std::all_of(s.cells.begin(), s.cells.end(),
                  [&word](std::uint64_t cell) { return Narrow(cell, &word); })) {
    std::vector<std::uint32_t> words =
        Converted<std::uint32_t>(s.cells, s.cells.size(), [&word](std::uint64_t cell) {
          Narrow(cell, &word);
          return word;
        });
    s.narrow.swap(words);
    std::vector<std::uint64_t>().swap(s.cells);
    s.wide = false;
  }
  if (s.cells.capacity() - s.cells.size() > s.cells.size() / 8) ShrinkLargeArray(s.cells);
  if (s.narrow.capacity() - s.narrow.size() > s.narrow.size() / 8) ShrinkLargeArray(s.narrow);
  if (s.heap.capacity() - s.heap.size() > s.heap.size() / 8) ShrinkLargeArray(s.heap);
}

CString CCellTexts::operator[](std::size_t i) const {
  Buffer buffer;
  return CString(View(i, buffer));
}

CString CCellTexts::at(std::size_t i) const {
  if (i >= size()) throw std::out_of_range("CCellTexts::at");
  return (*this)[i];
}

std::string_view CCellTexts::View(std::size_t i, Buffer& buffer) const {
  const Store& s = *m_store;
  std::size_t offset;
  if (!s.wide) {
    const std::uint32_t& word = s.narrow[i];
    if (word < kNarrowNumber)
      return {reinterpret_cast<const char*>(&word), word >> 24};  // little-endian bytes
    if (word < kNarrowHeap) {
      const std::int64_t mantissa = static_cast<std::int32_t>(word << 6) >> 6;
      return {buffer.bytes, NumberText(mantissa, (word >> kNarrowMantissaBits) & 15, buffer.bytes)};
    }
    offset = word & ~kNarrowHeap;
  } else {
    const std::uint64_t& cell = s.cells[i];
    const unsigned tag = Tag(cell);
    if (tag < kNumberTag) return {reinterpret_cast<const char*>(&cell), tag};  // little-endian bytes
    if (tag < kHeapTag) return {buffer.bytes, NumberText(Mantissa(cell), tag - kNumberTag, buffer.bytes)};
    offset = static_cast<std::size_t>(cell & kPayloadMask);
  }
  std::uint32_t length;
  std::memcpy(&length, s.heap.data() + offset, kLengthBytes);
  return {s.heap.data() + offset + kLengthBytes, length};
}

std::size_t CCellTexts::Length(std::size_t i) const {
  Buffer buffer;
  return View(i, buffer).size();
}

bool CCellTexts::TextNumber(std::size_t i, double* out) const {
  Buffer buffer;
  return TextToValue(CString(View(i, buffer)), out) != 0;
}

void CCellTexts::ReadNumbers(std::size_t first, std::size_t count, double* out) const {
  if (!m_store->wide) {
    const std::uint32_t* words = m_store->narrow.data() + first;
    for (std::size_t k = 0; k < count; ++k) {
      const std::uint32_t word = words[k];
      if (IsNarrowNumber(word)) {
        out[k] = NumberOfNarrow(word);
        continue;
      }
      out[k] = 0;
      if (word != 0) TextNumber(first + k, out + k);
    }
    return;
  }
  const std::uint64_t* cells = m_store->cells.data() + first;
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint64_t cell = cells[k];
    if (Tag(cell) - kNumberTag < kNumberTags) {
      out[k] = NumberOfWord(cell);
      continue;
    }
    out[k] = 0;
    if (cell != 0) TextNumber(first + k, out + k);
  }
}

bool CCellTexts::NumberCell(std::size_t i, std::int64_t* mantissa, unsigned* decimals) const {
  if (!IsNumberCell(i)) return false;
  const std::uint64_t cell = m_store->Word(i);
  *mantissa = Mantissa(cell);
  *decimals = Tag(cell) - kNumberTag;
  return true;
}

std::uint64_t CCellTexts::TextHash(std::size_t i) const {
  // The 64-bit word, so that equal texts hash alike in columns of either width.
  const std::uint64_t cell = m_store->Word(i);
  if (Tag(cell) == kHeapTag) {
    Buffer unused;
    return std::hash<std::string_view>()(View(i, unused));
  }
  // splitmix64's finaliser: the words of short texts and numbers differ in few bits.
  std::uint64_t x = cell + 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

bool CCellTexts::SameText(std::size_t i, const CCellTexts& other, std::size_t j) const {
  const std::uint64_t a = m_store->Word(i), b = other.m_store->Word(j);
  if (Tag(a) != kHeapTag || Tag(b) != kHeapTag) return a == b;
  Buffer x, y;
  return View(i, x) == other.View(j, y);
}

std::uint64_t CCellTexts::Encode(std::string_view text) {
  std::int64_t mantissa;
  unsigned decimals;
  if (!text.empty() && text.size() <= 18 && ParseCanonicalNumber(text, &mantissa, &decimals)) {
    return (std::uint64_t{kNumberTag + decimals} << 56) | (static_cast<std::uint64_t>(mantissa) & kPayloadMask);
  }
  if (text.size() <= kInlineBytes) {
    std::uint64_t cell = 0;
    // An empty view may carry a null pointer, which memcpy must never see.
    if (!text.empty()) std::memcpy(&cell, text.data(), text.size());
    return cell | (std::uint64_t{text.size()} << 56);
  }
  Store& s = *m_store;
  const std::size_t offset = s.heap.size();
  const auto length = static_cast<std::uint32_t>(text.size());
  if (offset + kLengthBytes + text.size() > s.heap.capacity()) {
    ReserveTextBytes(std::max(kLengthBytes + text.size(), s.heap.capacity()));
  }
  char lengthBytes[kLengthBytes];
  std::memcpy(lengthBytes, &length, kLengthBytes);
  s.heap.insert(s.heap.end(), lengthBytes, lengthBytes + kLengthBytes);
  s.heap.insert(s.heap.end(), text.begin(), text.end());
  return (std::uint64_t{kHeapTag} << 56) | offset;
}

void CCellTexts::Forget(std::uint64_t cell) {
  if (Tag(cell) != kHeapTag) return;
  Store& s = *m_store;
  std::uint32_t length;
  std::memcpy(&length, s.heap.data() + (cell & kPayloadMask), kLengthBytes);
  s.heapGarbage += kLengthBytes + length;
}

void CCellTexts::CompactIfWasteful() {
  Store& s = *m_store;
  if (s.heapGarbage < kMinGarbage || s.heapGarbage * 2 < s.heap.size()) return;
  std::vector<char> heap;
  heap.reserve(s.heap.size() - s.heapGarbage);
  AdviseLargeArray(heap);
  for (std::uint64_t& cell : s.cells) {
    if (Tag(cell) != kHeapTag) continue;
    const std::size_t offset = static_cast<std::size_t>(cell & kPayloadMask);
    std::uint32_t length;
    std::memcpy(&length, s.heap.data() + offset, kLengthBytes);
    cell = (std::uint64_t{kHeapTag} << 56) | heap.size();
    heap.insert(heap.end(), s.heap.begin() + static_cast<std::ptrdiff_t>(offset),
                s.heap.begin() + static_cast<std::ptrdiff_t>(offset + kLengthBytes + length));
  }
  // Narrow offsets only fall.
  for (std::uint32_t& word : s.narrow) {
    if (!(word & kNarrowHeap)) continue;
    const std::size_t offset = word & ~kNarrowHeap;
    std::uint32_t length;
    std::memcpy(&length, s.heap.data() + offset, kLengthBytes);
    word = kNarrowHeap | static_cast<std::uint32_t>(heap.size());
    heap.insert(heap.end(), s.heap.begin() + static_cast<std::ptrdiff_t>(offset),
                s.heap.begin() + static_cast<std::ptrdiff_t>(offset + kLengthBytes + length));
  }
  s.heap.swap(heap);
  s.heapGarbage = 0;
}

bool CCellTexts::Holds(std::string_view text) const {
  const Store& s = *m_store;
  const char* p = text.data();
  auto within = [p](const void* begin, std::size_t bytes) {
    const auto* b = static_cast<const char*>(begin);
    return !std::less<const char*>()(p, b) && std::less<const char*>()(p, b + bytes);
  };
  return !text.empty() && (within(s.heap.data(), s.heap.size()) ||
                           within(s.cells.data(), s.cells.size() * sizeof(std::uint64_t)) ||
                           within(s.narrow.data(), s.narrow.size() * sizeof(std::uint32_t)));
}

void CCellTexts::Set(std::size_t i, std::string_view text) {
  ++m_stamp;
  if (Holds(text)) {
    // A text of this very column: the heap or the cells may move under it.
    const std::string copy(text);
    Set(i, copy);
    return;
  }
  Store& s = Own();
  Forget(s.Word(i));
  s.Put(i, 0);  // the old text is garbage before the heap may move
  CompactIfWasteful();
  s.Put(i, Encode(text));
}

bool CCellTexts::NumberWord(double number, std::uint64_t* cell) {
  std::int64_t mantissa = 0;
  if (!NumberInMillionths(number, &mantissa) || mantissa >= static_cast<std::int64_t>(kMaxMantissa) ||
      mantissa <= -static_cast<std::int64_t>(kMaxMantissa)) {
    return false;
  }
  // FormatNumber drops the trailing zeros of the six decimals: four, two, then one.
  unsigned decimals = 6;
  if (mantissa % 10000 == 0) mantissa /= 10000, decimals -= 4;
  if (mantissa % 100 == 0) mantissa /= 100, decimals -= 2;
  if (decimals > 0 && mantissa % 10 == 0) mantissa /= 10, decimals -= 1;
  *cell = (std::uint64_t{kNumberTag + decimals} << 56) | (static_cast<std::uint64_t>(mantissa) & kPayloadMask);
  return true;
}

void CCellTexts::SetNumber(std::size_t i, double number) {
  ++m_stamp;
  std::uint64_t cell = 0;
  if (!NumberWord(number, &cell)) {
    Set(i, FormatNumber(number, -1).view());
    return;
  }
  Store& s = Own();
  Forget(s.Word(i));
  s.Put(i, cell);
  CompactIfWasteful();
}

void CCellTexts::SetNumbers(std::size_t first, std::size_t count, const double* numbers,
                            const unsigned char* skip) {
  ++m_stamp;
  if (count == 0) return;
  // Set() below changes the heap and may widen the cells, never moving the store.
  Store& s = Own();
  for (std::size_t k = 0; k < count; ++k) {
    if (skip && skip[k]) continue;
    const std::size_t i = first + k;
    std::uint64_t cell = 0;
    if (!NumberWord(numbers[k], &cell)) {
      Set(i, FormatNumber(numbers[k], -1).view());
      continue;
    }
    std::uint32_t word;
    if (!s.wide && Narrow(cell, &word)) {
      if (s.narrow[i] & kNarrowHeap) Forget(Widen(s.narrow[i]));
      s.narrow[i] = word;
      continue;
    }
    if (!s.wide) s.MakeWide();
    if (Tag(s.cells[i]) == kHeapTag) Forget(s.cells[i]);
    s.cells[i] = cell;
  }
  CompactIfWasteful();
}

void CCellTexts::SetFrom(std::size_t i, const CCellTexts& other, std::size_t j) {
  ++m_stamp;
  const std::uint64_t cell = other.m_store->Word(j);
  if (Tag(cell) == kHeapTag) {
    Buffer buffer;
    Set(i, other.View(j, buffer));
    return;
  }
  Store& s = Own();
  Forget(s.Word(i));
  s.Put(i, cell);  // inline texts and numbers are the whole word
  CompactIfWasteful();
}

void CCellTexts::push_back(std::string_view text) {
  ++m_stamp;
  if (Holds(text)) {
    const std::string copy(text);
    push_back(std::string_view(copy));
    return;
  }
  Own();
  const std::uint64_t cell = Encode(text);
  MakeRoomForCell();
  m_store->Append(cell);
}

void CCellTexts::AppendNumber(double number) {
  std::uint64_t cell = 0;
  if (!NumberWord(number, &cell)) {
    push_back(FormatNumber(number, -1).view());
    return;
  }
  ++m_stamp;
  Own();
  MakeRoomForCell();
  m_store->Append(cell);
}

void CCellTexts::InsertEmpty(std::size_t i) {
  ++m_stamp;
  Store& s = Own();
  MakeRoomForCell();
  if (s.wide)
    s.cells.insert(s.cells.begin() + static_cast<std::ptrdiff_t>(std::min(i, s.cells.size())), 0);
  else
    s.narrow.insert(s.narrow.begin() + static_cast<std::ptrdiff_t>(std::min(i, s.narrow.size())), 0);
}

void CCellTexts::erase(std::size_t i) {
  ++m_stamp;
  Store& s = Own();
  Forget(s.Word(i));
  if (s.wide)
    s.cells.erase(s.cells.begin() + static_cast<std::ptrdiff_t>(i));
  else
    s.narrow.erase(s.narrow.begin() + static_cast<std::ptrdiff_t>(i));
  CompactIfWasteful();
}

void CCellTexts::Permute(std::size_t first, const std::vector<int>& order) {
  ++m_stamp;
  if (first + order.size() > size()) return;
  Store& s = Own();
  auto permute = [&](auto& cells) {
    std::vector<typename std::decay_t<decltype(cells)>::value_type> moved;
    moved.reserve(order.size());
    AdviseLargeArray(moved);
    for (int from : order) moved.push_back(cells[first + static_cast<std::size_t>(from)]);
    std::copy(moved.begin(), moved.end(), cells.begin() + static_cast<std::ptrdiff_t>(first));
  };
  if (s.wide)
    permute(s.cells);
  else
    permute(s.narrow);
}

// Where a word of either width keeps a long text: IsHeap, and Offset into the heap of a
// word that is one (and anything for another); HeapWord the word of an offset.
struct CCellTexts::WideWords {
  static bool IsHeap(std::uint64_t cell) { return Tag(cell) == kHeapTag; }
  static std::size_t Offset(std::uint64_t cell) { return static_cast<std::size_t>(cell & kPayloadMask); }
  static std::uint64_t HeapWord(std::size_t offset) { return (std::uint64_t{kHeapTag} << 56) | offset; }
};

struct CCellTexts::NarrowWords {
  static bool IsHeap(std::uint32_t word) { return (word & kNarrowHeap) != 0; }
  static std::size_t Offset(std::uint32_t word) { return word & ~kNarrowHeap; }
  static std::uint32_t HeapWord(std::size_t offset) {
    return kNarrowHeap | static_cast<std::uint32_t>(offset);
  }
};

template <class Words, class Word>
std::size_t CCellTexts::RemoveMarkedWords(std::vector<Word>& cells, const std::vector<char>& remove,
                                          const std::vector<char>& heapBytes, std::size_t* garbage) {
  // Every word is written down and only a kept one advances, without a jump on whether
  // the row goes: removed rows fall at random, so it would be guessed wrong often. A
  // removed heap text's bytes count as garbage; the others read the heap's first length
  // word for nothing.
  // Counted in locals: a count kept through a pointer would be stored and loaded again
  // on every row.
  std::size_t to = 0, dropped = 0;
  Word* words = cells.data();
  const char* marks = remove.data();
  const std::size_t marked = std::min(remove.size(), cells.size());
  if (heapBytes.empty()) {
    for (std::size_t from = 0; from < marked; ++from) {
      words[to] = words[from];
      to += marks[from] == 0 ? 1 : 0;
    }
  } else {
    const char* heap = heapBytes.data();
    for (std::size_t from = 0; from < marked; ++from) {
      const Word cell = words[from];
      const bool drop = marks[from] != 0;
      words[to] = cell;
      to += drop ? 0 : 1;
      const bool forget = drop & Words::IsHeap(cell);
      std::uint32_t length;
      std::memcpy(&length, heap + (forget ? Words::Offset(cell) : 0), kLengthBytes);
      dropped += forget ? kLengthBytes + length : 0;
    }
  }
  for (std::size_t from = marked; from < cells.size(); ++from) words[to++] = words[from];
  *garbage += dropped;
  const std::size_t removed = cells.size() - to;
  cells.resize(to);
  return removed;
}

int CCellTexts::RemoveMarked(const std::vector<char>& remove) {
  if (!m_store.Sole()) {
    // Shared cells: only those that stay are copied.
    const CCellTexts shared(*this);
    const std::size_t before = size();
    AssignUnmarked(shared, remove, 0);
    return static_cast<int>(before - size());
  }
  ++m_stamp;
  Store& s = Own();
  std::size_t garbage = 0;
  const std::size_t removed = s.wide ? RemoveMarkedWords<WideWords>(s.cells, remove, s.heap, &garbage)
                                     : RemoveMarkedWords<NarrowWords>(s.narrow, remove, s.heap, &garbage);
  s.heapGarbage += garbage;
  CompactIfWasteful();
  return static_cast<int>(removed);
}

template <class Words, class Word>
void CCellTexts::CopyUnmarkedWords(const std::vector<Word>& from, const std::vector<char>& fromHeap,
                                   const std::vector<char>& remove, std::size_t room, std::size_t roomBytes,
                                   std::vector<Word>* cells, std::vector<char>* heap) {
  const std::size_t count = from.size();
  auto kept = [&](std::size_t i) { return i >= remove.size() || !remove[i]; };
  std::size_t keptCells = 0, keptBytes = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!kept(i)) continue;
    ++keptCells;
    const Word cell = from[i];
    if (!Words::IsHeap(cell)) continue;
    std::uint32_t length;
    std::memcpy(&length, fromHeap.data() + Words::Offset(cell), kLengthBytes);
    keptBytes += kLengthBytes + length;
  }
  // Sized once, so that large columns get large pages before they fill.
  cells->reserve(keptCells + room);
  AdviseLargeArray(*cells);
  heap->reserve(keptBytes + roomBytes);
  AdviseLargeArray(*heap);
  for (std::size_t i = 0; i < count; ++i) {
    if (!kept(i)) continue;
    const Word cell = from[i];
    if (!Words::IsHeap(cell)) {
      cells->push_back(cell);
      continue;
    }
    const std::size_t offset = Words::Offset(cell);
    std::uint32_t length;
    std::memcpy(&length, fromHeap.data() + offset, kLengthBytes);
    cells->push_back(Words::HeapWord(heap->size()));  // no larger than the offset it had
    const char* text = fromHeap.data() + offset;
    heap->insert(heap->end(), text, text + kLengthBytes + length);
  }
}

void CCellTexts::AssignUnmarked(const CCellTexts& other, const std::vector<char>& remove, std::size_t room) {
  ++m_stamp;
  if (this == &other) {
    RemoveMarked(remove);
    return;
  }
  const Store& from = *other.m_store;
  const std::size_t count = from.Size();
  const std::size_t roomBytes = count == 0 ? 0 : other.TextBytes() / count * room;
  // Replaced whole: the cells it held need no copy when shared.
  auto own = std::make_unique<Store>();
  own->wide = from.wide;
  if (from.wide)
    CopyUnmarkedWords<WideWords>(from.cells, from.heap, remove, room, roomBytes, &own->cells, &own->heap);
  else
    CopyUnmarkedWords<NarrowWords>(from.narrow, from.heap, remove, room, roomBytes, &own->narrow, &own->heap);
  m_store = StoreRef(std::move(own));
}

bool operator==(const CCellTexts& a, const CCellTexts& b) {
  if (a.size() != b.size()) return false;
  CCellTexts::Buffer x, y;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a.View(i, x) != b.View(i, y)) return false;
  }
  return true;
}

bool operator==(const CCellTexts& a, const std::vector<CString>& b) {
  if (a.size() != b.size()) return false;
  CCellTexts::Buffer x;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a.View(i, x) != b[i].view()) return false;
  }
  return true;
}

void WriteCellTexts(CArchive& ar, const CCellTexts& items) {
  ar.WriteCount(static_cast<DWORD>(items.size()));
  CCellTexts::Buffer buffer;
  for (std::size_t i = 0; i < items.size(); ++i) ar.WriteText(items.View(i, buffer));
}

void ReadStringArray(CArchive& ar, CCellTexts& items) {
  DWORD count = ar.ReadCount();
  ar.CheckAvailable(count, 1);  // each text takes at least its length byte
  CCellTexts read;
  read.reserve(count);
  std::string text;
  for (DWORD i = 0; i < count; ++i) {
    ar.ReadText(text);
    read.push_back(std::string_view(text));
  }
  items = std::move(read);
}
