/*
 * Runs two dialogs: a check list of column names that hands back one flag per name, and a window
 * that shows a single table record and moves, adds and deletes. Three numberings meet here: the
 * table's row from 0, m_nRecord as that row plus 1, and the number in the box, which counts only
 * the rows the user may see. The move buttons and the spin arrows work out a target record and
 * pass it to MoveLeaving, which settles the record being left before MoveTo shows the new one and
 * tells the owner grid. Adding and deleting end in MoveTo directly.
 */
#include "tabletools/record_wnd_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "grid/record_ctrl.h"
#include "model/adding_rows.h"
#include "model/table_def.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"
#include "tabletools/tabletools_strings.h"

// ---- CCustomRecordWndDlg -----------------------------------------------------------------------

CCustomRecordWndDlg::CCustomRecordWndDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("自定义记录窗口"));
  auto* top = MakeQtChild<QVBoxLayout>(this);
  top->addWidget(MakeLabel(QStringLiteral("记录窗口包括:")));
  AddControl(top, kColumns, MakeQtChild<QListWidget>());
  auto* buttons = MakeQtChild<QHBoxLayout>();
  top->addLayout(buttons);
  auto* all = AddControl(buttons, kSelectAll, MakeQtChild<QPushButton>(QStringLiteral("全选")));
  // Qt makes push buttons in a dialog auto-default, so without this Enter could check every column
  // instead of accepting.
  all->setAutoDefault(false);
  connect(all, &QPushButton::clicked, this, [this] { OnSelectAll(); });
  buttons->addWidget(CreateOkCancelButtons());
}

BOOL CCustomRecordWndDlg::OnInitDialog() {
  // Must run before the base call, which exchanges the data: m_flags has to run parallel to
  // m_names by then. Names beyond the caller's flags start unchecked, and surplus flags are cut
  // off.
  m_flags.resize(m_names.size(), 0);
  return CDialog::OnInitDialog();  // shows the names with their flags
}

void CCustomRecordWndDlg::DoDataExchange(CDataExchange* dx) {
  auto* list = GetDlgItem<QListWidget>(kColumns);
  if (dx->m_bSaveAndValidate) {
    ReadCheckList(list, m_names, m_flags);
  } else {
    FillCheckList(list, m_names, m_flags);
  }
}

void CCustomRecordWndDlg::OnSelectAll() {
  auto* list = GetDlgItem<QListWidget>(kColumns);
  for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(Qt::Checked);
}

// The exchange has already overwritten m_flags when the test for an empty choice runs, so after a
// refusal the member holds all zeros while the dialog stays open.
void CCustomRecordWndDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (std::none_of(m_flags.begin(), m_flags.end(), [](UINT flag) { return flag != 0; })) {
    ShowMessage(IDS_CHECK_ONE_COLUMN);
    return;
  }
  EndDialog(IDOK);
}

// ---- CRecordWndDlg ---------------------------------------------------------------------------

CRecordWndDlg::CRecordWndDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("记录窗口"));
  setSizeGripEnabled(true);
  auto* top = MakeQtChild<QVBoxLayout>(this);
  m_pGrid = MakeQtChild<CORecordCtrl>();
  // Tab past the last field and Enter in it make a new record of the window's table, as the
  // button does.
  m_pGrid->MapCommand(ID_ADD_ROW, [this] { OnNewRecord(); });
  SetControlId(m_pGrid, kGrid);
  m_pGrid->setMinimumSize(280, 240);
  top->addWidget(m_pGrid, 1);

  auto* moves = MakeQtChild<QHBoxLayout>();
  top->addLayout(moves);
  const std::pair<UINT, const char*> moveButtons[] = {
      {kFirst, "首记录"}, {kPrevious, "前一记录"}, {kNext, "后一记录"}, {kLast, "尾记录"}};
  for (const auto& [id, text] : moveButtons) {
    auto* button = AddControl(moves, id, MakeQtChild<QPushButton>(QString::fromUtf8(text)));
    button->setAutoDefault(false);
  }
  connect(GetDlgItem<QPushButton>(kFirst), &QPushButton::clicked, this, [this] { OnFirst(); });
  connect(GetDlgItem<QPushButton>(kPrevious), &QPushButton::clicked, this, [this] { OnPrevious(); });
  connect(GetDlgItem<QPushButton>(kNext), &QPushButton::clicked, this, [this] { OnNext(); });
  connect(GetDlgItem<QPushButton>(kLast), &QPushButton::clicked, this, [this] { OnLast(); });
  auto* number = AddControl(moves, kNumber, MakeQtChild<QLineEdit>());
  // Only limits typing to non-negative integers. Whether such a record exists is decided in
  // OnSpin.
  number->setValidator(MakeQtChild<QIntValidator>(0, 2147483647, number));
  number->setMaximumWidth(70);
  // The up-down control: up goes towards record 1.
  auto* spin = MakeQtChild<QWidget>();
  SetControlId(spin, kSpin);
  auto* spinLayout = MakeQtChild<QVBoxLayout>(spin);
  spinLayout->setContentsMargins(0, 0, 0, 0);
  spinLayout->setSpacing(0);
  auto* up = MakeQtChild<QToolButton>();
  up->setArrowType(Qt::UpArrow);
  auto* down = MakeQtChild<QToolButton>();
  down->setArrowType(Qt::DownArrow);
  for (QToolButton* arrow : {up, down}) {
    arrow->setFixedSize(18, 11);
    spinLayout->addWidget(arrow);
  }
  connect(up, &QToolButton::clicked, this, [this] { OnSpin(-1); });
  connect(down, &QToolButton::clicked, this, [this] { OnSpin(1); });
  moves->addWidget(spin);

  auto* edits = MakeQtChild<QHBoxLayout>();
  top->addLayout(edits);
  auto* add = AddControl(edits, kNewRecord, MakeQtChild<QPushButton>(QStringLiteral("新记录")));
  auto* remove = AddControl(edits, kDeleteRecord, MakeQtChild<QPushButton>(QStringLiteral("删除记录")));
  edits->addStretch(1);
  auto* close = AddControl(edits, IDCANCEL, MakeQtChild<QPushButton>(QStringLiteral("关闭")));
  // As with the move buttons, auto-default is off so that Enter typed in the window does not add,
  // delete or close.
  for (QPushButton* button : {add, remove, close}) button->setAutoDefault(false);
  connect(add, &QPushButton::clicked, this, [this] { OnNewRecord(); });
  connect(remove, &QPushButton::clicked, this, [this] { OnDeleteRecord(); });
  connect(close, &QPushButton::clicked, this, [this] { reject(); });
}

