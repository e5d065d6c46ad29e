#pragma once
// CWndTabRunCtrl: the live control of a tab object, a tab bar over one page per design
// page; each page holds the live controls of its objects (ids 1000 + index within the
// page) and runs its buttons' commands. Only the chosen page is shown and enabled.

#include <QWidget>
#include <vector>

#include "platform/base/cstring.h"

class CWndTabCtrl;
class CWndRunSurface;
class QTabBar;

class CWndTabRunCtrl : public QWidget {
  Q_OBJECT
 public:
  // Makes the pages of tab's designs (visible controls) with the window's picture as the
  // background of pages that have none.
  CWndTabRunCtrl(CWndTabCtrl* tab, const CString& picture, int pictureMode, const CString& filesFolder,
                 QWidget* parent);
  ~CWndTabRunCtrl() override;

  // Brings page index to the front; nothing out of range or for the current page.
  void SelectPage(int index);
  int GetCurSel() const;
  CWndRunSurface* GetPageWindow(int index) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // The raised frame of the page area, under the headers.
  void paintEvent(QPaintEvent* event) override;

 private:
  void ShowOnly(int index);
  CWndTabCtrl* m_tab;
  QTabBar* m_bar;
  std::vector<CWndRunSurface*> m_pages;
};
