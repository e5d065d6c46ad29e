/*
 * Holds two vectors sorted by record number, one of texts and one of numbers, and finds entries in
 * them by binary search. Notes, drops and deletions change the vectors through Own(), which first
 * detaches them from any snapshot. Lookups run on a snapshot and check the kept value against the
 * cell's present one before giving it back.
 */
#include "model/stored_originals.h"

#include <algorithm>

namespace {

// These overloads let the templates below reach the key of either entry type; the reference lets
// MoveDown renumber entries in place.
int& RecordOf(std::pair<int, CString>& entry) { return entry.first; }
int RecordOf(const std::pair<int, CString>& entry) { return entry.first; }
template <class Entry>
auto& RecordOf(Entry& entry) {
  return entry.record;
}

template <class Entries>
auto FindRecord(Entries& entries, int record) {
  return std::lower_bound(entries.begin(), entries.end(), record,
                          [](const auto& entry, int key) { return RecordOf(entry) < key; });
}

// Puts `entry` in its place by record, replacing one of the same record. A table is read
// in the order of its records, so nearly every entry goes at the end.
template <class Entries, class Entry>
void Place(Entries& entries, Entry entry) {
  // With records 2, 5 and 9 held, 12 is appended, 5 is replaced and 7 goes in before 9, which
  // keeps the order FindRecord relies on.
  if (entries.empty() || RecordOf(entries.back()) < RecordOf(entry)) {
    entries.push_back(std::move(entry));
    return;
  }
  auto it = FindRecord(entries, RecordOf(entry));
  if (it != entries.end() && RecordOf(*it) == RecordOf(entry)) {
    *it = std::move(entry);
  } else {
    entries.insert(it, std::move(entry));
  }
}

template <class Entries>
void Erase(Entries& entries, int record) {
  auto it = FindRecord(entries, record);
  if (it != entries.end() && RecordOf(*it) == record) entries.erase(it);
}

template <class Entries>
void MoveDown(Entries& entries, int record) {
  // Erased first, or its entry would be renumbered too: deleting 5 from 3, 5, 8 leaves 3, 7.
  Erase(entries, record);
  for (auto it = FindRecord(entries, record); it != entries.end(); ++it) --RecordOf(*it);
}

// Code page 936 trail bytes start at 0x40, so none of these matches half a character.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

CStoredOriginals::Data& CStoredOriginals::Own() {
  if (!m_data) {
    m_data = std::make_shared<Data>();
  } else if (m_data.use_count() > 1) {
    m_data = std::make_shared<Data>(*m_data);
  }
  return *m_data;
}

void CStoredOriginals::NoteText(int record, const CString& original) {
  if (record >= 0) Place(Own().texts, std::pair<int, CString>(record, original));
}

void CStoredOriginals::NoteNumber(int record, double original, double cell) {
  if (record >= 0) Place(Own().numbers, Snapshot::Number{record, original, cell});
}

void CStoredOriginals::Drop(int record) {
  // Nothing was noted, and Own() would allocate an empty store.
  if (!m_data) return;
  Data& data = Own();
  Erase(data.texts, record);
  Erase(data.numbers, record);
}

void CStoredOriginals::RecordDeleted(int record) {
  if (!m_data) return;
  Data& data = Own();
  MoveDown(data.texts, record);
  MoveDown(data.numbers, record);
}

void CStoredOriginals::Clear() { m_data.reset(); }

CStoredOriginals::Snapshot CStoredOriginals::Take() const {
  Snapshot snapshot;
  // Sharing the pointer raises the use count, which makes the next Own() copy.
  snapshot.m_data = m_data;
  return snapshot;
}

const CString* CStoredOriginals::Snapshot::TextOf(int record, std::string_view cell) const {
  if (!m_data || m_data->texts.empty()) return nullptr;
  const auto it = FindRecord(m_data->texts, record);
  if (it == m_data->texts.end() || it->first != record) return nullptr;
  const std::string_view original = it->second.view();
  if (original.empty()) return cell.empty() ? &it->second : nullptr;  // an empty text, not null
  if (original.size() <= cell.size() || original.substr(0, cell.size()) != cell) return nullptr;
  // What the reading made of it: the text less its trailing white space, no more.
  const std::string_view rest = original.substr(cell.size());
  if (!std::all_of(rest.begin(), rest.end(), IsBlank)) return nullptr;
  // Trimming leaves no blank at the end, so for the original "ab  " a cell "ab" matches, but "ab "
  // was written since.
  if (!cell.empty() && IsBlank(cell.back())) return nullptr;
  return &it->second;
}

bool CStoredOriginals::Snapshot::NumberOf(int record, double cell, double* original) const {
  if (!m_data || m_data->numbers.empty()) return false;
  const auto it = FindRecord(m_data->numbers, record);
  // The comparison is exact, and on false `*original` stays untouched.
  if (it == m_data->numbers.end() || it->record != record || it->cell != cell) return false;
  *original = it->original;
  return true;
}
