#pragma once
// CPropertySheet and CPropertyPage: a modal dialog with one tab per page and OK and
// Cancel (no Apply button). Each page is a dialog of its own (controls by id, data
// exchange); its creator fills its members before the sheet is shown and reads them
// back after OK. A page fills its controls the first time it is shown; leaving it reads
// them back, and a value that cannot be read keeps the page in front.

#include <QPointer>
#include <vector>

#include "platform/ui/dialog.h"

class QTabWidget;

class CPropertyPage : public CDialog {
  Q_OBJECT

 public:
  // `caption` is the tab's text.
  explicit CPropertyPage(UINT templateId, const CString& caption);

  const CString& GetCaption() const { return m_caption; }
  // TRUE once the page was shown (its controls hold the members).
  BOOL IsInitialised() const { return m_shown; }

  // The page comes to the front. TRUE.
  virtual BOOL OnSetActive();
  // The page is left, or the sheet's OK: reads the controls back; FALSE keeps the page.
  virtual BOOL OnKillActive();

  void setVisible(bool visible) override;

 private:
  CString m_caption;
  bool m_shown = false;
};

class CPropertySheet : public CDialog {
  Q_OBJECT

 public:
  explicit CPropertySheet(const CString& caption, QWidget* parent = nullptr);
  // The pages are given back to their owners, who keep them.
  ~CPropertySheet() override;

  // Adds a tab for `page` (not owned: it must outlive the sheet's use of it).
  void AddPage(CPropertyPage* page);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int index) const;
  int GetActiveIndex() const;
  CPropertyPage* GetActivePage() const { return GetPage(GetActiveIndex()); }
  // FALSE when the page shown cannot be left or `index` is not a page.
  BOOL SetActivePage(int index);

 protected:
  // Every page that was shown reads its controls back; the first that cannot comes to
  // the front and the sheet stays open. Else IDOK.
  void OnOK() override;

 private:
  QTabWidget* m_tabs;
  std::vector<QPointer<CPropertyPage>> m_pages;  // a page deleted first drops out
  int m_current = -1;
  bool m_switching = false;
};
