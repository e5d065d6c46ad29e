#pragma once
// CTabSizingBar: a docking bar whose client is a row of tabs at the bottom (control 191)
// over the views they switch between: the workspace bar (the table tree), the group bar
// and the sub-grid bar. Only the active tab's view is shown and enabled.
//
// Views are told apart by class (their QMetaObject, derived classes included), as the
// data-table view asks for "the n-th sub-grid view". The bar owns its views: a view lives
// until its tab is removed or the bar is destroyed.
//
// A collapsible bar (the workspace bar) narrows to 12 pixels and widens again to 150
// when its handle, a strip at the right edge around the vertical centre, is clicked.
// A click just outside a docked tabbed bar's right edge, at the same height (on the
// frame's splitter), collapses or expands every tabbed bar of the frame, collapsible or not.

#include <QWidget>
#include <functional>
#include <vector>

#include "app/cool_bar.h"
#include "platform/ui/qt_owned.h"

class QTabBar;

class CTabSizingBar : public CCoolBar {
  Q_OBJECT

 public:
  // A class of views: its type and how to make one (the bar gives it its parent).
  struct ViewClass {
    const QMetaObject* meta = nullptr;
    std::function<QWidget*()> create;
  };
  template <class T>
  static ViewClass ClassOf() {
    return {&T::staticMetaObject, [] { return static_cast<QWidget*>(MakeQtChild<T>()); }};
  }

  static constexpr int kLabelBytes = 31;  // a label holds at most 31 bytes
  static constexpr int kCollapsedWidth = 12;
  static constexpr int kExpandedWidth = 150;
  // A bar at most this wide counts as collapsed: a click on its handle expands it.
  static constexpr int kCollapsedLimit = 20;

  CTabSizingBar(const CString& title, QSize defaultSize, UINT id, QWidget* parent);

  // Appends a tab labelled `label` with a new view of `viewClass`. The first view is
  // shown and becomes the active one; later views start hidden and disabled. FALSE when
  // the view cannot be made.
  BOOL AddView(const CString& label, const ViewClass& viewClass);
  // Shows and focuses the view of tab `index` and hides the previous one. Nothing for -1,
  // an index out of range or the tab already active.
  void SetActiveTab(int index);
  // The `index`-th view of the class, relabelled; for a negative index or one past the
  // views of that class a new tab is appended (and made active when no tab was active or
  // it is the only one) and its view returned. Null when the view cannot be made.
  QWidget* SetTabView(int index, const CString& label, const ViewClass& viewClass);
  // Removes the views of the class from the `index`-th on (tab 0 becomes active first;
  // removing from 0 leaves no tab active). Returns how many views of the class are left;
  // 0 for a negative index.
  int RemoveTabsFrom(int index, const QMetaObject* viewClass);
  // Gives `view`'s tab a new label (cut to 31 bytes at a whole character).
  void SetTabLabel(QWidget* view, const CString& label);

  int CountViewsOf(const QMetaObject* viewClass) const;
  // Null when there are fewer views of the class.
  QWidget* GetViewOf(int n, const QMetaObject* viewClass) const;
  QWidget* FindViewOf(const QMetaObject* viewClass) const { return GetViewOf(0, viewClass); }
  // Null for -1 and for an index out of range.
  QWidget* GetView(int index) const;
  CString GetLabel(int index) const;
  int GetTabCount() const { return static_cast<int>(m_views.size()); }
  int GetActiveTab() const { return m_activeTab; }
  QWidget* GetActiveView() const { return GetView(m_activeTab); }
  QTabBar* TabControl() const { return m_tabs; }

  // Collapsing (only bars with m_bCollapsible set).
  BOOL m_bCollapsible = FALSE;
  // TRUE after a toggle collapsed the bar, until one expands it.
  BOOL IsCollapsed() const { return m_collapsed ? TRUE : FALSE; }
  // A bar at most 20 pixels wide, however it got so narrow, expands to 150 pixels and
  // shows its tabs; a wider one collapses to 12 and hides them.
  void ToggleCollapsed();
  // TRUE when a click at `pos` (client coordinates) hits the collapse handle.
  BOOL HitsCollapseHandle(QPoint pos) const;
  // TRUE when a click at `pos` (the bar's window coordinates) hits the strip from 8 pixels
  // inside to 3 pixels outside the window's right edge, within 50 pixels of its vertical
  // centre, while the bar is docked and shown.
  BOOL HitsOuterHandle(QPoint pos) const;
  // Collapses or expands every docked, shown tabbed bar of the frame.
  void ToggleEveryTabbedBar();

  bool ShowsCaptionParts() const override;
  bool KeepsCaptionRoom() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entry {
    QWidget* view;  // a child of the client
    CString label;
  };
  void RemoveTab(int position);
  void Layout();

  QWidget* m_client;
  QTabBar* m_tabs;
  std::vector<Entry> m_views;
  int m_activeTab = 0;
  bool m_collapsed = false;
};
