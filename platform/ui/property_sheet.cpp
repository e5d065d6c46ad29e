/*
 * Hosts pages in a tab widget and lets the user leave one only when its OnKillActive agrees. The
 * tab widget's change signal leads to a handler that asks the page recorded in m_current before it
 * accepts the new index; OnOK asks the pages already shown, in tab order, before it ends the
 * dialog. m_switching mutes the handler while the sheet itself moves the tabs.
 */
#include "platform/ui/property_sheet.h"

#include <QDialogButtonBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/base/ui_sink.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

CPropertyPage::CPropertyPage(UINT templateId, const CString& caption) : CDialog(templateId), m_caption(caption) {
  // A page lives inside the sheet's tabs, never as a window of its own.
  setWindowFlags(Qt::Widget);
}

BOOL CPropertyPage::OnSetActive() { return TRUE; }

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

void CPropertyPage::setVisible(bool visible) {
  if (visible) m_shown = true;
  CDialog::setVisible(visible);
}

CPropertySheet::CPropertySheet(const CString& caption, QWidget* parent) : CDialog(0, parent) {
  setWindowTitle(ToQString(caption));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  m_tabs = MakeQtChild<QTabWidget>();
  layout->addWidget(m_tabs);
  layout->addWidget(CreateOkCancelButtons());
  connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
    if (m_switching) return;
    // The signal comes after the tabs have switched, so a refusal has to switch them back;
    // m_switching keeps that second signal from being taken for another move. For the first page
    // m_current is still -1, so there is nothing to ask.
    CPropertyPage* previous = GetPage(m_current);
    if (previous && previous != GetPage(index) && previous->IsInitialised() && !previous->OnKillActive()) {
      m_switching = true;
      m_tabs->setCurrentIndex(m_current);
      m_switching = false;
      return;
    }
    m_current = index;
    if (CPropertyPage* page = GetPage(index)) page->OnSetActive();
  });
}

CPropertySheet::~CPropertySheet() {
  // Taking the pages out switches the tabs: that is no leaving of a page, so nothing is
  // read back or checked (a sheet cancelled with a value out of range just closes).
  m_switching = true;
  for (const QPointer<CPropertyPage>& page : m_pages) {
    if (!page) continue;
    m_tabs->removeTab(m_tabs->indexOf(page));
    // removeTab leaves the page a child of the tab widget's inside, which would delete it along
    // with the sheet.
    page->setParent(nullptr);
  }
}

void CPropertySheet::AddPage(CPropertyPage* page) {
  // Recorded before addTab, because adding the first tab signals at once and the handler must
  // already find the page.
  m_pages.push_back(page);
  m_tabs->addTab(page, ToQString(page->GetCaption()));
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? m_pages[index] : nullptr;
}

int CPropertySheet::GetActiveIndex() const { return m_tabs->currentIndex(); }

BOOL CPropertySheet::SetActivePage(int index) {
  if (!GetPage(index)) return FALSE;
  m_tabs->setCurrentIndex(index);
  // The handler may have put the old tab back, so the index is read again.
  return m_tabs->currentIndex() == index;
}

void CPropertySheet::OnOK() {
  for (int i = 0; i < GetPageCount(); ++i) {
    CPropertyPage* page = m_pages[i];
    if (!page || !page->IsInitialised()) continue;
    if (!page->OnKillActive()) {
      m_switching = true;
      m_tabs->setCurrentIndex(i);
      // The muted handler does not record this move.
      m_current = i;
      m_switching = false;
      return;
    }
  }
  EndDialog(IDOK);
}
