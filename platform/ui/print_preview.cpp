#include "platform/ui/print_preview.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/app_printer.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/deferred_drawing.h"
#include "platform/ui/dialog.h"
#include "platform/ui/idle_update.h"
#include "platform/ui/long_work.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

namespace {

constexpr int kMargin = 12;  // around the pages, in screen pixels
constexpr int kGap = 16;     // between two pages

// The update of a bar control: enabled state and check mark.
class CBarCmdUI : public CCmdUI {
 public:
  CBarCmdUI(QWidget* control, UINT id) : CCmdUI(id), m_control(control) {}

 protected:
  void DoEnable(bool on) override { m_control->setEnabled(on); }
  void DoSetCheck(int check) override {
    if (auto* button = qobject_cast<QAbstractButton*>(m_control); button && button->isCheckable())
      button->setChecked(check != 0);
  }
  void DoSetText(const CString& text) override {
    if (auto* button = qobject_cast<QAbstractButton*>(m_control)) button->setText(ToQString(text));
  }

 private:
  QWidget* m_control;
};

// The tip part of a command's "prompt\ntip" string.
QString TipOf(UINT id) {
  CString text = LoadResString(id);
  int line = text.Find('\n');
  return ToQString(line >= 0 ? text.Mid(line + 1) : text);
}

}  // namespace

