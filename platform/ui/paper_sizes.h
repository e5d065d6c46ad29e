#pragma once
// The paper list of the page set-up pages (the grid's page settings and the report's):
// its texts (string 34174), the size of each entry in millimetres and the paper code
// that goes with it. The last entry is the custom size.

#include <vector>

#include "platform/base/cstring.h"

struct PaperEntry {
  int widthMm;
  int heightMm;
  int code;  // DMPAPER_* (app_printer.h); 256 for a size given in 0.1 mm
};

constexpr int kPaperEntryCount = 13;
constexpr int kCustomPaperEntry = kPaperEntryCount - 1;
constexpr UINT IDS_PAPER_LIST = 34174;

// The entry at `index` (0 to kPaperEntryCount - 1).
const PaperEntry& GetPaperEntry(int index);
// The first entry whose width and height equal `widthMm` and `heightMm` cut to integers;
// the custom entry when none does.
int FindPaperEntry(float widthMm, float heightMm);
// The texts of the entries, in order.
std::vector<CString> PaperEntryTexts();
