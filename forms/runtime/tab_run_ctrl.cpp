/*
 * Runs the pages of a tab object: each design page gets a surface, and a factory fills it with
 * live controls. A change of the tab bar's current index, by click or by SelectPage, leads to
 * ShowOnly, which shows and enables one page and disables the rest. The design pages belong to the
 * tab object, which must outlive this control, since the destructor goes back to it to drop their
 * controls.
 */
#include "forms/runtime/tab_run_ctrl.h"

#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>
#include <algorithm>

#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_tab_ctrl.h"
#include "forms/runtime/run_controls.h"
#include "forms/runtime/run_surface.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

CWndTabRunCtrl::CWndTabRunCtrl(CWndTabCtrl* tab, const CString& picture, int pictureMode,
                               const CString& filesFolder, QWidget* parent)
    : QWidget(parent), m_tab(tab), m_bar(MakeQtChild<QTabBar>(this)) {
  // Each header as wide as its name, from the left, however wide the control.
  m_bar->setExpanding(false);
  m_bar->setDrawBase(false);  // the page area's frame runs under the headers
  for (int i = 0; i < tab->GetPageCount(); ++i) {
    CWndDesignData* page = tab->GetPage(i);
    m_bar->addTab(ToQString(page->GetName()));
    auto* surface = MakeQtChild<CWndRunSurface>(this);
    if (page->m_picture.IsEmpty())
      surface->SetPicture(picture, filesFolder, pictureMode);
    else
      surface->SetPicture(page->m_picture, page->m_filesFolder, page->m_pictureMode);
    // A page not yet on a record starts on the first one.
    if (page->m_record < 0) page->m_record = 0;
    // The factory ends with this loop pass. The button connections keep their own copy of the
    // callback, which holds the page, so a click runs in the page's design.
    CWndQtFactory factory(surface, [page](UINT id) { page->RouteCmdMsg(id); });
    page->CreateControls(factory, TRUE);
    m_pages.push_back(surface);
  }
  // Connected only now: adding the first tab already changes the current index, at a time when the
  // pages are incomplete. ShowOnly is therefore called by hand for page 0.
  connect(m_bar, &QTabBar::currentChanged, this, [this](int index) { ShowOnly(index); });
  ShowOnly(0);
}

CWndTabRunCtrl::~CWndTabRunCtrl() {
  // The pages' controls go with their page windows.
  for (int i = 0; i < m_tab->GetPageCount(); ++i) m_tab->GetPage(i)->DestroyControls();
}

void CWndTabRunCtrl::SelectPage(int index) {
  if (index < 0 || index >= static_cast<int>(m_pages.size()) || index == m_bar->currentIndex()) return;
  m_bar->setCurrentIndex(index);
}

int CWndTabRunCtrl::GetCurSel() const { return m_bar->currentIndex(); }

CWndRunSurface* CWndTabRunCtrl::GetPageWindow(int index) const {
  return index >= 0 && index < static_cast<int>(m_pages.size()) ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

void CWndTabRunCtrl::ShowOnly(int index) {
  for (std::size_t i = 0; i < m_pages.size(); ++i) {
    const bool current = static_cast<int>(i) == index;
    m_pages[i]->setVisible(current);
    m_pages[i]->setEnabled(current);
  }
}

void CWndTabRunCtrl::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter painter(this);
  QStyleOptionTabWidgetFrame frame;
  frame.initFrom(this);
  const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
  // The frame starts a little above the bottom of the headers, by the overlap the style asks for,
  // so the two join.
  frame.rect = QRect(0, m_bar->height() - overlap, width(), height() - m_bar->height() + overlap);
  frame.shape = QTabBar::RoundedNorth;
  frame.tabBarSize = m_bar->size();
  frame.tabBarRect = m_bar->geometry();
  frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
}

void CWndTabRunCtrl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_bar->setGeometry(0, 0, std::min(width(), m_bar->sizeHint().width()), m_bar->sizeHint().height());
  const int y = m_bar->height();
  // Keeps the page inside the frame: at 320 by 100 with headers 20 high, it is 317 wide and 78
  // high.
  for (CWndRunSurface* page : m_pages) page->setGeometry(1, y, width() - 3, height() - 2 - y);
}