// The pages on show: zoomed out, one or two whole sheets fitted into the view, the
// vertical scroll bar moving through the pages; zoomed in, the current sheet at its
// actual size or twice that, scrolled by both bars.
class CPreviewPages : public QAbstractScrollArea {
 public:
  explicit CPreviewPages(CPrintPreviewWnd* preview) : m_preview(preview) {
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
      if (m_preview->GetZoomState() == CPrintPreviewWnd::ZOOM_OUT && !m_updating)
        m_preview->SetCurrentPage(static_cast<UINT>(value));
      else
        viewport()->update();
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { viewport()->update(); });
  }

  // The screen pixels per printer pixel.
  double Scale() const {
    const PageMetrics& m = m_preview->GetMetrics();
    if (m.paper.Width() <= 0 || m.paper.Height() <= 0) return 1;
    if (m_preview->GetZoomState() != CPrintPreviewWnd::ZOOM_OUT) {
      double actual = static_cast<double>(logicalDpiX()) / std::max(1, m.dpiX);
      return m_preview->GetZoomState() == CPrintPreviewWnd::ZOOM_IN ? 2 * actual : actual;
    }
    int n = static_cast<int>(m_preview->GetPagesShown());
    double w =
        (viewport()->width() - 2 * kMargin - (n - 1) * kGap) / static_cast<double>(n * m.paper.Width());
    double h = (viewport()->height() - 2 * kMargin) / static_cast<double>(m.paper.Height());
    return std::max(0.01, std::min(w, h));
  }

  void UpdateScrollBars() {
    m_updating = true;
    const PageMetrics& m = m_preview->GetMetrics();
    if (m_preview->GetZoomState() == CPrintPreviewWnd::ZOOM_OUT) {
      UINT last = m_preview->GetPageCount();
      setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      // No scroll bar before the source counted its pages.
      bool pages = last > 1 && last < 0x8000;
      setVerticalScrollBarPolicy(pages ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
      if (pages) {
        verticalScrollBar()->setRange(1, static_cast<int>(last));
        verticalScrollBar()->setPageStep(static_cast<int>(m_preview->GetPagesShown()));
        verticalScrollBar()->setSingleStep(1);
        verticalScrollBar()->setValue(static_cast<int>(m_preview->GetCurrentPage()));
      }
    } else {
      double s = Scale();
      int w = static_cast<int>(m.paper.Width() * s) + 2 * kMargin;
      int h = static_cast<int>(m.paper.Height() * s) + 2 * kMargin;
      setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      horizontalScrollBar()->setRange(0, std::max(0, w - viewport()->width()));
      horizontalScrollBar()->setPageStep(viewport()->width());
      verticalScrollBar()->setRange(0, std::max(0, h - viewport()->height()));
      verticalScrollBar()->setPageStep(viewport()->height());
      verticalScrollBar()->setSingleStep(20);
    }
    m_updating = false;
    viewport()->update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Rows or columns of the source changed since the last layout: the pages follow
    // before any is drawn.
    m_preview->FollowSource();
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), QColor(128, 128, 128));
    const PageMetrics& m = m_preview->GetMetrics();
    if (m.paper.Width() <= 0 || m.paper.Height() <= 0) return;
    double s = Scale();
    int sheetW = static_cast<int>(m.paper.Width() * s);
    int sheetH = static_cast<int>(m.paper.Height() * s);
    bool zoomedOut = m_preview->GetZoomState() == CPrintPreviewWnd::ZOOM_OUT;
    UINT first = m_preview->GetCurrentPage();
    UINT count = zoomedOut ? m_preview->GetPagesShown() : 1;
    int total = static_cast<int>(count) * sheetW + static_cast<int>(count - 1) * kGap;
    int x = zoomedOut ? (viewport()->width() - total) / 2 : kMargin - horizontalScrollBar()->value();
    int y = zoomedOut ? (viewport()->height() - sheetH) / 2 : kMargin - verticalScrollBar()->value();
    if (!zoomedOut && total + 2 * kMargin < viewport()->width()) x = (viewport()->width() - total) / 2;
    qreal ratio = devicePixelRatioF();
    for (UINT i = 0; i < count; ++i) {
      UINT page = first + i;
      if (page > m_preview->GetPageCount() && page != 1) break;
      QRect sheet(x, y, sheetW, sheetH);
      painter.fillRect(sheet.translated(3, 3), Qt::black);
      painter.fillRect(sheet, Qt::white);
      QRect area(x + static_cast<int>(-m.paper.left * s), y + static_cast<int>(-m.paper.top * s),
                 static_cast<int>(m.horzRes * s), static_cast<int>(m.vertRes * s));
      if (area.intersects(viewport()->rect())) {
        QImage image = m_preview->PageImage(page, (QSizeF(area.size()) * ratio).toSize());
        image.setDevicePixelRatio(ratio);
        painter.drawImage(area.topLeft(), image);
      }
      painter.setPen(Qt::black);
      painter.drawRect(sheet.adjusted(0, 0, -1, -1));
      x += sheetW + kGap;
    }
  }

  void resizeEvent(QResizeEvent* event) override {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
  }

  void wheelEvent(QWheelEvent* event) override {
    if (m_preview->GetZoomState() != CPrintPreviewWnd::ZOOM_OUT) {
      QAbstractScrollArea::wheelEvent(event);
      return;
    }
    int steps = event->angleDelta().y() / 120;
    if (steps < 0) m_preview->SendCommand(AFX_ID_PREVIEW_NEXT);
    if (steps > 0) m_preview->SendCommand(AFX_ID_PREVIEW_PREV);
    event->accept();
  }

  void mousePressEvent(QMouseEvent* event) override {
    // A click into the pages zooms in, and out again after the largest zoom.
    if (event->button() != Qt::LeftButton) return;
    if (m_preview->GetZoomState() == CPrintPreviewWnd::ZOOM_IN)
      m_preview->SetZoomState(CPrintPreviewWnd::ZOOM_OUT);
    else
      m_preview->SetZoomState(m_preview->GetZoomState() + 1);
  }

 private:
  CPrintPreviewWnd* m_preview;
  bool m_updating = false;
};

