/*
 * Gives each grid test a fresh host window with a grid in it, drives that grid with synthetic
 * input and keeps what it reports. SetUp makes the application once for the whole run, then builds
 * a 10 x 5 grid; a later MakeGrid replaces host and grid together. Notifications land in the
 * vectors of the host, while commands sent to the main window land in a static recorder that
 * outlives the tests, so SetUp empties it. PlaceGrid drains the queue and then clears the host, so
 * that a test sees only what its own actions cause.
 */
#include "grid/tests/grid_test_support.h"

#include <QApplication>
#include <QTest>

#include "grid/grid_cell.h"
#include "platform/ui/colors.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/tests/screenshot.h"
#include "platform/ui/win_app.h"

namespace {

// The face every test grid uses.
LOGFONT TestFont() {
  LOGFONT lf;
  lf.lfHeight = -12;
  lf.lfWeight = FW_NORMAL;
  lf.SetFaceName("DejaVu Sans");
  return lf;
}

}  // namespace

CMainWndRecorder::CMainWndRecorder() {
  // The handler captures this, so the recorder must stay at its address for as long as it can
  // receive commands.
  MapCommandRange(1, 0xFFFF, [this](UINT id) { m_commands.push_back(id); });
}

int CMainWndRecorder::Count(UINT id) const {
  return static_cast<int>(std::count(m_commands.begin(), m_commands.end(), id));
}

CMainWndRecorder& MainWnd() {
  // Built on the first call and the same object afterwards, so the pointer SetUp hands to the
  // application holds from one test to the next.
  static CMainWndRecorder recorder;
  return recorder;
}

CGridHost::CGridHost() {
  MapCommandRange(1, 0xFFFF, [this](UINT id) { m_commands.push_back(id); });
}

LRESULT CGridHost::OnGridNotify(CGridCtrl* grid, NMHDR* hdr) {
  (void)grid;
  Notice notice{hdr->code, -1, -1, CString()};
  // The header is the start of a larger struct and the code tells which, so each cast must match
  // its code. Fetches and cache hints return early: they are kept apart, never reach m_notices and
  // get 0 whatever m_answers holds.
  switch (hdr->code) {
    case LVN_GETDISPINFO: {
      auto* info = reinterpret_cast<GridDispInfo*>(hdr);
      ++m_fetches;
      if (m_cellText) info->item.strText = m_cellText(info->item.row, info->item.col);
      return 0;
    }
    case LVN_ODCACHEHINT: m_cacheHints.push_back(reinterpret_cast<GridCacheHint*>(hdr)->range); return 0;
    case LVN_ENDLABELEDIT: {
      auto* info = reinterpret_cast<GridDispInfo*>(hdr);
      notice.row = info->item.row;
      notice.col = info->item.col;
      notice.text = info->item.strText;
      break;
    }
    default: {
      auto* n = reinterpret_cast<GridNotify*>(hdr);
      notice.row = n->iRow;
      notice.col = n->iColumn;
      break;
    }
  }
  m_notices.push_back(notice);
  // Looked up after the notice is stored, so a notice answered with a refusal is recorded too.
  auto it = m_answers.find(hdr->code);
  return it == m_answers.end() ? 0 : it->second;
}

void CGridHost::OnGridMessage(CGridCtrl* grid, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)grid;
  m_messages.emplace_back(message, wParam, lParam);
}

std::vector<int> CGridHost::Codes() const {
  std::vector<int> codes;
  for (const Notice& n : m_notices) codes.push_back(n.code);
  return codes;
}

std::vector<CGridHost::Notice> CGridHost::Of(int code) const {
  std::vector<Notice> out;
  for (const Notice& n : m_notices) {
    if (n.code == code) out.push_back(n);
  }
  return out;
}

int CGridHost::CommandCount(UINT id) const {
  return static_cast<int>(std::count(m_commands.begin(), m_commands.end(), id));
}

// Only the records go. m_answers and m_cellText stay, so a test can clear between steps without
// scripting the host again.
void CGridHost::Clear() {
  m_notices.clear();
  m_messages.clear();
  m_commands.clear();
  m_cacheHints.clear();
  m_fetches = 0;
}