CRecordWndDlg::~CRecordWndDlg() {
  // The grid is a child widget that Qt destroys after this body, so it lets go of the table first;
  // the window does not own the table.
  if (m_pGrid != nullptr) m_pGrid->SetTableDef(nullptr);
}

int CRecordWndDlg::RowCount() const { return m_pTable != nullptr ? m_pTable->GetRowCount(TRUE) : 0; }

BOOL CRecordWndDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_pGrid->SetTableDef(m_pTable, 0);
  m_pGrid->SetFilesFolder(m_strFilesFolder);
  m_pGrid->SetDocumentPath(m_strDocumentPath);
  // A table outside a database has no rights to ask about, so the grid keeps its own editable
  // setting.
  if (m_pTable != nullptr && m_pTable->GetDatabase() != nullptr)
    m_pGrid->SetEditable(m_pTable->CanModify(CString()));
  if (m_nRecord < 1) m_nRecord = 1;
  // A start on a row barred to the user moves to his first row.
  if (m_pTable != nullptr && (m_pTable->UpdateBarredRows(), m_pTable->IsRowBarred(m_nRecord - 1)))
    m_nRecord = std::max(m_pTable->GetFirstVisibleRow() + 1, 1);
  m_pGrid->SetRecord(m_nRecord - 1);
  if (m_pTable != nullptr)
    setWindowTitle(QStringLiteral("记录窗口") + QStringLiteral(" - ") + ToQString(m_pTable->GetName()));
  // Repeats the exchange because m_nRecord may have been corrected since the base call filled the
  // box.
  UpdateData(FALSE);
  return TRUE;
}

int CRecordWndDlg::ShownNumber() const {
  return m_pTable != nullptr ? m_pTable->UserRecordNumber(m_nRecord - 1) + 1 : m_nRecord;
}

int CRecordWndDlg::RecordOfShown(int shown) const {
  return m_pTable != nullptr ? m_pTable->RowOfUserRecordNumber(shown - 1) + 1 : shown;
}

void CRecordWndDlg::DoDataExchange(CDataExchange* dx) {
  int shown = ShownNumber();
  DDX_Text(dx, kNumber, shown);
  // Saving changes m_nRecord without moving the grid or settling the record left, so code that
  // moves must not read the box through UpdateData(TRUE).
  if (dx->m_bSaveAndValidate) m_nRecord = RecordOfShown(shown);
}

// Does not check the range or settle the record being left; callers do both first. The owner gets
// the row counted from 0.
void CRecordWndDlg::MoveTo(int number) {
  m_nRecord = number;
  m_pGrid->SetRecord(m_nRecord - 1);
  UpdateData(FALSE);
  if (m_pOwnerGrid) m_pOwnerGrid->PostGridMessage(WM_GRID_GOTORECORD, static_cast<WPARAM>(m_nRecord - 1), 0);
}

bool CRecordWndDlg::LeaveRecord() {
  return m_pTable == nullptr ||
         m_pTable->LeaveAddedRow(m_nRecord - 1, this, true) != COTableDef::AddedRowLeaving::kRefused;
}