CPrintPreviewWnd::CPrintPreviewWnd(IPrintSource* source, QWidget* owner, UINT barId)
    : QWidget(owner ? owner->window() : nullptr, Qt::Window), m_pSource(source) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(ToQString(LoadResString(IDS_PRINT_PREVIEW)));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_pBar = MakeQtChild<QWidget>(this);
  CDialog::SetControlId(m_pBar, barId);
  m_pBarLayout = MakeQtChild<QHBoxLayout>(m_pBar);
  m_pBarLayout->setContentsMargins(4, 4, 4, 4);
  AddButton(AFX_ID_PREVIEW_PRINT, TipOf(AFX_ID_PREVIEW_PRINT));
  AddButton(AFX_ID_PREVIEW_NEXT, TipOf(AFX_ID_PREVIEW_NEXT));
  AddButton(AFX_ID_PREVIEW_PREV, TipOf(AFX_ID_PREVIEW_PREV));
  AddButton(AFX_ID_PREVIEW_NUMPAGE, TipOf(AFX_ID_PREVIEW_NUMPAGE));
  AddButton(AFX_ID_PREVIEW_ZOOMIN, TipOf(AFX_ID_PREVIEW_ZOOMIN));
  AddButton(AFX_ID_PREVIEW_ZOOMOUT, TipOf(AFX_ID_PREVIEW_ZOOMOUT));
  auto* close = MakeQtChild<QPushButton>(QString::fromUtf8("\xE5\x85\xB3\xE9\x97\xAD"));  // 关闭
  AddBarControl(close, AFX_ID_PREVIEW_CLOSE);
  m_pBarLayout->addStretch(1);
  layout->addWidget(m_pBar);
  m_pPages = MakeQtChild<CPreviewPages>(this);
  layout->addWidget(m_pPages, 1);
  m_pStatus = MakeQtChild<QLabel>();
  m_pStatus->setContentsMargins(6, 2, 6, 2);
  layout->addWidget(m_pStatus);
  MapPreviewCommands();
  AddIdleUpdate(this, [this] { UpdateBar(); });
  // A page painted with a picture still being drawn is painted again once it arrives.
  connect(CDeferredDrawing::Instance(), &CDeferredDrawing::arrived, this, [this] {
    bool stale = false;
    for (auto it = m_cache.begin(); it != m_cache.end();) {
      if (m_incomplete.count(it->first) != 0) {
        it = m_cache.erase(it);
        stale = true;
      } else {
        ++it;
      }
    }
    m_incomplete.clear();
    if (stale) m_pPages->viewport()->update();
  });
}

CPrintPreviewWnd::~CPrintPreviewWnd() = default;

QAbstractButton* CPrintPreviewWnd::AddButton(UINT id, const QString& text) {
  auto* button = MakeQtChild<QToolButton>();
  button->setText(text);
  button->setToolTip(text);
  button->setAutoRaise(true);
  AddBarControl(button, id);
  return button;
}

void CPrintPreviewWnd::AddBarControl(QWidget* control, UINT id) {
  CDialog::SetControlId(control, id);
  // The stretch stays last: controls added later still line up with the others.
  int index = m_pBarLayout->count();
  if (index > 0 && m_pBarLayout->itemAt(index - 1)->spacerItem()) --index;
  m_pBarLayout->insertWidget(index, control);
  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    connect(button, &QAbstractButton::clicked, this, [this, id] { SendCommand(id); });
  }
}

