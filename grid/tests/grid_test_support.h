#pragma once
// What the grid tests share: one offscreen application with a main window that records
// posted commands, a host window that owns a grid and records its notifications and
// commands (answering them from a script), and rendering helpers.

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "grid/grid_ctrl.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/dc.h"
#include "platform/ui/qt_owned.h"

// Test failures show texts readably.
#ifndef TV_CSTRING_PRINT_TO  // one printer of texts when several test helpers meet
#define TV_CSTRING_PRINT_TO
inline void PrintTo(const CString& text, std::ostream* os) { *os << '"' << text.ToUtf8() << '"'; }
#endif
inline std::ostream& operator<<(std::ostream& os, const CCellID& c) {
  return os << "(" << c.row << ", " << c.col << ")";
}
inline std::ostream& operator<<(std::ostream& os, const CCellRange& r) {
  return os << "(" << r.GetMinRow() << ", " << r.GetMinCol() << ", " << r.GetMaxRow() << ", " << r.GetMaxCol()
            << ")";
}

// The main window: counts the commands posted to it.
class CMainWndRecorder : public CCmdTarget {
 public:
  CMainWndRecorder();
  int Count(UINT id) const;
  void Clear() { m_commands.clear(); }
  std::vector<UINT> m_commands;
};
CMainWndRecorder& MainWnd();

// The window that owns a grid: records notifications, posted messages and commands.
class CGridHost : public QWidget, public IGridOwner, public CCmdTarget {
 public:
  struct Notice {
    int code;
    int row;
    int col;
    CString text;  // the text of an end-of-edit notice
  };
  CGridHost();

  LRESULT OnGridNotify(CGridCtrl* grid, NMHDR* hdr) override;
  void OnGridMessage(CGridCtrl* grid, UINT message, WPARAM wParam, LPARAM lParam) override;

  // The codes received, in order; the notices of one code.
  std::vector<int> Codes() const;
  std::vector<Notice> Of(int code) const;
  int CommandCount(UINT id) const;
  void Clear();

  std::vector<Notice> m_notices;
  std::vector<std::tuple<UINT, WPARAM, LPARAM>> m_messages;
  std::vector<UINT> m_commands;
  std::map<int, LRESULT> m_answers;  // code -> answer (0 when absent)
  // Fills virtual cells: the text of (row, col).
  std::function<CString(int row, int col)> m_cellText;
  int m_fetches = 0;
  std::vector<CCellRange> m_cacheHints;
};

// A grid in a host, shown offscreen at `size` with a fixed font (so that sizes and
// pixels are the same on every machine) and rows 20, columns 60 pixels.
class GridTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Replaces the grid by one of `rows` x `cols` with the fixed rows and columns.
  CGridCtrl& MakeGrid(int rows, int cols, int fixedRows = 1, int fixedCols = 1, QSize size = QSize(400, 300));
  // The same with a grid of class `Grid` (made with its host as parent), for a test that
  // answers a seam of the grid.
  template <class Grid>
  Grid& MakeGridOf(int rows, int cols) {
    NewHost();
    auto* grid = MakeQtChild<Grid>(m_host.get());
    PlaceGrid(grid, rows, cols, 1, 1, QSize(400, 300));
    return *grid;
  }
  // Fills every stored cell with "r<row>c<col>".
  void FillTexts();
  // The grid's client area as the screen shows it.
  QImage Render();
  // Runs queued calls (posted messages and commands).
  static void ProcessEvents();
  // The centre of a cell in client coordinates.
  QPoint CellCentre(int row, int col);
  void Click(int row, int col, Qt::KeyboardModifiers mods = Qt::NoModifier);
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);

  std::unique_ptr<CGridHost> m_host;
  CGridCtrl* m_grid = nullptr;
  CRecordingUiSink m_sink;
  std::unique_ptr<CScopedUiSink> m_scopedSink;

 private:
  // A new host for the next grid, the old one (and its grid) gone.
  void NewHost();
  // Sets up `grid`, a child of the host, as MakeGrid describes.
  CGridCtrl& PlaceGrid(CGridCtrl* grid, int rows, int cols, int fixedRows, int fixedCols, QSize size);
};

COLORREF PixelAt(const QImage& image, int x, int y);
// Writes an image into the build folder (the tests' screenshots).
void SaveScreenshot(const QImage& image, const char* name);
