/*
 * Continues the first cell of a selection along its row or column. Each fill reads the selection
 * into a Run through GetRun, checks whether the first cell suits it, and then writes cells by
 * position k between BeginFill and Finish, which closes the bracket and sends the two commands. A
 * fill whose first cell does not suit it returns before BeginFill, so AutoFill can try one after
 * another until one returns TRUE. The fills share no state of their own; what they read and write
 * lives in the grid.
 */
#include "grid/core/fill_series.h"

#include <cstdio>
#include <string>

#include "model/number_text.h"
#include "model/table_def.h"
#include "model/text_utils.h"
#include "platform/base/date_time.h"
#include "platform/base/string_table.h"

namespace {

constexpr unsigned kRecalculate = 105;
constexpr unsigned kRefill = 32771;
constexpr UINT kFirstSeries = 34223;
constexpr UINT kLastSeries = 34237;

// The cells of a one-row or one-column selection, by position from the first cell.
struct Run {
  int minRow = 0, minCol = 0, maxRow = 0, maxCol = 0;
  bool row = false;  // the cells run along one row
  int Length() const { return row ? maxCol - minCol + 1 : maxRow - minRow + 1; }
  int RowAt(int k) const { return row ? minRow : minRow + k; }
  int ColAt(int k) const { return row ? minCol + k : minCol; }
};

// A single cell counts as a row run of length 1. A block of several rows and columns is accepted
// too and becomes a run down its first column, so a fill that must refuse blocks has to check that
// itself.
bool GetRun(IFillGrid& grid, Run& run) {
  if (!grid.GetSelectedRange(run.minRow, run.minCol, run.maxRow, run.maxCol)) return false;
  if (run.minRow < 0 || run.minCol < 0 || run.minRow > run.maxRow || run.minCol > run.maxCol) return false;
  run.row = run.minRow == run.maxRow;
  return true;
}

CString Trimmed(CString text) {
  text.Trim();
  return text;
}

void Finish(IFillGrid& grid) {
  grid.EndFill();
  grid.SendCommand(kRecalculate);
  grid.SendCommand(kRefill);
}

// The field behind the first cell, when it is one a number fill may write.
COField* NumberFillField(IFillGrid& grid, const Run& run) {
  COField* field = grid.GetCellField(run.minRow, run.minCol);
  return field && field->GetType() != kFieldDateTime ? field : nullptr;
}

bool ReadNumber(const CString& text, double& value) { return !text.IsEmpty() && TextToValue(text, &value) != 0; }

// The digits of one run of the date fill: `digits` runs of "0".."9", else of anything else.
CString TakeRun(const CString& text, int& pos, bool digits) {
  // Leaves pos at the first character of the other class, where the next call goes on; the result
  // is empty when none of the wanted class stands at pos.
  const int start = pos;
  while (pos < text.GetLength()) {
    const char c = text.GetString()[pos];
    if ((c >= '0' && c <= '9') != digits) break;
    ++pos;
  }
  return CString(text.GetString() + start, pos - start);
}

}  // namespace

CString FormatCodePattern(const CString& pattern, double value) {
  std::string out;
  const std::string text(pattern.GetString(), static_cast<std::size_t>(pattern.GetLength()));
  bool used = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // "%" [flags] [width] [.precision] conversion; width and precision are capped so that
    // no pattern asks for a huge text.
    std::size_t j = i + 1;
    while (j < text.size() && std::string("-+ #0").find(text[j]) != std::string::npos) ++j;
    std::size_t digits = 0;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j, ++digits;
    bool ok = digits <= 2;
    if (j < text.size() && text[j] == '.') {
      ++j;
      std::size_t precision = 0;
      while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j, ++precision;
      ok = ok && precision <= 2;
    }
    if (!used && ok && j < text.size() && std::string("feEgG").find(text[j]) != std::string::npos) {
      const std::string conversion = text.substr(i, j - i + 1);
      char buffer[512];
      // The largest double has 309 digits before the point; with a sign, the point and 99 decimals
      // that is 410 characters, which fits the buffer.
      std::snprintf(buffer, sizeof buffer, conversion.c_str(), value);  // NOLINT: one checked conversion
      out += buffer;
      used = true;
      i = j;
      continue;
    }
    // A "%" that starts no accepted conversion goes out alone and the characters after it follow
    // as plain text: "%d" stays "%d", and a second "%f" stays "%f" once used is set.
    out += '%';
  }
  return CString(out);
}