void CPrintPreviewWnd::MapPreviewCommands() {
  MapCommand(AFX_ID_PREVIEW_CLOSE, this, &CPrintPreviewWnd::ClosePreview);
  MapCommand(AFX_ID_PREVIEW_PRINT, [this] {
    if (!m_pSource) return;
    ++m_nOwnPrints;
    m_pSource->OnFilePrint();
    --m_nOwnPrints;
    // Ended meanwhile (a close from the events the print let through): that is done now,
    // from the event loop, once this handler has returned.
    if (m_nOwnPrints == 0 && !m_afterOwnPrint.empty()) {
      std::vector<std::function<void()>> waiting = std::move(m_afterOwnPrint);
      m_afterOwnPrint.clear();
      for (auto& work : waiting) QTimer::singleShot(0, this, std::move(work));
    }
    // Printing lays the source out for the printer (and may have changed its rows or
    // paper): the preview lays it out again rather than show pages of the old layout.
    if (m_bStarted && !m_bClosed && !m_bCloseWaiting) RelayOut();
  });
  MapCommand(AFX_ID_PREVIEW_NUMPAGE, this, &CPrintPreviewWnd::OnNumPage);
  MapCommand(AFX_ID_PREVIEW_NEXT, this, &CPrintPreviewWnd::OnNextPage);
  MapCommand(AFX_ID_PREVIEW_PREV, this, &CPrintPreviewWnd::OnPrevPage);
  MapCommand(AFX_ID_PREVIEW_ZOOMIN, this, &CPrintPreviewWnd::OnZoomIn);
  MapCommand(AFX_ID_PREVIEW_ZOOMOUT, this, &CPrintPreviewWnd::OnZoomOut);
  MapUpdate(AFX_ID_PREVIEW_NEXT, [this](CCmdUI* ui) {
    UINT shown = m_nZoomState == ZOOM_OUT ? m_nPages : 1;
    ui->Enable(m_nCurrentPage + shown - 1 < GetPageCount());
  });
  MapUpdate(AFX_ID_PREVIEW_PREV, [this](CCmdUI* ui) { ui->Enable(m_nCurrentPage > m_info.GetMinPage()); });
  MapUpdate(AFX_ID_PREVIEW_NUMPAGE, [this](CCmdUI* ui) {
    ui->Enable(m_nZoomState == ZOOM_OUT && m_nMaxPages > 1 && (GetPageCount() > 1 || m_nPages > 1));
    // The button names what a click gives: two pages while one is shown, and back.
    bool two = m_nPages != 1;
    if (two != m_bTwoPageIcon) m_bTwoPageIcon = two;
    ui->SetText(two ? "\xD2\xBB\xD2\xB3" /* 一页 */ : "\xC1\xBD\xD2\xB3" /* 两页 */);
  });
  MapUpdate(AFX_ID_PREVIEW_ZOOMIN, [this](CCmdUI* ui) { ui->Enable(m_nZoomState != ZOOM_IN); });
  MapUpdate(AFX_ID_PREVIEW_ZOOMOUT, [this](CCmdUI* ui) { ui->Enable(m_nZoomState != ZOOM_OUT); });
}