// Callers compute `number` before the leaving, which may withdraw a row. With 10 records, going
// from an untouched new record 5 to 7 withdraws 5; the count drops to 9 and the wanted record is
// now 6. Going back from 5 to 3 needs no correction. A target equal to the current record skips
// the leaving but still refreshes the window and the owner.
void CRecordWndDlg::MoveLeaving(int number) {
  if (number != m_nRecord) {
    const int rows = RowCount();
    if (!LeaveRecord()) return;
    // The record he left as it came went: the records after it moved up.
    if (RowCount() != rows && number > m_nRecord) --number;
  }
  MoveTo(number);
}

// The moves walk the rows the user sees (COTableDef's visible-row walk): every row, or,
// under the row-rights formula, the rows it leaves him.
void CRecordWndDlg::OnFirst() {
  // The walk gives rows from 0, hence the + 1; the lower bound turns a result of -1, which would
  // give record 0, into record 1. The other moves do the same.
  MoveLeaving(m_pTable != nullptr ? std::max(m_pTable->GetFirstVisibleRow() + 1, 1) : 1);
}

void CRecordWndDlg::OnPrevious() {
  MoveLeaving(m_pTable != nullptr ? std::max(m_pTable->GetPrevVisibleRow(m_nRecord - 1) + 1, 1)
                                  : std::max(m_nRecord - 1, 1));
}

void CRecordWndDlg::OnNext() {
  MoveLeaving(m_pTable != nullptr ? std::max(m_pTable->GetNextVisibleRow(m_nRecord - 1) + 1, 1)
                                  : m_nRecord + 1);
}

void CRecordWndDlg::OnLast() {
  MoveLeaving(m_pTable != nullptr ? std::max(m_pTable->GetLastVisibleRow() + 1, 1) : 1);
}

void CRecordWndDlg::OnSpin(int delta) {
  bool ok = false;
  // Reads the text directly so that m_nRecord still names the record shown when MoveLeaving
  // settles it. Showing 5 with 9 typed, the up arrow goes to 8. An empty box counts from the shown
  // number instead.
  const int typed = GetDlgItem<QLineEdit>(kNumber)->text().toInt(&ok);
  const int number = (ok ? typed : ShownNumber()) + delta;
  const int rows = m_pTable != nullptr ? m_pTable->UserRowCount() : 0;
  // The bound is the user's own row count, so with 10 such rows the down arrow at 10 asks for 11
  // and nothing moves. Without a table the count is 0 and no number passes.
  if (number >= 1 && number <= rows) MoveLeaving(RecordOfShown(number));
}

void CRecordWndDlg::OnCancel() {
  // `this` is the same owner that AddRowFor was given, which ties the new rows to this window.
  if (m_pTable != nullptr && !LetGoOfBarredNewRows(m_pTable->GetDatabase(), this)) return;
  CDialog::OnCancel();
}

void CRecordWndDlg::OnNewRecord() {
  if (m_pTable == nullptr) return;
  if (m_pTable->GetDatabase() != nullptr && !m_pTable->CanModify(CString())) {
    ShowMessage(IDS_NO_INSERT_RIGHT);
    return;
  }
  // Comes before the adding: leaving may withdraw an untouched new record, and a row index
  // obtained earlier could then be off by one.
  if (!LeaveRecord()) return;
  // Marked as his: the row-rights formula does not take it from him while he fills it in.
  const int row = m_pTable->AddRowFor(this, -1);
  // The old record is already settled, so MoveTo is enough. A negative row means none was added,
  // and the last record is shown, or 1 in an empty table.
  MoveTo(row >= 0 ? row + 1 : std::max(RowCount(), 1));
}

void CRecordWndDlg::OnDeleteRecord() {
  if (m_pTable == nullptr) return;
  if (m_pTable->GetDatabase() != nullptr && !m_pTable->CanDeleteRows(CString())) {
    ShowMessage(IDS_NO_DELETE_RIGHT);
    return;
  }
  if (!AskYesNo(IDS_CONFIRM_DELETE)) return;
  m_pTable->DeleteRow(m_nRecord - 1, TRUE);
  // The same number now names the record that followed. Deleting 4 of 10 shows the former 5 as 4;
  // deleting 10 of 10 gives min(10, 9) = 9; deleting the only one gives 0, raised to 1.
  MoveTo(std::max(std::min(m_nRecord, RowCount()), 1));
}

LRESULT CRecordWndDlg::OnGridNotify(CGridCtrl*, NMHDR*) { return 0; }

void CRecordWndDlg::OnGridMessage(CGridCtrl*, UINT message, WPARAM wParam, LPARAM lParam) {
  // Other messages stop here. The owner is a QPointer, so it tests null once that grid has been
  // destroyed.
  if (message == WM_GRID_CELLCHANGED && m_pOwnerGrid) m_pOwnerGrid->PostGridMessage(message, wParam, lParam);
}