BOOL CFillSeries::FillFromSeries(IFillGrid& grid, const CString& series, const CString& text) {
  Run run;
  if (!GetRun(grid, run)) return FALSE;
  const int items = CountListSeparators(series) - 1;
  if (items < 1) return FALSE;
  int found = 0;
  for (int i = 1; i <= items && !found; ++i) {
    if (IsSameText(GetListItem(series, i), text)) found = i;
  }
  if (!found) return FALSE;
  grid.BeginFill();
  // Items count from 1. From "b" in "|a|b|c|" next starts at 3, so the following cells get c, then
  // a after the wrap at 4, then b.
  int next = found + 1;
  for (int k = 1; k < run.Length(); ++k, ++next) {
    if (next > items) next = 1;
    grid.SetCellTextAsEdited(run.RowAt(k), run.ColAt(k), GetListItem(series, next));
  }
  Finish(grid);
  return TRUE;
}

BOOL CFillSeries::FillFromBuiltInSeries(IFillGrid& grid, const CString& text) {
  for (UINT id = kFirstSeries; id <= kLastSeries; ++id) {
    if (FillFromSeries(grid, LoadResString(id), text)) return TRUE;
  }
  return FALSE;
}

BOOL CFillSeries::DateFill(IFillGrid& grid) {
  Run run;
  if (!GetRun(grid, run)) return FALSE;
  const CString text = grid.GetItemText(run.minRow, run.minCol) + " ";
  int pos = 0;
  CString parts[5];
  // "2000年6月1日" gives 2000, 年, 6, 月 and 1, with 日 as the rest. A plain "12" leaves parts[2] empty
  // and is turned down below, so AutoFill can go on to ArithmeticFill.
  for (int k = 0; k < 5; ++k) parts[k] = TakeRun(text, pos, k % 2 == 0);
  CString rest(text.GetString() + pos, text.GetLength() - pos);
  rest.TrimRight();
  double year = 0, month = 0, day = 0;
  if (!ReadNumber(parts[0], year) || !ReadNumber(parts[2], month) || !ReadNumber(parts[4], day)) return FALSE;
  // The year range turns down text such as "6-1-2000", whose first number is 6, and the limits
  // bound the values before they become int.
  if (year < 1000 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return FALSE;
  int y = static_cast<int>(year), m = static_cast<int>(month), d = static_cast<int>(day);
  grid.BeginFill();
  for (int k = 1; k < run.Length(); ++k) {
    // From 2000-2-28 the next day is 29, which that February has; the one after is 30, past the
    // month, and becomes 3-1. Past December the year goes up too.
    if (++d > DaysInMonth(y, m)) {
      d = 1;
      if (++m > 12) {
        m = 1;
        ++y;
      }
    }
    const int row = run.RowAt(k), col = run.ColAt(k);
    COField* field = grid.GetCellField(row, col);
    if (!field) {
      // BeginFill needs its EndFill on this early exit too; cells written so far keep their
      // values.
      grid.EndFill();
      return FALSE;
    }
    if (field->GetType() == kFieldDateTime) {
      grid.SetCellDateAsEdited(row, col, static_cast<double>(DaysFromCivil(y, m, d)));
      continue;
    }
    grid.SetCellTextAsEdited(row, col,
                             FormatNumber(y, 0) + parts[1] + FormatNumber(m, 0) + parts[3] + FormatNumber(d, 0) + rest);
  }
  Finish(grid);
  return TRUE;
}

BOOL CFillSeries::ArithmeticFill(IFillGrid& grid) {
  Run run;
  if (!GetRun(grid, run) || !NumberFillField(grid, run)) return FALSE;
  if (!run.row && run.minCol != run.maxCol) return FALSE;
  double a = 0;
  if (!ReadNumber(Trimmed(grid.GetItemText(run.minRow, run.minCol)), a)) return FALSE;
  double step = 1;
  // An empty second cell is filled like the rest. One with text is kept and filling starts after
  // it; it changes the step if it reads as a number.
  int from = 1;
  if (run.Length() > 1) {
    const CString second = Trimmed(grid.GetItemText(run.RowAt(1), run.ColAt(1)));
    double b = 0;
    if (!second.IsEmpty()) {
      from = 2;
      if (ReadNumber(second, b)) step = b - a;
    }
  }
  grid.BeginFill();
  // Cells 3 and 5 give step 2 and a third cell of 3 + 2 * 2 = 7. Each value is computed from a
  // itself, so rounding errors do not add up along the run.
  for (int k = from; k < run.Length(); ++k)
    grid.SetCellTextAsEdited(run.RowAt(k), run.ColAt(k), FormatNumber(a + k * step, -1));
  Finish(grid);
  return TRUE;
}

void CFillSeries::GeometricFill(IFillGrid& grid) {
  Run run;
  if (!GetRun(grid, run) || !NumberFillField(grid, run)) return;
  if ((!run.row && run.minCol != run.maxCol) || run.Length() < 2) return;
  double a = 0, b = 0;
  if (!ReadNumber(Trimmed(grid.GetItemText(run.minRow, run.minCol)), a) ||
      !ReadNumber(Trimmed(grid.GetItemText(run.RowAt(1), run.ColAt(1))), b))
    return;
  if (a == 0) return;  // no ratio
  // Cells 2 and 6 give ratio 3, and the cells after them get 18, 54 and so on.
  const double ratio = b / a;
  double value = b;
  grid.BeginFill();
  for (int k = 2; k < run.Length(); ++k) {
    value *= ratio;
    grid.SetCellTextAsEdited(run.RowAt(k), run.ColAt(k), FormatNumber(value, -1));
  }
  Finish(grid);
}

BOOL CFillSeries::RepeatFill(IFillGrid& grid, const CString& text) {
  Run run;
  if (!GetRun(grid, run)) return FALSE;
  COField* first = grid.GetCellField(run.minRow, run.minCol);
  if (!first) return FALSE;
  const bool date = first->GetType() == kFieldDateTime;
  // The date comes from the record as a number, so it does not depend on how the first cell's text
  // is formatted.
  const double value = date ? first->GetCellNumber(grid.GetRecordIndex(run.minRow, run.minCol), 0) : 0;
  grid.BeginFill();
  for (int k = 1; k < run.Length(); ++k) {
    const int row = run.RowAt(k), col = run.ColAt(k);
    COField* field = grid.GetCellField(row, col);
    if (date && field && field->GetType() == kFieldDateTime) {
      grid.SetCellDateAsEdited(row, col, value);
      continue;
    }
    grid.SetCellTextAsEdited(row, col, text);
  }
  Finish(grid);
  return TRUE;
}

BOOL CFillSeries::CodeFill(IFillGrid& grid, const CString& pattern, float start, float step) {
  Run run;
  if (!GetRun(grid, run) || !NumberFillField(grid, run)) return FALSE;
  const bool formatted = pattern.Find('%') >= 0;
  grid.BeginFill();
  for (int k = 0; k < run.Length(); ++k) {
    CString text = pattern;
    if (formatted) {
      text = FormatCodePattern(pattern, static_cast<double>(start) + k * static_cast<double>(step));
      TrimZeroDecimals(text);
      // For value 7, "A%4.0f" gives "A   7" in a row and "A0007" in a column. Blanks in the
      // pattern's own text are replaced as well.
      if (!run.row) text.Replace(' ', '0');
    }
    grid.SetCellTextAsEdited(run.RowAt(k), run.ColAt(k), text);
  }
  Finish(grid);
  return TRUE;
}

void CFillSeries::AutoFill(IFillGrid& grid) {
  Run run;
  if (!GetRun(grid, run)) return;
  // Single cells and blocks have to stop here, because GetRun accepts both.
  if (run.minRow == run.maxRow && run.minCol == run.maxCol) return;
  if (run.minRow != run.maxRow && run.minCol != run.maxCol) return;
  const CString first = grid.GetItemText(run.minRow, run.minCol);
  if (first.IsEmpty()) return;
  const CString text = Trimmed(first);
  // RepeatFill takes any text, so it has to come after the fills that recognise a series.
  if (FillFromBuiltInSeries(grid, text) || DateFill(grid) || ArithmeticFill(grid)) return;
  RepeatFill(grid, text);
}