BOOL CPrintPreviewWnd::StartPreview() {
  m_info.m_bPreview = TRUE;
  if (!m_pSource->OnPreparePrinting(&m_info)) return FALSE;
  std::unique_ptr<QPrinter> printer = AfxGetAppPrinter().CreatePrinter();
  m_metrics = MetricsOf(printer.get());
  if (m_metrics.horzRes <= 0 || m_metrics.vertRes <= 0 || m_metrics.dpiX <= 0 || m_metrics.dpiY <= 0) {
    AfxMessageBox(AFX_IDP_COMMAND_FAILURE, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  m_prevActive = QApplication::activeWindow();
  m_bStarted = true;
  Repaginate();
  showMaximized();
  activateWindow();
  return TRUE;
}

void CPrintPreviewWnd::Repaginate() {
  if (m_pSource == nullptr) return;
  m_info.m_rectDraw = CRect(0, 0, m_metrics.horzRes, m_metrics.vertRes);
  m_layoutStamp = m_pSource->GetLayoutStamp();
  WithLayoutDC(m_metrics, [this](CDC& dc) { m_pSource->OnBeginPrinting(&dc, &m_info); });
  m_nPages = std::clamp<UINT>(m_info.m_nNumPreviewPages, 1, std::max<UINT>(1, m_nMaxPages));
  m_cache.clear();
  m_nCurrentPage = 0;  // SetCurrentPage redraws
  SetCurrentPage(m_info.GetMinPage());
}

void CPrintPreviewWnd::RelayOut() {
  if (!m_bStarted || m_bClosed || !m_pSource) return;
  std::unique_ptr<QPrinter> printer = AfxGetAppPrinter().CreatePrinter();
  const PageMetrics metrics = MetricsOf(printer.get());
  if (metrics.horzRes > 0 && metrics.vertRes > 0 && metrics.dpiX > 0 && metrics.dpiY > 0) m_metrics = metrics;
  Repaginate();
  raise();
  activateWindow();
}

void CPrintPreviewWnd::FollowSource() {
  if (!m_bStarted || m_bClosed || m_pSource == nullptr || m_pSource->GetLayoutStamp() == m_layoutStamp)
    return;
  const UINT page = m_nCurrentPage;
  m_info.m_rectDraw = CRect(0, 0, m_metrics.horzRes, m_metrics.vertRes);
  m_layoutStamp = m_pSource->GetLayoutStamp();
  WithLayoutDC(m_metrics, [this](CDC& dc) { m_pSource->OnBeginPrinting(&dc, &m_info); });
  m_cache.clear();
  m_incomplete.clear();
  m_nCurrentPage = 0;  // SetCurrentPage redraws, and keeps to the pages there are now
  SetCurrentPage(page);
}

void CPrintPreviewWnd::SetCurrentPage(UINT page) {
  UINT last = std::max(GetPageCount(), m_info.GetMinPage());
  page = std::clamp(page, m_info.GetMinPage(), last);
  bool changed = page != m_nCurrentPage;
  m_nCurrentPage = page;
  if (changed) PagesChanged();
}

void CPrintPreviewWnd::PagesChanged() {
  m_info.m_nNumPreviewPages = m_nPages;
  // Pages out of sight are drawn again when they come back.
  UINT shown = m_nZoomState == ZOOM_OUT ? m_nPages : 1;
  for (auto it = m_cache.begin(); it != m_cache.end();) {
    if (it->first < m_nCurrentPage || it->first >= m_nCurrentPage + shown)
      it = m_cache.erase(it);
    else
      ++it;
  }
  m_pPages->UpdateScrollBars();
  ShowStatus();
  UpdateBar();
}

QImage CPrintPreviewWnd::PageImage(UINT page, QSize size) {
  if (m_bClosed || m_pSource == nullptr) {
    QImage blank(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    blank.fill(Qt::white);
    return blank;
  }
  FollowSource();
  auto it = m_cache.find(page);
  if (it != m_cache.end() && it->second.size() == size) return it->second;
  m_info.m_nCurPage = page;
  const std::uint64_t standIns = CDeferredDrawing::Instance()->StandIns();
  QImage image = RenderPreviewPage(m_pSource, &m_info, m_metrics, size);
  ++m_nRenderCount;
  m_cache[page] = image;
  if (CDeferredDrawing::Instance()->StandIns() != standIns) m_incomplete.insert(page);
  return image;
}

void CPrintPreviewWnd::ShowStatus() {
  CString format = LoadResString(AFX_IDS_PREVIEWPAGEDESC);
  int line = format.Find('\n');
  UINT shown = m_nZoomState == ZOOM_OUT ? m_nPages : 1;
  UINT last = std::min(m_nCurrentPage + shown - 1, std::max(GetPageCount(), m_nCurrentPage));
  CString text;
  if (last == m_nCurrentPage || line < 0)
    text.Format((line >= 0 ? format.Left(line) : format).GetString(), m_nCurrentPage);
  else
    text.Format(format.Mid(line + 1).GetString(), m_nCurrentPage, last);
  m_pStatus->setText(ToQString(text));
}

void CPrintPreviewWnd::UpdateBar() {
  // An ended preview waits for its deletion: its handlers may read a source that went.
  if (m_bClosed) return;
  FollowSource();
  for (QWidget* control : m_pBar->findChildren<QWidget*>()) {
    UINT id = CDialog::GetControlId(control);
    if (id == 0) continue;
    CBarCmdUI ui(control, id);
    ui.DoUpdate(this, false);
  }
}

void CPrintPreviewWnd::OnNumPage() {
  m_nPages = m_nPages == 1 ? 2 : 1;
  m_cache.clear();
  PagesChanged();
}

void CPrintPreviewWnd::OnNextPage() { SetCurrentPage(m_nCurrentPage + 1); }

void CPrintPreviewWnd::OnPrevPage() {
  if (m_nCurrentPage > m_info.GetMinPage()) SetCurrentPage(m_nCurrentPage - 1);
}

void CPrintPreviewWnd::SetZoomState(int state) {
  state = std::clamp(state, static_cast<int>(ZOOM_OUT), static_cast<int>(ZOOM_IN));
  if (state == m_nZoomState) return;
  m_nZoomState = state;
  m_cache.clear();
  PagesChanged();
}

void CPrintPreviewWnd::OnZoomIn() { SetZoomState(m_nZoomState + 1); }
void CPrintPreviewWnd::OnZoomOut() { SetZoomState(m_nZoomState - 1); }

void CPrintPreviewWnd::ClosePreview() {
  if (m_bClosed) return;
  // Asked from the events the preview's own print lets through (its end closes the
  // preview it came from): the window, and the handler that runs the print, stay until
  // it returns. A preview inside another command's dialog closes at once.
  if (m_nOwnPrints > 0) {
    if (!m_bCloseWaiting) {
      m_bCloseWaiting = true;
      m_afterOwnPrint.push_back([this] {
        m_bCloseWaiting = false;
        ClosePreview();
      });
    }
    return;
  }
  m_bClosed = true;
  if (m_bStarted && m_pSource) {
    WithLayoutDC(m_metrics, [this](CDC& dc) { m_pSource->OnEndPrinting(&dc, &m_info); });
    m_pSource->OnPreviewClosed();
  }
  m_cache.clear();
  hide();
  if (m_prevActive) {
    m_prevActive->show();
    m_prevActive->activateWindow();
  }
  deleteLater();
}

void CPrintPreviewWnd::SourceGone() {
  m_pSource = nullptr;
  if (m_bClosed) return;
  m_bClosed = true;
  m_cache.clear();
  m_incomplete.clear();
  // Called as the source goes, perhaps with the windows around it (the program's window
  // being destroyed): no window is hidden, shown or activated from here. The preview
  // goes at the next turn of the event loop, and draws nothing meanwhile.
  if (m_prevActive != nullptr) {
    QTimer::singleShot(0, m_prevActive.data(), [window = m_prevActive] {
      if (window != nullptr && window->isVisible()) window->activateWindow();
    });
  }
  // Not while the preview's own print is under way: its handler goes on in this window.
  if (m_nOwnPrints > 0) {
    m_afterOwnPrint.push_back([this] { deleteLater(); });
  } else {
    deleteLater();
  }
}

void CPrintPreviewWnd::SourceChanged() {
  const bool shown = isVisible() && !m_bClosed;
  SourceGone();
  if (shown) hide();
}

void CPrintPreviewWnd::closeEvent(QCloseEvent* event) {
  event->ignore();
  // A print job (its own print button's) goes on unless the user stops it, and the
  // preview ends only once the command that printed has returned (ClosePreview waits):
  // its end tells the source the printout is over, which the job still prints.
  if (!MayCloseDuringLongWork()) return;
  ClosePreview();
}

void CPrintPreviewWnd::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_PageDown: SendCommand(AFX_ID_PREVIEW_NEXT); break;
    case Qt::Key_PageUp: SendCommand(AFX_ID_PREVIEW_PREV); break;
    case Qt::Key_Home: SetCurrentPage(m_info.GetMinPage()); break;
    case Qt::Key_End: SetCurrentPage(GetPageCount()); break;
    case Qt::Key_Escape: SendCommand(AFX_ID_PREVIEW_CLOSE); break;
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}
