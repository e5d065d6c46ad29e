/*
 * Builds the designer's small dialogs in code and moves their values between controls and public
 * members. A caller sets the members, runs the dialog and reads them back after OK. The two number
 * dialogs share LayOutNumberForm, which pairs each edit with a CSpinButtons; the arrows only keep
 * their own steps in range, while typed values are checked in DoDataExchange. Captions and labels
 * come from one text table, loaded on first use.
 */
#include "reports/ui/report_dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/dialog_text.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "reports/ui/report_ui_ids.h"

// Q_INIT_RESOURCE must be used outside any namespace, so this function cannot move into the
// unnamed one below. Resources linked in from a static library may not register themselves without
// it.
void InitReportUiResources() {
  static bool done = false;
  if (done) return;
  done = true;
  Q_INIT_RESOURCE(reports_ui);
}

namespace {

// Built at the first request for a text; the table is given the initialiser because its file lies
// in resources that may not be registered yet.
const CDialogTextTable& Texts() {
  static const CDialogTextTable texts(QStringLiteral(":/reports_ui/dialog_text.txt"), InitReportUiResources);
  return texts;
}

// One row of a number form: the ids of the edit and its arrows, and the arrows' range. The range
// does not limit typing, so the bounds in the dialog's DoDataExchange must be changed along with
// it.
struct NumberRow {
  UINT edit;
  UINT spin;
  int low;
  int high;
};

// A form of labelled edits with their arrows, one per row, then OK and Cancel.
void LayOutNumberForm(CDialog* dialog, UINT dialogId, std::initializer_list<NumberRow> rows) {
  dialog->setWindowTitle(ReportUiText(dialogId, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(dialog);
  auto* form = MakeQtChild<QFormLayout>();
  layout->addLayout(form);
  for (const NumberRow& row : rows) {
    auto* line = MakeQtChild<QHBoxLayout>();
    auto* edit = MakeQtChild<QLineEdit>(dialog);
    CDialog::SetControlId(edit, row.edit);
    line->addWidget(edit);
    line->addWidget(MakeQtChild<CSpinButtons>(edit, row.spin, row.low, row.high, dialog));
    // The label's key letter (Alt and the letter) goes to its edit.
    auto* label = MakeQtChild<QLabel>(ReportUiText(dialogId, row.edit));
    label->setBuddy(edit);
    form->addRow(label, line);
  }
  layout->addWidget(dialog->CreateOkCancelButtons());
}

}  // namespace

QString ReportUiText(UINT dialogId, const char* key) { return Texts().Get(dialogId, key); }
QString ReportUiText(UINT dialogId, UINT controlId) { return Texts().Get(dialogId, controlId); }

CString AskPictureFile(QWidget* parent) {
  FileDialogRequest request;
  request.open = true;
  request.filter = LoadResString(IDS_PICTURE_FILTER);
  request.fileMustExist = true;
  return AskFileName(request, parent);
}

// ---- arrows beside an edit ---------------------------------------------------------------

CSpinButtons::CSpinButtons(QLineEdit* buddy, UINT id, int low, int high, QWidget* parent)
    : QWidget(parent), m_buddy(buddy), m_low(low), m_high(high) {
  CDialog::SetControlId(this, id);
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (const auto& [arrow, delta] : {std::pair{Qt::UpArrow, 1}, std::pair{Qt::DownArrow, -1}}) {
    auto* button = MakeQtChild<QToolButton>(this);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFixedSize(16, 11);
    // `delta = delta` makes a plain copy, since C++17 does not let a lambda capture a structured
    // binding by name.
    connect(button, &QToolButton::clicked, this, [this, delta = delta] { Step(delta); });
    layout->addWidget(button);
  }
}

void CSpinButtons::SetRange(int low, int high) {
  m_low = low;
  m_high = high;
}

void CSpinButtons::Step(int delta) {
  bool ok = false;
  const long long value = m_buddy->text().trimmed().toLongLong(&ok);
  // The sum is made in long long, so a value at the end of int's range does not overflow. With the
  // range 6 to 1000, down from 6 stays 6 and up from 5000 gives 1000; text that is no number gives
  // 6 whichever arrow was pressed. The inner max keeps std::clamp valid when the high end lies
  // below the low one: 1 to 0 acts as 1 to 1.
  const long long next = ok ? std::clamp<long long>(value + delta, m_low, std::max(m_low, m_high)) : m_low;
  m_buddy->setText(QString::number(next));
}

// ---- the automatic report's field list ---------------------------------------------------

CAutoReportDlg::CAutoReportDlg(QWidget* parent) : CDialog(IDD_AUTO_REPORT, parent) {
  setWindowTitle(ReportUiText(IDD_AUTO_REPORT, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  layout->addWidget(MakeQtChild<QLabel>(ReportUiText(IDD_AUTO_REPORT, "label")));
  auto* list = MakeQtChild<QListWidget>(this);
  SetControlId(list, IDC_FIELD_LIST);
  layout->addWidget(list, 1);
  layout->addWidget(CreateOkCancelButtons());
  resize(260, 320);
}

// m_fieldNames carries the offered names in and the chosen ones out. The item text is read back as
// the name in OnOK, so nothing may be added to it for display.
BOOL CAutoReportDlg::OnInitDialog() {
  auto* list = GetDlgItem<QListWidget>(IDC_FIELD_LIST);
  list->clear();
  for (const CString& name : m_fieldNames) {
    auto* item = MakeQtChild<QListWidgetItem>(ToQString(name), list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  return CDialog::OnInitDialog();
}

// Only OK narrows m_fieldNames; after Cancel it still holds every offered name, so the caller must
// look at the dialog's result. With nothing checked the list comes back empty.
void CAutoReportDlg::OnOK() {
  auto* list = GetDlgItem<QListWidget>(IDC_FIELD_LIST);
  m_fieldNames.clear();
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->checkState() == Qt::Checked)
      m_fieldNames.push_back(FromQString(list->item(i)->text()));
  }
  EndDialog(IDOK);
}

// ---- a new table -------------------------------------------------------------------------

CCustomTableDlg::CCustomTableDlg(QWidget* parent) : CDialog(IDD_CUSTOM_TABLE, parent) {
  LayOutNumberForm(this, IDD_CUSTOM_TABLE,
                   {{IDC_COLUMNS, IDC_COLUMNS_SPIN, 1, 100},
                    {IDC_ROWS, IDC_ROWS_SPIN, 1, 9999},
                    {IDC_COLUMN_WIDTH, IDC_COLUMN_WIDTH_SPIN, 6, 1000},
                    {IDC_ROW_HEIGHT, IDC_ROW_HEIGHT_SPIN, 2, 500}});
}

// Each check directly follows the transfer of its own edit, because a failing check refers to the
// control exchanged last. The bounds repeat those of the arrows in the constructor.
void CCustomTableDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_COLUMNS, m_columns);
  DDV_MinMaxInt(dx, m_columns, 1, 100);
  DDX_Text(dx, IDC_ROWS, m_rows);
  DDV_MinMaxInt(dx, m_rows, 1, 9999);
  DDX_Text(dx, IDC_COLUMN_WIDTH, m_columnWidth);
  DDV_MinMaxInt(dx, m_columnWidth, 6, 1000);
  DDX_Text(dx, IDC_ROW_HEIGHT, m_rowHeight);
  DDV_MinMaxInt(dx, m_rowHeight, 2, 500);
}

// ---- splitting a cell --------------------------------------------------------------------

CSplitCellDlg::CSplitCellDlg(QWidget* parent) : CDialog(IDD_SPLIT_CELL, parent) {
  LayOutNumberForm(this, IDD_SPLIT_CELL,
                   {{IDC_COLUMNS, IDC_COLUMNS_SPIN, 1, 1}, {IDC_ROWS, IDC_ROWS_SPIN, 1, 1}});
}

BOOL CSplitCellDlg::OnInitDialog() {
  if (m_rowLimit == 1 && m_columnLimit == 1) {
    // IDOK is cast so that the braced list has a single element type.
    for (UINT id : {static_cast<UINT>(IDOK), IDC_COLUMNS, IDC_ROWS}) GetDlgItem(id)->setEnabled(false);
  } else {
    if (m_rowLimit == 1) {
      // A direction that cannot be split starts at 1 instead of the default 2, so pressing OK at
      // once splits the cell in the other direction only.
      m_rows = 1;
      m_rowLimit = 2;
    }
    if (m_columnLimit == 1) {
      m_columns = 1;
      m_columnLimit = 2;
    }
  }
  for (const auto& [spin, limit] :
       {std::pair{IDC_ROWS_SPIN, m_rowLimit}, std::pair{IDC_COLUMNS_SPIN, m_columnLimit}}) {
    // The arrows are found by their control id written as text.
    if (auto* arrows = findChild<CSpinButtons*>(QString::number(spin))) arrows->SetRange(1, limit);
  }
  // Comes last, so that the base starts from the adjusted members.
  return CDialog::OnInitDialog();
}

// Checks against the limit members, the same values the arrows were given, so typing and stepping
// obey one range.
void CSplitCellDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_COLUMNS, m_columns);
  DDV_MinMaxInt(dx, m_columns, 1, m_columnLimit);
  DDX_Text(dx, IDC_ROWS, m_rows);
  DDV_MinMaxInt(dx, m_rows, 1, m_rowLimit);
}
