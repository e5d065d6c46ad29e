/*
 * Lists a database's triggers and changes them in place through CTriggerPropDlg. Row numbers
 * double as trigger indexes, so the list must stay in the database's order. Each handler therefore
 * changes the database first and touches the row only if that call succeeds. The caller sets
 * m_pDatabase before the dialog opens; with none, the list stays empty and the handlers do
 * nothing.
 */
#include "tabletools/trigger_list_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/database.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"
#include "tabletools/ops/trigger_results.h"
#include "tabletools/tabletools_strings.h"
#include "tabletools/trigger_prop_dlg.h"

CTriggerListDlg::CTriggerListDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("设置触发"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  layout->addWidget(MakeLabel(QStringLiteral("触发列表:")));
  m_list = AddControl(layout, kList, MakeQtChild<QTreeWidget>());
  m_list->setRootIsDecorated(false);
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  QStringList headers;
  for (const CString& header : ListItemsOf(LoadResString(IDS_TRIGGER_COLUMNS))) headers << ToQString(header);
  m_list->setHeaderLabels(headers);
  // One width for each of the ten texts that RowTexts builds; a new column needs a change in both
  // places and in the header string.
  const int widths[] = {90, 36, 90, 90, 60, 60, 90, 60, 90, 90};
  for (int i = 0; i < 10; ++i) m_list->setColumnWidth(i, widths[i]);
  auto* row = MakeQtChild<QHBoxLayout>();
  layout->addLayout(row);
  connect(AddControl(row, kAdd, MakeQtChild<QPushButton>(QStringLiteral("增加"))), &QPushButton::clicked, this,
          [this] { OnAdd(); });
  connect(AddControl(row, kDelete, MakeQtChild<QPushButton>(QStringLiteral("删除"))), &QPushButton::clicked, this,
          [this] { OnDelete(); });
  connect(AddControl(row, kEdit, MakeQtChild<QPushButton>(QStringLiteral("编辑"))), &QPushButton::clicked, this,
          [this] { OnEdit(); });
  row->addStretch();
  row->addWidget(CreateOkCancelButtons());
  // OnEdit works on the current item, so the button and the double click share it without passing
  // a row.
  connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });
  resize(760, 320);
}

QStringList CTriggerListDlg::RowTexts(const COTrigger& t) {
  const UINT kinds[] = {IDS_TRIGGER_KIND_ADD, IDS_TRIGGER_KIND_CHANGE, IDS_TRIGGER_KIND_DELETE};
  // A kind outside 0 to 2 leaves the cell empty instead of indexing past kinds; kind 1, for
  // example, reads the change text.
  CString kind = t.m_kind >= 0 && t.m_kind <= 2 ? LoadResString(kinds[t.m_kind]) : CString();
  CString result;
  GetTriggerResultText(t.m_passiveFieldType, t.m_kind, t.m_passiveResult, &result);
  // Only the first alarm is shown, and only when both its condition and its text exist.
  bool alarms = !t.m_alarmConditions.empty() && !t.m_alarmTexts.empty();
  QStringList texts;
  for (const CString& text :
       {t.m_name, kind, t.m_activeTable, t.m_passiveTable, t.m_activeField, t.m_passiveField, result,
        LoadResString(t.m_autoAdd == 1 ? IDS_YES_TEXT : IDS_NO_TEXT), alarms ? t.m_alarmConditions[0] : CString(),
        alarms ? t.m_alarmTexts[0] : CString()}) {
    texts << ToQString(text);
  }
  return texts;
}

BOOL CTriggerListDlg::OnInitDialog() {
  m_list->clear();
  if (m_pDatabase != nullptr) {
    // The loop ends at the first index for which GetTrigger returns null.
    for (int i = 0; COTrigger* trigger = m_pDatabase->GetTrigger(i); ++i) {
      MakeQtChild<QTreeWidgetItem>(m_list, RowTexts(*trigger));
    }
  }
  return CDialog::OnInitDialog();
}

void CTriggerListDlg::OnAdd() {
  if (m_pDatabase == nullptr) return;
  CTriggerPropDlg dlg(this);
  dlg.m_pDatabase = m_pDatabase;
  if (dlg.DoModal() != IDOK) return;
  // The dialog's trigger ends with dlg, so the database is handed an object of its own.
  auto trigger = std::make_unique<COTrigger>(&dlg.m_trigger);
  // The texts are built before the move, which leaves the trigger pointer null.
  const QStringList texts = RowTexts(*trigger);
  if (m_pDatabase->AddTrigger(std::move(trigger))) MakeQtChild<QTreeWidgetItem>(m_list, texts);
}

void CTriggerListDlg::OnEdit() {
  int row = m_list->indexOfTopLevelItem(m_list->currentItem());
  COTrigger* trigger = m_pDatabase != nullptr ? m_pDatabase->GetTrigger(row) : nullptr;
  if (trigger == nullptr) return;
  CTriggerPropDlg dlg(this);
  dlg.m_pDatabase = m_pDatabase;
  // The dialog edits its own COTrigger; the database gets the result through ReplaceTrigger after
  // OK.
  dlg.m_trigger = COTrigger(trigger);
  if (dlg.DoModal() != IDOK) return;
  if (!m_pDatabase->ReplaceTrigger(row, dlg.m_trigger)) return;
  // Read again from the database, so the row shows what was stored.
  QStringList texts = RowTexts(*m_pDatabase->GetTrigger(row));
  for (int i = 0; i < texts.size(); ++i) m_list->topLevelItem(row)->setText(i, texts[i]);
}

void CTriggerListDlg::OnDelete() {
  int row = m_list->indexOfTopLevelItem(m_list->currentItem());
  if (m_pDatabase == nullptr || row < 0) return;
  if (!AskYesNo(IDS_CONFIRM_DELETE)) return;
  if (m_pDatabase->DeleteTrigger(row)) {
    // takeTopLevelItem detaches the item and hands over its ownership; the unique_ptr then deletes
    // it.
    std::unique_ptr<QTreeWidgetItem> gone(m_list->takeTopLevelItem(row));
  }
}
