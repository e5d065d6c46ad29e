/*
 * Runs a bar that holds several views in one client area, with a row of tabs to choose among them
 * and handles that collapse or expand the bar. m_views and m_tabs run in parallel, so an index
 * means the same view in both, and m_activeTab is the chosen one or -1 for none. A tab click and a
 * call from code both end in SetActiveTab; code that changes m_tabs blocks its signals so that no
 * second switch follows. SetTabView and RemoveTabsFrom count within one view class, not over all
 * tabs.
 */
#include "app/tab_sizing_bar.h"

#include <QEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>

#include "app/app_ids.h"
#include "platform/base/codepage.h"
#include "platform/ui/dialog.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

namespace {

// `label` cut to at most 31 bytes, never inside a double-byte character.
CString CutLabel(const CString& label) {
  if (label.GetLength() <= CTabSizingBar::kLabelBytes) return label;
  // Steps over whole characters from the start: after 30 single bytes a double-byte character
  // would end at 32, past the limit of 31, so the cut falls at 30.
  std::size_t end = 0;
  while (end < label.view().size()) {
    std::size_t step = cp936::CharLength(label.view(), end);
    if (end + step > static_cast<std::size_t>(CTabSizingBar::kLabelBytes)) break;
    end += step;
  }
  return label.Left(static_cast<int>(end));
}

// Subclasses of `viewClass` match too; a null view or class matches nothing.
bool IsOfClass(const QWidget* view, const QMetaObject* viewClass) {
  return view != nullptr && viewClass != nullptr && view->metaObject()->inherits(viewClass);
}

}  // namespace

CTabSizingBar::CTabSizingBar(const CString& title, QSize defaultSize, UINT id, QWidget* parent)
    : CCoolBar(title, defaultSize, id, parent) {
  m_client = MakeQtChild<QWidget>(this);
  // The client's resize, mouse and paint events are handled in eventFilter, so it can stay a plain
  // QWidget.
  m_client->installEventFilter(this);
  m_client->setMinimumWidth(0);
  m_tabs = MakeQtChild<QTabBar>(m_client);
  CDialog::SetControlId(m_tabs, IDC_TAB_CONTROL);
  m_tabs->setShape(QTabBar::RoundedSouth);
  m_tabs->setDrawBase(false);
  m_tabs->setExpanding(false);
  connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) { SetActiveTab(index); });
  SetClient(m_client);
  // The outer handle lies partly on the frame (its splitter beside the bar).
  installEventFilter(this);
  if (parent != nullptr) parent->installEventFilter(this);
}

// Appends a view, which becomes a child of the client, and its tab. Only a view added to an empty
// bar becomes active; later ones start hidden and disabled until SetActiveTab picks them. On FALSE
// nothing was added.
BOOL CTabSizingBar::AddView(const CString& label, const ViewClass& viewClass) {
  if (!viewClass.create) return FALSE;
  QWidget* view = viewClass.create();
  if (view == nullptr) return FALSE;
  view->setParent(m_client);
  m_views.push_back({view, CutLabel(label)});
  bool first = m_views.size() == 1;
  view->setEnabled(first);
  view->setVisible(first);
  if (first) m_activeTab = 0;
  {
    QSignalBlocker block(m_tabs);  // adding a tab must not switch views
    m_tabs->addTab(ToQString(m_views.back().label));
    m_tabs->setCurrentIndex(m_activeTab);
  }
  Layout();
  return TRUE;
}

void CTabSizingBar::SetActiveTab(int index) {
  // Asking for the tab that is already active does nothing, so code that needs the full switch
  // must set m_activeTab to -1 first, as SetTabView does.
  if (index == -1 || index == m_activeTab || index < 0 || index >= GetTabCount()) return;
  if (QWidget* old = GetView(m_activeTab)) {
    old->setEnabled(false);
    old->hide();
  }
  QWidget* view = m_views[index].view;
  view->setEnabled(true);
  // While the bar is collapsed the view becomes active but stays hidden; ToggleCollapsed shows it
  // on expanding.
  view->setVisible(!m_collapsed);
  view->setFocus();
  m_activeTab = index;
  QSignalBlocker block(m_tabs);
  m_tabs->setCurrentIndex(index);
  update();
}

// Relabels view `index` of the class, or appends one new view when there is no such view. With two
// views of the class, index 1 relabels the second, while 2 or 5 each add a single view at the end.
// Returns null when the view cannot be created.
QWidget* CTabSizingBar::SetTabView(int index, const CString& label, const ViewClass& viewClass) {
  int count = CountViewsOf(viewClass.meta);
  if (index < 0 || index >= count) {
    // Has to be read before AddView, which sets m_activeTab itself for the first view.
    bool noneActive = GetView(m_activeTab) == nullptr;
    if (!AddView(label, viewClass)) return nullptr;
    int last = GetTabCount() - 1;
    if (noneActive || GetTabCount() == 1) {
      if (m_activeTab == last) m_activeTab = -1;  // let SetActiveTab show it
      SetActiveTab(last);
    }
    return GetView(last);
  }
  QWidget* view = GetViewOf(index, viewClass.meta);
  SetTabLabel(view, label);
  return view;
}