void GridTest::SetUp() {
  // The application object, whose main window records what the grids post to it.
  static std::unique_ptr<CWinApp> app;
  if (!app) {
    app = std::make_unique<CWinApp>("grid_tests");
    app->SetMainWnd(&MainWnd());
  }
  m_scopedSink = std::make_unique<CScopedUiSink>(&m_sink);
  MainWnd().Clear();
  MakeGrid(10, 5);
}

// The sink goes last, so that it is still in place while the host is destroyed and the queue
// drains.
void GridTest::TearDown() {
  m_host.reset();
  ProcessEvents();
  m_scopedSink.reset();
}

CGridCtrl& GridTest::MakeGrid(int rows, int cols, int fixedRows, int fixedCols, QSize size) {
  NewHost();
  return PlaceGrid(MakeQtChild<CGridCtrl>(0, 0, 0, 0, m_host.get()), rows, cols, fixedRows, fixedCols, size);
}

void GridTest::NewHost() {
  // The old host goes before the new one is built; assignment alone would have both alive for a
  // moment. Its grid is a child widget and dies with it, so references from an earlier MakeGrid
  // must not be used again.
  m_host.reset();
  m_host = std::make_unique<CGridHost>();
}

CGridCtrl& GridTest::PlaceGrid(CGridCtrl* grid, int rows, int cols, int fixedRows, int fixedCols,
                               QSize size) {
  m_host->resize(size);
  m_grid = grid;
  m_grid->Create(CRect(0, 0, size.width(), size.height()), m_host.get(), 1000);
  m_grid->SetFont(TestFont());
  m_grid->SetRowCount(rows);
  m_grid->SetColumnCount(cols);
  m_grid->SetFixedRowCount(fixedRows);
  m_grid->SetFixedColumnCount(fixedCols);
  // Sizes are set by index, so the counts come first. A 10 x 5 grid becomes 200 pixels high and
  // 300 wide, which fits the default 400 x 300 host.
  for (int r = 0; r < rows; ++r) m_grid->SetRowHeight(r, 20);
  for (int c = 0; c < cols; ++c) m_grid->SetColumnWidth(c, 60);
  m_host->show();
  m_host->activateWindow();
  m_grid->setFocus();
  QApplication::setActiveWindow(m_host.get());
  ProcessEvents();
  m_host->Clear();
  return *m_grid;
}

void GridTest::FillTexts() {
  for (int r = 0; r < m_grid->GetRowCount(); ++r) {
    for (int c = 0; c < m_grid->GetColumnCount(); ++c) {
      CString text;
      text.Format("r%dc%d", r, c);
      m_grid->SetItemText(r, c, text);
    }
  }
}

QImage GridTest::Render() {
  QImage image(m_grid->viewport()->size(), QImage::Format_RGB32);
  // Pixels the grid fails to paint stay magenta and stand out in a screenshot.
  image.fill(Qt::magenta);
  m_grid->viewport()->render(&image);
  return image;
}

void GridTest::ProcessEvents() {
  // Handling one event can post another, so one pass is not enough; a chain longer than three
  // rounds may still leave something queued.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    // Qt does not carry out deleteLater from a plain processEvents call, so these deletions are
    // sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}

QPoint GridTest::CellCentre(int row, int col) {
  CRect rect;
  // Not (0, 0), which QTest takes as no position given and replaces by the centre of the widget.
  if (!m_grid->GetCellRect(row, col, &rect)) return QPoint(-1, -1);
  return QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

void GridTest::Click(int row, int col, Qt::KeyboardModifiers mods) {
  // Mouse input goes to the viewport, where a Qt scroll area receives it, whereas Key sends to the
  // grid itself.
  QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, mods, CellCentre(row, col));
  m_grid->SetKeyState(false, false);
}

void GridTest::Key(int key, Qt::KeyboardModifiers mods) {
  QTest::keyClick(m_grid, static_cast<Qt::Key>(key), mods);
}

COLORREF PixelAt(const QImage& image, int x, int y) { return FromQColor(image.pixelColor(x, y)); }

void SaveScreenshot(const QImage& image, const char* name) {
  ::SaveScreenshot(image, QStringLiteral("grid/") + QString::fromUtf8(name));
}
