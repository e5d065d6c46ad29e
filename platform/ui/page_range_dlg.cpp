/*
 * Lets the user choose all pages or a span of pages and carries the choice from and to a QPrinter.
 * ReadFrom belongs before the dialog is shown and WriteTo after OK. In between, the public members
 * hold the choice and DoDataExchange moves it between them and the controls.
 */
#include "platform/ui/page_range_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/base/ui_sink.h"
#include "platform/ui/print_source.h"
#include "platform/ui/qt_owned.h"

namespace {

// The largest page a range may name: as many as a printout can count.
constexpr int kLastPage = static_cast<int>(CPrintInfo::kUnknownLastPage) - 1;

// The box is made without a parent; adding it to the group's grid gives it one.
QSpinBox* PageBox(UINT id) {
  auto* box = MakeQtChild<QSpinBox>();
  box->setRange(1, kLastPage);
  CDialog::SetControlId(box, id);
  return box;
}

}  // namespace

CPageRangeDlg::CPageRangeDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("打印"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* group = MakeQtChild<QGroupBox>(QStringLiteral("页码范围"));
  auto* grid = MakeQtChild<QGridLayout>(group);
  auto* all = MakeQtChild<QRadioButton>(QStringLiteral("全部(&A)"));
  SetControlId(all, kAll);
  auto* range = MakeQtChild<QRadioButton>(QStringLiteral("页码范围(&G)"));
  SetControlId(range, kRange);
  grid->addWidget(all, 0, 0, 1, 4);
  grid->addWidget(range, 1, 0);
  QSpinBox* from = PageBox(kFrom);
  QSpinBox* to = PageBox(kTo);
  auto* fromLabel = MakeQtChild<QLabel>(QStringLiteral("从(&F):"));
  fromLabel->setBuddy(from);
  auto* toLabel = MakeQtChild<QLabel>(QStringLiteral("到(&T):"));
  toLabel->setBuddy(to);
  grid->addWidget(fromLabel, 1, 1);
  grid->addWidget(from, 1, 2);
  grid->addWidget(toLabel, 1, 3);
  grid->addWidget(to, 1, 4);
  layout->addWidget(group);
  layout->addWidget(CreateOkCancelButtons());
  // The page boxes take input while the range is chosen.
  connect(range, &QRadioButton::toggled, this, [this] { EnableRange(); });
}

void CPageRangeDlg::ReadFrom(const QPrinter& printer) {
  const bool ranged = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0;
  m_range = ranged ? 1 : 0;
  m_from = ranged ? printer.fromPage() : 1;
  // A last page before the first is raised to it: 5 to 3 is shown as 5 to 5.
  m_to = ranged ? std::max(printer.toPage(), printer.fromPage()) : 1;
}

void CPageRangeDlg::WriteTo(QPrinter& printer) const {
  if (m_range == 1) {
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(m_from, m_to);
  } else {
    printer.setPrintRange(QPrinter::AllPages);
    // Clears a span set earlier, so that fromPage() reads 0 and not an old page.
    printer.setFromTo(0, 0);
  }
}

void CPageRangeDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, {kAll, kRange}, m_range);
  DDX_Text(dx, kFrom, m_from);
  DDV_MinMaxInt(dx, m_from, 1, kLastPage);
  DDX_Text(dx, kTo, m_to);
  DDV_MinMaxInt(dx, m_to, 1, kLastPage);
  // A radio button emits toggled only on a change. Loading "all pages" into a fresh dialog changes
  // nothing on the range button, and without this call the page boxes would stay enabled.
  if (!dx->m_bSaveAndValidate) EnableRange();
}

void CPageRangeDlg::OnOK() {
  // When the check fails the dialog stays open.
  if (!UpdateData(TRUE)) return;
  // A range typed backwards names the same pages.
  if (m_range == 1 && m_to < m_from) std::swap(m_from, m_to);
  EndDialog(IDOK);
}

void CPageRangeDlg::EnableRange() {
  const bool ranged = GetDlgItem<QRadioButton>(kRange)->isChecked();
  GetDlgItem(kFrom)->setEnabled(ranged);
  GetDlgItem(kTo)->setEnabled(ranged);
}