// Keeps the first `index` views of the class and returns how many are left. With tabs A1, B1, A2,
// A3 and index 1 for class A, A3 goes first, then A2, leaving A1 and B1. A negative index removes
// nothing and returns 0.
int CTabSizingBar::RemoveTabsFrom(int index, const QMetaObject* viewClass) {
  if (index < 0) return 0;
  int count = CountViewsOf(viewClass);
  if (count <= index) return count;
  if (index > 0) {
    // Tab 0 outlasts the removal: it is either the first view of the class, which is kept, or a
    // view of another class.
    SetActiveTab(0);
  } else {
    if (QWidget* active = GetView(m_activeTab)) {
      active->setEnabled(false);
      active->hide();
    }
    // No tab is active from here on, even if views of other classes remain, until SetActiveTab
    // picks one.
    m_activeTab = -1;
  }
  // The views of the class go from the last one back, so the first `index` stay; views
  // of other classes are never touched.
  while (CountViewsOf(viewClass) > index) {
    int position = -1;
    for (int i = GetTabCount() - 1; i >= 0; --i) {
      if (IsOfClass(m_views[i].view, viewClass)) {
        position = i;
        break;
      }
    }
    if (position < 0) break;
    RemoveTab(position);
  }
  return CountViewsOf(viewClass);
}

void CTabSizingBar::RemoveTab(int position) {
  if (position < 0 || position >= GetTabCount()) return;
  QWidget* view = m_views[position].view;
  m_views.erase(m_views.begin() + position);
  {
    // Removing the current tab makes QTabBar signal a new index, which SetActiveTab would compare
    // with an m_activeTab that still uses the old numbering.
    QSignalBlocker block(m_tabs);
    m_tabs->removeTab(position);
  }
  // Deletion waits for the event loop, so a handler of this view that is still running can return
  // first.
  view->deleteLater();  // a Qt child of the client; removing its tab ends it
  view->hide();
  view->setParent(nullptr);
  // Later views move down by one: removing tab 1 while tab 3 is active makes the active index 2.
  // Removing the active tab itself leaves -1.
  if (m_activeTab > position)
    --m_activeTab;
  else if (m_activeTab == position)
    m_activeTab = -1;
  QSignalBlocker block(m_tabs);
  m_tabs->setCurrentIndex(m_activeTab);
}

void CTabSizingBar::SetTabLabel(QWidget* view, const CString& label) {
  for (int i = 0; i < GetTabCount(); ++i) {
    if (m_views[i].view == view) {
      m_views[i].label = CutLabel(label);
      m_tabs->setTabText(i, ToQString(m_views[i].label));
      return;
    }
  }
}

int CTabSizingBar::CountViewsOf(const QMetaObject* viewClass) const {
  int n = 0;
  for (const Entry& e : m_views) n += IsOfClass(e.view, viewClass) ? 1 : 0;
  return n;
}

QWidget* CTabSizingBar::GetViewOf(int n, const QMetaObject* viewClass) const {
  for (const Entry& e : m_views) {
    // `n` drops only on a match, because the class test comes first: n = 1 skips one matching view
    // and returns the next.
    if (IsOfClass(e.view, viewClass) && n-- == 0) return e.view;
  }
  return nullptr;
}

QWidget* CTabSizingBar::GetView(int index) const {
  if (index < 0 || index >= GetTabCount()) return nullptr;
  return m_views[index].view;
}

CString CTabSizingBar::GetLabel(int index) const {
  if (index < 0 || index >= GetTabCount()) return CString();
  return m_views[index].label;
}

bool CTabSizingBar::ShowsCaptionParts() const { return !m_bCollapsible || width() > kCollapsedLimit; }

bool CTabSizingBar::KeepsCaptionRoom() const { return !m_collapsed; }

void CTabSizingBar::ToggleCollapsed() {
  // The width decides, not the last toggle: a bar dragged narrow expands, one dragged
  // wide again collapses.
  m_collapsed = width() > kCollapsedLimit;
  UpdateCaption();
  m_tabs->setVisible(!m_collapsed);
  if (QWidget* active = GetActiveView()) active->setVisible(!m_collapsed);
  int width = m_collapsed ? kCollapsedWidth : kExpandedWidth;
  // A docked bar's width belongs to the main window's layout, so the frame has to set it; a
  // floating bar is resized directly.
  if (auto* frame = qobject_cast<QMainWindow*>(parentWidget()); frame != nullptr && !isFloating()) {
    frame->resizeDocks({this}, {width}, Qt::Horizontal);
  } else {
    resize(width, height());
  }
  m_client->update();
}

