/*
 * Edits a table's summary rows through m_rows, which has one slot for each kind. OnInitDialog
 * fills the slots and lists the readable columns; OnKindChanged loads the selected kind's slot
 * into the column ticks and the caption edit, and OnColumnChecked and OnCaptionKillFocus write
 * changes back to it. OnOK moves the ticked kinds' slots into the table. m_filling is raised while
 * code sets check marks, because itemChanged fires then too and would be taken for an edit by the
 * user.
 */
#include "tabletools/summary_mode_dlg.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "model/table_def.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"

namespace {
// Labels of the kinds in list order (rows -2 to -8: sum, average, minimum, maximum,
// count, first and last value).
constexpr UINT kKindLabels[] = {33858, 33859, 33861, 33860, 33862, 33863, 33864};
// List index 0 gives key -2 and index 6 gives -8; OnInitDialog applies the inverse to find a row's
// slot.
int KeyOfKind(int index) { return -(index + 2); }
}  // namespace

CSummaryModeDlg::CSummaryModeDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("设置汇总模式"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* lists = MakeQtChild<QHBoxLayout>();
  layout->addLayout(lists);
  auto* left = MakeQtChild<QVBoxLayout>();
  lists->addLayout(left);
  left->addWidget(MakeLabel(QStringLiteral("插入以下汇总行：")));
  m_kinds = AddControl(left, kKinds, MakeQtChild<QListWidget>());
  auto* right = MakeQtChild<QVBoxLayout>();
  lists->addLayout(right);
  right->addWidget(MakeLabel(QStringLiteral("对以下列进行汇总：")));
  m_columns = AddControl(right, kColumns, MakeQtChild<QListWidget>());
  auto* row = MakeQtChild<QHBoxLayout>();
  layout->addLayout(row);
  row->addWidget(MakeLabel(QStringLiteral("汇总行标题：")));
  auto* caption = AddControl(row, kCaption, MakeQtChild<QLineEdit>());
  connect(caption, &QLineEdit::editingFinished, this, [this] { OnCaptionKillFocus(); });
  layout->addWidget(CreateOkCancelButtons());
  connect(m_kinds, &QListWidget::currentRowChanged, this, [this] { OnKindChanged(); });
  connect(m_kinds, &QListWidget::itemChanged, this, [this] {
    if (!m_filling) OnKindChanged();
  });
  connect(m_columns, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (!m_filling) OnColumnChecked(m_columns->row(item));
  });
}

BOOL CSummaryModeDlg::OnInitDialog() {
  m_filling = true;
  m_kinds->clear();
  m_columns->clear();
  for (auto& row : m_rows) row.reset();
  for (int i = 0; i < kKindCount; ++i) {
    auto* item = MakeQtChild<QListWidgetItem>(ToQString(LoadResString(kKindLabels[i])), m_kinds);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  if (m_pTable != nullptr) {
    for (const auto& row : m_pTable->m_summaryRows) {
      // Key -2 gives index 0 and -8 gives 6; a key outside that range has no line in the list and
      // is passed over.
      int index = -row->m_rowKey - 2;
      if (index < 0 || index >= kKindCount) continue;
      m_rows[index] = std::make_unique<CCollectRow>(row.get());
      m_kinds->item(index)->setCheckState(Qt::Checked);
    }
    for (const auto& field : m_pTable->m_fields) {
      if (!m_pTable->CanUserReadField(field->GetName())) continue;
      auto* item = MakeQtChild<QListWidgetItem>(ToQString(field->GetName()), m_columns);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
  }
  m_filling = false;
  CDialog::OnInitDialog();
  m_kinds->setCurrentRow(0);
  // setCurrentRow signals only when the current row really changes, so this direct call makes sure
  // that the first kind's columns and caption are loaded in any case.
  OnKindChanged();
  return TRUE;
}

void CSummaryModeDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, kCaption, m_caption); }

CCollectRow* CSummaryModeDlg::SelectedRow() {
  int index = m_kinds->currentRow();
  if (index < 0 || index >= kKindCount) return nullptr;
  // A slot is made on first use with just its key, so that a kind the table did not have can take
  // columns and a caption. The array keeps ownership: the pointer returned holds only until the
  // slot is reset or moved away in OnOK.
  if (!m_rows[index]) {
    m_rows[index] = std::make_unique<CCollectRow>();
    m_rows[index]->m_rowKey = KeyOfKind(index);
  }
  return m_rows[index].get();
}

void CSummaryModeDlg::OnKindChanged() {
  int index = m_kinds->currentRow();
  if (index < 0) return;
  m_filling = true;
  for (int i = 0; i < m_columns->count(); ++i) m_columns->item(i)->setCheckState(Qt::Unchecked);
  // An unticked kind shows no ticked columns, but its slot keeps its statements, so ticking it
  // again brings them back.
  if (m_kinds->item(index)->checkState() == Qt::Checked) {
    CCollectRow* row = SelectedRow();
    for (int s = 0; CCollectStatement* statement = row->GetStatement(s); ++s) {
      // The field's own line, by exact name (金额 is not 金额合计).
      QString name = ToQString(statement->m_fieldName);
      for (int i = 0; i < m_columns->count(); ++i) {
        if (m_columns->item(i)->text() == name) m_columns->item(i)->setCheckState(Qt::Checked);
      }
    }
    // A row without a caption takes its kind's label, stored in the slot itself, so the label goes
    // into the table with the row on OK.
    if (row->m_caption.IsEmpty()) row->GetKindLabel(row->m_caption);
    m_caption = row->m_caption;
  }
  m_filling = false;
  UpdateData(FALSE);
}

void CSummaryModeDlg::OnColumnChecked(int index) {
  // This may create the slot, so columns can be ticked before their kind is; OnOK uses the slot
  // only if the kind is ticked by then.
  CCollectRow* row = SelectedRow();
  if (row == nullptr || index < 0 || index >= m_columns->count()) return;
  QListWidgetItem* item = m_columns->item(index);
  CString field = FromQString(item->text());
  if (item->checkState() == Qt::Checked) {
    row->SetStatistic(field);
  } else {
    row->RemoveStatement(field);
  }
}

void CSummaryModeDlg::OnCaptionKillFocus() {
  int index = m_kinds->currentRow();
  // Looks at the slot directly instead of calling SelectedRow, so that merely leaving the edit
  // does not create a row.
  if (index < 0 || !m_rows[index]) return;
  UpdateData(TRUE);
  m_rows[index]->m_caption = m_caption;
}

void CSummaryModeDlg::OnOK() {
  // Takes over a caption still being typed; it must run before the slots are moved out below.
  OnCaptionKillFocus();
  if (m_pTable != nullptr) {
    m_pTable->DeleteAllSummaryRows();
    for (int i = 0; i < kKindCount; ++i) {
      // The move hands the row to the table and leaves the slot null; the loop below then frees
      // the rows of unticked kinds.
      if (m_kinds->item(i)->checkState() == Qt::Checked && m_rows[i]) m_pTable->AddSummaryRow(std::move(m_rows[i]));
    }
  }
  for (auto& row : m_rows) row.reset();
  EndDialog(IDOK);
}

void CSummaryModeDlg::OnCancel() {
  for (auto& row : m_rows) row.reset();
  EndDialog(IDCANCEL);
}
