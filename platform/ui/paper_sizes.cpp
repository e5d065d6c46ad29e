/*
 * Finds papers by list position or size and cuts one string into the list's texts, whose order
 * must match kPapers because both use the same index.
 */
#include "platform/ui/paper_sizes.h"

#include <cassert>

#include "platform/base/string_table.h"
#include "platform/ui/app_printer.h"

namespace {

constexpr PaperEntry kPapers[kPaperEntryCount] = {
    {297, 420, DMPAPER_A3}, {210, 297, DMPAPER_A4},   {148, 210, DMPAPER_A5},   {182, 257, DMPAPER_B5},
    {260, 368, DMPAPER_USER}, {184, 260, DMPAPER_USER}, {130, 184, DMPAPER_USER}, {140, 203, DMPAPER_USER},
    {176, 110, DMPAPER_USER}, {220, 110, DMPAPER_USER}, {324, 229, DMPAPER_USER}, {176, 110, DMPAPER_USER},
    {210, 297, DMPAPER_USER},
};

}  // namespace

const PaperEntry& GetPaperEntry(int index) {
  assert(index >= 0 && index < kPaperEntryCount);
  return kPapers[index];
}

int FindPaperEntry(float widthMm, float heightMm) {
  int w = static_cast<int>(widthMm);
  int h = static_cast<int>(heightMm);
  // Stops before the custom entry, which has A4's size. 210.9 x 297 is cut to 210 x 297 and gives
  // 1; 209.9 gives 12. Of the two 176 x 110 entries, 8 is found, never 11.
  for (int i = 0; i < kCustomPaperEntry; ++i) {
    if (kPapers[i].widthMm == w && kPapers[i].heightMm == h) return i;
  }
  return kCustomPaperEntry;
}

std::vector<CString> PaperEntryTexts() {
  std::vector<CString> texts;
  CString list = LoadResString(IDS_PAPER_LIST);
  int start = 0;
  for (int bar = list.Find('|'); bar >= 0; bar = list.Find('|', start)) {
    texts.push_back(list.Mid(start, bar - start));
    start = bar + 1;
  }
  // The last text has no bar after it; an empty string still gives one empty text.
  texts.push_back(list.Mid(start));
  return texts;
}