// `pos` is in client coordinates. For a client 200 wide and 300 high the handle covers x from 192
// and y from 100 to 200.
BOOL CTabSizingBar::HitsCollapseHandle(QPoint pos) const {
  if (!m_bCollapsible || isFloating()) return FALSE;
  int right = m_client->width();
  int centre = m_client->height() / 2;
  return pos.x() >= right - 8 && pos.x() <= right + 5 && std::abs(pos.y() - centre) <= 50 ? TRUE : FALSE;
}

// `pos` is in the bar's coordinates and may lie up to 3 pixels beyond its right edge, where the
// frame gets the press: a width of 200 gives x from 192 to 203.
BOOL CTabSizingBar::HitsOuterHandle(QPoint pos) const {
  if (isFloating() || !isVisible()) return FALSE;
  const int right = width();
  const int centre = height() / 2;
  return pos.x() >= right - 8 && pos.x() <= right + 3 && std::abs(pos.y() - centre) <= 50 ? TRUE : FALSE;
}

// Toggles the docked, visible bars that share this bar's parent. Each goes by its own width, so a
// narrow and a wide bar swap states instead of becoming alike.
void CTabSizingBar::ToggleEveryTabbedBar() {
  QWidget* frame = parentWidget();
  if (frame == nullptr) return ToggleCollapsed();
  for (CTabSizingBar* bar : frame->findChildren<CTabSizingBar*>(Qt::FindDirectChildrenOnly)) {
    if (!bar->isFloating() && bar->isVisible()) bar->ToggleCollapsed();
  }
}

void CTabSizingBar::Layout() {
  int w = m_client->width();
  int h = m_client->height();
  int tabHeight = m_tabs->sizeHint().height();
  m_tabs->setGeometry(2, std::max(2, h - tabHeight - 1), std::max(0, w - 4), tabHeight);
  // Leaves the right edge free for the handle: in a client 200 wide the views end at x 193 and the
  // arrow starts at 194. The lower bounds keep sizes from going negative in a very narrow bar.
  QRect viewArea(2, 2, std::max(0, w - 8), std::max(0, h - tabHeight - 5));
  for (const Entry& e : m_views) e.view->setGeometry(viewArea);
}

bool CTabSizingBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_client) {
    // A press on the frame or on the bar's own edge, outside the client (which has its
    // own handle).
    if (event->type() == QEvent::MouseButtonPress && (watched == this || watched == parentWidget())) {
      auto* e = static_cast<QMouseEvent*>(event);
      // The press may have come through the frame, whose coordinates differ, so the position is
      // converted by way of the screen.
      const QPoint pos = mapFromGlobal(e->globalPosition().toPoint());
      if (e->button() == Qt::LeftButton && HitsOuterHandle(pos) && !m_client->geometry().contains(pos)) {
        ToggleEveryTabbedBar();
        return true;
      }
    }
    return CCoolBar::eventFilter(watched, event);
  }
  switch (event->type()) {
    // Breaking out, here and below, still passes the event on to the base filter; only a press
    // that hits a handle is consumed.
    case QEvent::Resize: Layout(); break;
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() == Qt::LeftButton && HitsCollapseHandle(e->position().toPoint())) {
        ToggleCollapsed();
        return true;
      }
      break;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      m_client->setCursor(HitsCollapseHandle(e->position().toPoint()) ? Qt::SplitHCursor : Qt::ArrowCursor);
      break;
    }
    // QWidget's own paint handler draws nothing, so what is drawn here before it runs stays
    // visible.
    case QEvent::Paint: {
      if (!m_bCollapsible) break;
      QPainter p(m_client);
      int right = m_client->width();
      int centre = m_client->height() / 2;
      QColor light = palette().color(QPalette::Light);
      QColor dark = palette().color(QPalette::Dark);
      // Two grip segments with a gap for the arrow: at height 300 they run from 100 to 145 and
      // from 155 to 200, the same span HitsCollapseHandle accepts.
      for (auto [from, to] : {std::pair{centre - 50, centre - 5}, std::pair{centre + 5, centre + 50}}) {
        p.setPen(dark);
        p.drawLine(right - 5, from, right - 5, to);
        p.setPen(light);
        p.drawLine(right - 4, from, right - 4, to);
        p.setPen(dark);
        p.drawLine(right - 3, from, right - 3, to);
      }
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::black);
      // Left while wider than a collapsed bar (it narrows the bar), right while collapsed.
      QPolygon triangle = width() <= kCollapsedLimit ? QPolygon({QPoint(right - 6, centre - 4), QPoint(right - 2, centre),
                                                  QPoint(right - 6, centre + 4)})
                                      : QPolygon({QPoint(right - 2, centre - 4), QPoint(right - 6, centre),
                                                  QPoint(right - 2, centre + 4)});
      p.drawPolygon(triangle);
      break;
    }
    default: break;
  }
  return CCoolBar::eventFilter(watched, event);
}
