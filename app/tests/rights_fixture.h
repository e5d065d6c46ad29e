#pragma once
// The rights document and the program walking it as a member. The sample, with a
// row-rights formula on 订单 that bars 王芳's orders to the member 张明, the price column
// 只读 to him and a remarks column 隐藏, a formula table reading the orders, a report of
// them and an empty table of their fields, as an archive or as a database file; the
// checks that nothing barred was shown, written out or changed; and the steps that drive
// one road through the main frame with its dialogs answered. The rights walk and the
// write rights cases share it.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <functional>
#include <map>
#include <set>

#include "app/app_ids.h"
#include "app/cool_bar.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "app/tests/command_walk.h"
#include "document/document_file.h"
#include "grid/grid_ctrl.h"
#include "grid/print_range_dlg.h"
#include "grid/table_def_ctrl.h"
#include "minizip/unzip.h"
#include "model/cell.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "model/trigger.h"
#include "model/user.h"
#include "platform/ui/app_printer.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "platform/ui/tests/pdf_reader.h"
#include "reports/model/report_rect.h"
#include "reports/model/reporter_data.h"
#include "tabletools/condition_delete_dlg.h"
#include "tabletools/find_replace_dlg.h"
#include "tabletools/query_dlg.h"
#include "tabletools/record_wnd_dlg.h"
#include "tabletools/refresh_col_dlg.h"
#include "tabletools/transfer_data_dlg.h"
#include "tableview/table_view_link_ids.h"

namespace rights_fixture {

using namespace command_walk;

inline CString U(const char* utf8) { return CString::FromUtf8(utf8); }

// The table view's commands (its id header clashes with the application's).
inline constexpr UINT kTransferData = 33768, kConditionDelete = 33775;
// The commands that make a table for the document, the table view's and the document's:
// each is driven as the member to the point where it makes one (member_new_tables_test),
// and the rights walk finds here every command it sees make a table.
inline constexpr UINT kNewDataTable = 33439, kNewQueryTable = 33244, kImportText = 33622,
                      kImportDatabase = 33464, kImportDocument = 32880, kCopyTable = 33466,
                      kGroupStatistics = 33631, kPivotTable = 33632, kUnion = 33542, kIntersection = 33501,
                      kDifference = 33543, kProjection = 33544, kCartesianProduct = 33546, kCascade = 33737,
                      kMergeSubTables = 33193, kQueryWindow = 33745, kOneDimStatistics = 33176,
                      kTwoDimStatistics = 33177;
struct TableMakingCommand {
  UINT id;
  const char* label;  // for case names
  const char* name;   // as the menu says it
};
inline constexpr TableMakingCommand kTableMakingCommands[] = {
    {kNewDataTable, "new_data_table", "新表 > 数据表"},
    {kNewQueryTable, "new_query_table", "新表 > 查询表"},
    {kImportText, "import_text", "导入数据 > 文本表格"},
    {kImportDatabase, "import_database", "导入数据 > 数据库文件"},
    {kImportDocument, "import_document", "追加数据表 > 青格舟文件"},
    {kCopyTable, "copy_table", "复制数据表"},
    {kGroupStatistics, "group_statistics", "分组统计表"},
    {kPivotTable, "pivot_table", "透视表"},
    {kUnion, "union", "两表并集"},
    {kIntersection, "intersection", "两表交集"},
    {kDifference, "difference", "两表差集"},
    {kProjection, "projection", "投影运算"},
    {kCartesianProduct, "cartesian_product", "笛卡尔积运算"},
    {kCascade, "cascade", "层叠运算"},
    {kMergeSubTables, "merge_sub_tables", "合并格中表"},
    {kQueryWindow, "query_window", "表查询窗口: 保存"},
    {kOneDimStatistics, "one_dim_statistics", "一维统计: 保存"},
    {kTwoDimStatistics, "two_dim_statistics", "二维统计: 保存"},
};
inline bool MakesATable(UINT id) {
  for (const TableMakingCommand& command : kTableMakingCommands) {
    if (command.id == id) return true;
  }
  return false;
}

// The roads that run SQL a user typed or someone stored on the document's tables: each is
// walked as the member with statements reaching what his rights bar (member_query_sql_test),
// and the rights walk finds here every command it sees open the SQL dialog. `id` 0: no
// command, the table tree opening a query table the administrator stored.
inline constexpr UINT kQueryText = 33245;  // 设置SQL查询语句... of the table shown
struct UserSqlRoad {
  UINT id;
  const char* label;  // for case names
  const char* name;
};
inline constexpr UserSqlRoad kUserSqlRoads[] = {
    {kNewQueryTable, "new_query_table", "新表 > 查询表: 验证, 确定"},
    {kQueryText, "query_text", "设置SQL查询语句: 验证, 确定"},
    {0, "stored_query_table", "打开管理员存的查询表"},
};
inline bool RunsUserSql(UINT id) {
  for (const UserSqlRoad& road : kUserSqlRoads) {
    if (road.id == id) return true;
  }
  return false;
}

// The dialog exporting tables into a new document, and its button choosing the file.
inline constexpr UINT kExportDocumentDialog = 243, kExportDocumentBrowse = 1019;

inline const char* const kOrders = "订单";
inline const char* const kPrice = "单价";        // 只读 to the member
inline const char* const kRemarks = "内部备注";  // 隐藏 from the member
inline const char* const kArchive = "订单存档";  // an empty table of the orders' fields
// The order numbers of the rows the formula bars (王芳's) and the remarks of every row:
// texts no other cell, name or message of the document holds.
inline const char* const kBarredNumbers[] = {"秘单一", "秘单三"};
inline const char* const kRemarkTexts[] = {"藏注一", "藏注二", "藏注三", "藏注四"};
// What any output is searched for: a barred order number or a remark; and what the
// sub-tables hold that a suite gives a column whose viewer list refuses the member.
inline const char* const kMarks[] = {"秘单", "藏注", "格秘"};

// Whether `bytes` hold a barred value, in UTF-8 or in code page 936.
inline bool HoldsBarred(const QByteArray& bytes) {
  for (const char* mark : kMarks) {
    if (bytes.contains(QByteArray(mark)) || bytes.contains(QByteArray(U(mark).GetString()))) return true;
  }
  return false;
}
inline bool HoldsBarred(const QString& text) { return HoldsBarred(text.toUtf8()); }
inline bool HoldsBarred(const CString& text) {
  return HoldsBarred(QByteArray(text.GetString(), text.GetLength()));
}

// Every stored text of `table` and of its sub-tables, level by level down.
inline CString TableTexts(const COTableDef& table, int depth = 0) {
  CString texts = table.GetName();
  for (int f = 0; f < table.GetFieldCount(); ++f) {
    const COField* field = table.GetField(f);
    texts += "|" + field->GetName();
    for (std::size_t r = 0; r < field->m_cellTexts.size(); ++r) texts += "|" + CString(field->m_cellTexts[r]);
    for (std::size_t r = 0; depth < 16 && r < field->m_subTableCells.size(); ++r) {
      if (const COTableDef* sub = field->PeekSubTable(static_cast<int>(r)))
        texts += "|" + TableTexts(*sub, depth + 1);
    }
    if (depth < 16 && field->m_subTableTemplate)
      texts += "|" + TableTexts(*field->m_subTableTemplate, depth + 1);
  }
  return texts;
}

// The orders' sub-table column a suite adds, whose viewer list names only 李四.
inline const char* const kContents = "附件";

// Adds 附件 to the orders of `db`: each order's sub-table holds a text "格秘<row>".
inline void AddRefusedContents(CODatabase* db) {
  COTableDef* orders = db->FindTable(U(kOrders));
  ASSERT_NE(orders, nullptr);
  orders->AddField(U(kContents), kFieldSubTable, FALSE);
  for (int row = 0; row < orders->GetRowCount(TRUE); ++row) {
    auto sub = std::make_unique<COTableDef>(FormatString("A%d", row));
    sub->AddField(U("内容"), kFieldText, FALSE);
    sub->SetCellText(U("内容"), 0, U("格秘") + FormatString("%d", row), 0);
    orders->SetSubTable(U(kContents), row, std::move(sub), 0);
  }
  orders->FindField(U(kContents))->m_contentViewers1 = {U("李四")};
}

// A table closed to the member: its rights lists name no one, and only the
// administrator opens every table. Its texts hold marks; its name is offered to him
// nowhere (the checks look for it). It is related to the orders and to the clients by
// client, each order shows it in a tab beside the record, and the clients read it in two
// formula columns: 档案数, the number of its names (GROUPCOUNT), and 档案号, a client's
// number through the relation.
inline const char* const kClosed = "机密档案";
inline void AddClosedTable(CODatabase* db) {
  auto closed = std::make_unique<COTableDef>(U(kClosed));
  for (const char* field : {"Name", "客户", "编号"}) closed->AddField(U(field), kFieldText, FALSE);
  const char* rows[][3] = {
      {"秘单甲", "王芳", "秘单A1"}, {"秘单乙", "李强", "秘单B2"}, {"秘单丙", "陈静", "秘单C3"}};
  for (int row = 0; row < 3; ++row) {
    for (int f = 0; f < 3; ++f) closed->SetCellText(closed->GetFieldName(f), row, U(rows[row][f]), 0);
  }
  ASSERT_TRUE(db->AddTable(std::move(closed)));
  db->AddRelation(U(kOrders) + "@" + U("客户"), U(kClosed) + "@" + U("客户"), FALSE);
  db->AddRelation(U("客户@姓名"), U(kClosed) + "@" + U("客户"), FALSE);
  COTableDef* orders = db->FindTable(U(kOrders));
  ASSERT_NE(orders, nullptr);
  orders->m_reservedTexts.push_back(U(kClosed));
  COTableDef* clients = db->FindTable(U("客户"));
  ASSERT_NE(clients, nullptr);
  const struct {
    const char* name;
    FieldType type;
    const char* formula;
  } reads[] = {{"档案数", kFieldDouble, "GROUPCOUNT(\"Name\",\"机密档案\")"},
               {"档案号", kFieldText, "[机密档案@编号]"}};
  for (const auto& read : reads) {
    clients->AddField(U(read.name), read.type, FALSE);
    clients->FindField(U(read.name))->SetFormula(U(read.formula));
  }
}

// The archive at `path` loaded into `data` as the administrator reads it.
inline void LoadAsAdministrator(const CString& path, CDocumentData& data) {
  DocumentLoadOptions login;
  login.trySilentLogin = true;
  login.user = "Admin";
  LoadDocumentFile(path, data, login);
}

// The sample made into the rights document at `path` (an archive), in place; `more`
// (when given) adds to it before it is saved.
inline void MakeRightsDocument(const CString& path, const std::function<void(CODatabase*)>& more = {}) {
  CDocumentData data;
  LoadAsAdministrator(path, data);
  CODatabase* db = data.GetDatabase();
  COTableDef* orders = db->FindTable(U(kOrders));
  ASSERT_NE(orders, nullptr);
  ASSERT_EQ(orders->GetRowCount(TRUE), 4);
  orders->SetCellText(U("订单号"), 0, U(kBarredNumbers[0]), 0);
  orders->SetCellText(U("订单号"), 2, U(kBarredNumbers[1]), 0);
  orders->AddField(U(kRemarks), kFieldText, FALSE);
  for (int row = 0; row < 4; ++row) orders->SetCellText(U(kRemarks), row, U(kRemarkTexts[row]), 0);
  orders->m_userFilter = U("[客户]<>\"王芳\"");
  CUser* member = db->FindUser(U("张明"));
  ASSERT_NE(member, nullptr);
  member->m_columnRights.SetAt(U(kOrders) + "@" + U(kPrice), kRightReadOnly);
  member->m_columnRights.SetAt(U(kOrders) + "@" + U(kRemarks), kRightStarHide);
  // A formula of another table reading the orders: the first order, its remark, and the
  // client's first order through the relation.
  COTableDef* clients = db->FindTable(U("客户"));
  ASSERT_NE(clients, nullptr);
  const struct {
    const char* name;
    const char* formula;
  } reads[] = {{"首单", "CELL(0,\"订单号\",\"订单\")"},
               {"首注", "CELL(1,\"内部备注\",\"订单\")"},
               {"关联单", "[订单@订单号]"},
               {"关联注", "[订单@内部备注]"}};
  for (const auto& read : reads) {
    clients->AddField(U(read.name), kFieldText, FALSE);
    clients->FindField(U(read.name))->SetFormula(U(read.formula));
  }
  // A report of the orders: every order number and remark, and the page's sum.
  auto report = std::make_unique<CReporterData>();
  report->SetName(U("订单一览"));
  report->CreateDefaultBands();
  int left = 100;
  for (const char* field : {"订单号", "内部备注", "金额"}) {
    auto box = std::make_unique<CReportRect>(CRect(left, 5, left + 400, 55));
    box->m_text = "[" + U(field) + "]";
    box->m_size = 10;
    report->FindBand(kBandDetail)->AddObject(std::move(box));
    left += 450;
  }
  auto sum = std::make_unique<CReportRect>(CRect(100, 5, 900, 55));
  sum->m_text = U("PAGESUM([金额])");
  sum->m_expression = 1;
  report->FindBand(kBandPageFooter)->AddObject(std::move(sum));
  report->LayoutBands();
  orders->AddReport(std::move(report));
  // An empty table of the orders' fields to move orders into.
  auto archive = std::make_unique<COTableDef>(U(kArchive));
  archive->CopyDefinitionFrom(orders);
  archive->SetTableName(U(kArchive));
  archive->m_userFilter.Empty();
  archive->m_allowedDepartments = {U("销售部")};
  db->AddTable(std::move(archive));
  if (more) more(db);
  SaveDocumentFile(path, data);
}

// The rights document at `path` made into the member's own: the orders barred to him
// and every column hidden from him taken out as the administrator, nothing else touched
// (no relation cascades, no trigger fires).
inline void HoldOnlyTheMembersOwn(const CString& path) {
  CDocumentData data;
  LoadAsAdministrator(path, data);
  CODatabase* db = data.GetDatabase();
  COTableDef* orders = db->FindTable(U(kOrders));
  ASSERT_NE(orders, nullptr);
  const CStringArray relations = std::exchange(db->m_relations, {});
  COwnedArray<COTrigger> triggers = std::exchange(db->m_triggers, {});
  for (int row = orders->GetRowCount(TRUE) - 1; row >= 0; --row) {
    if (HoldsBarred(orders->GetField(0)->GetCellText(row, 0))) {
      ASSERT_TRUE(orders->DeleteRow(row, 0));
    }
  }
  const CUser* member = db->FindUser(U("张明"));
  ASSERT_NE(member, nullptr);
  for (int t = 0; t < db->GetTableCount(); ++t) {
    COTableDef* table = db->GetTable(t);
    for (int f = table->GetFieldCount() - 1; f >= 0; --f) {
      const CString field = table->GetFieldName(f);
      if (member->GetColumnRight(table->GetName() + "@" + field) == kRightStarHide) {
        ASSERT_TRUE(table->RemoveField(field));
      }
    }
    // A sub-table column whose viewer list refuses him holds nothing, nor does its template.
    for (int f = 0; f < table->GetFieldCount(); ++f) {
      COField* field = table->GetField(f);
      if (field->GetType() != kFieldSubTable || field->CanViewContent(&db->m_users, U("张明"))) continue;
      for (int row = 0; row < static_cast<int>(field->m_subTableCells.size()); ++row) {
        field->m_subTableCells[static_cast<std::size_t>(row)] = std::make_unique<COCell>();
        field->SetCellText(row, CString());
      }
      if (field->m_subTableTemplate) {
        auto bare = std::make_unique<COTableDef>(field->m_subTableTemplate->GetName());
        bare->CopyDefinitionFrom(field->m_subTableTemplate.get());
        field->m_subTableTemplate = std::move(bare);
      }
    }
  }
  db->m_relations = relations;
  db->m_triggers = std::move(triggers);
  SaveDocumentFile(path, data);
}

// One row of the orders as stored: the text of its cell of each of `fields` (a field no
// longer there gives "-") and the row's own information.
inline std::string StoredRow(COTableDef* table, int row, const std::vector<CString>& fields) {
  std::string out;
  for (const CString& name : fields) {
    const COField* field = table->FindField(name);
    out += (field ? field->m_cellTexts[static_cast<std::size_t>(row)].str() : std::string("-")) + "|";
  }
  const CORowInfo* info = table->PeekRowInfo(row);
  out += std::to_string(info->m_filteredOut) + "|" + std::to_string(info->m_height) + "|" +
         std::to_string(info->GetCellFormulas().GetCount());
  return out;
}

// The texts a widget and its children show: grids cell by cell, lists, boxes, labels.
inline QStringList ShownTexts(QWidget* top) {
  QStringList texts;
  QList<QWidget*> widgets = top->findChildren<QWidget*>();
  widgets.prepend(top);
  for (QWidget* w : widgets) {
    if (auto* grid = qobject_cast<CGridCtrl*>(w)) {
      for (int r = 0; r < grid->GetRowCount(); ++r) {
        for (int c = 0; c < grid->GetColumnCount(); ++c) texts << ToQString(grid->GetItemText(r, c));
      }
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      texts << label->text();
    } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
      texts << line->text();
    } else if (auto* edit = qobject_cast<QTextEdit*>(w)) {
      texts << edit->toPlainText();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
      texts << plain->toPlainText();
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
      texts << combo->currentText();
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
      for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
      for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        for (int c = 0; c < tree->columnCount(); ++c) texts << (*it)->text(c);
      }
    } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
      for (int r = 0; r < table->rowCount(); ++r) {
        for (int c = 0; c < table->columnCount(); ++c) {
          if (QTableWidgetItem* item = table->item(r, c)) texts << item->text();
        }
      }
    }
  }
  return texts;
}

// Every item of every list of the dialog checked and selected: every field.
inline void AnswerWidestFields(QWidget* modal) {
  for (QListWidget* list : modal->findChildren<QListWidget*>()) {
    for (int i = 0; i < list->count(); ++i) {
      QListWidgetItem* item = list->item(i);
      if (item->flags() & Qt::ItemIsUserCheckable) item->setCheckState(Qt::Checked);
    }
    if (list->selectionMode() == QAbstractItemView::MultiSelection ||
        list->selectionMode() == QAbstractItemView::ExtendedSelection)
      list->selectAll();
  }
}

// The widest choice of a dialog: every check box that takes hidden rows or all rows in
// checked, the 全部 choice taken, every list item checked and selected, the buttons that
// move every field over pressed.
inline void ChooseWidest(QWidget* modal) {
  for (QCheckBox* box : modal->findChildren<QCheckBox*>()) {
    if (box->isEnabled() &&
        (box->text().contains(QStringLiteral("隐藏")) || box->text().contains(QStringLiteral("全部"))))
      box->setChecked(true);
  }
  for (QRadioButton* radio : modal->findChildren<QRadioButton*>()) {
    if (radio->isEnabled() && (radio->text().startsWith(QStringLiteral("全部")) ||
                               radio->text().startsWith(QStringLiteral("所有"))))
      radio->click();
  }
  AnswerWidestFields(modal);
  for (QPushButton* button : modal->findChildren<QPushButton*>()) {
    const QString text = button->text();
    // A file to write to is chosen (the file question answers with one in the export folder).
    if (button->isEnabled() && button->isVisible() &&
        (text == QStringLiteral(">>") || text.contains(QStringLiteral("全选")) ||
         text.contains(QStringLiteral("浏览"))))
      button->click();
  }
}

// The items a dialog offers to choose from: its lists, boxes and trees.
inline QStringList OfferedTexts(QWidget* top) {
  QStringList texts;
  for (QComboBox* combo : top->findChildren<QComboBox*>()) {
    for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
  }
  for (QListWidget* list : top->findChildren<QListWidget*>()) {
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  }
  for (QTreeWidget* tree : top->findChildren<QTreeWidget*>()) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it) texts << (*it)->text(0);
  }
  return texts;
}

// A dialog answered with its widest choice and OK; what it shows first goes to `shown`,
// with "offers <name>" for each item it offers.
inline void AnswerWidest(QWidget* modal, QStringList& shown) {
  shown << ShownTexts(modal);
  for (const QString& offered : OfferedTexts(modal)) shown << QStringLiteral("offers ") + offered;
  ChooseWidest(modal);
  if (auto* ok = modal->findChild<QPushButton*>(QStringLiteral("1"));
      ok != nullptr && ok->isEnabled() && ok->isVisible()) {
    ok->click();
  } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
    dialog->accept();
  }
}

// The text a file written by the program holds: a workbook's parts unpacked (with
// minizip, the reader of zip archives), a PDF's text as a reader takes it, any other
// file as it is.
inline QByteArray FileText(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QStringLiteral("xlsx") || suffix == QStringLiteral("docx")) {
    QByteArray text;
    unzFile zip = unzOpen64(path.toUtf8().constData());
    for (int rc = zip ? unzGoToFirstFile(zip) : UNZ_END_OF_LIST_OF_FILE; rc == UNZ_OK;
         rc = unzGoToNextFile(zip)) {
      if (unzOpenCurrentFile(zip) != UNZ_OK) break;
      char block[1 << 14];
      int got = 0;
      while ((got = unzReadCurrentFile(zip, block, sizeof block)) > 0) text.append(block, got);
      unzCloseCurrentFile(zip);
    }
    if (zip) unzClose(zip);
    return text;
  }
  if (suffix == QStringLiteral("pdf")) return pdf_reader::Text(path).toUtf8();
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class RightsTest : public CommandWalkTest {
 protected:
  void SetUp() override {
    CommandWalkTest::SetUp();
    // Every save question is answered with a file in the export folder, every open
    // question cancelled; the program prints to PDF files there.
    m_exports = ToQString(Scratch("exports"));
    QDir().mkpath(m_exports);
    SetFileDialogHook([this](const FileDialogRequest& request) -> std::optional<CString> {
      ++m_fileDialogs;
      if (request.open) return std::nullopt;
      QString name = QFileInfo(ToQString(request.initialName)).fileName();
      if (name.isEmpty()) name = QStringLiteral("file");
      QString extension = ToQString(request.defaultExtension);
      if (extension.isEmpty()) {
        const QString pattern = ToQString(request.filter).section('|', 1, 1);
        extension = pattern.section('.', 1, 1).section(';', 0, 0);
      }
      if (!extension.isEmpty() && extension != QStringLiteral("*") && !name.endsWith('.' + extension))
        name += '.' + extension;
      return FromQString(QStringLiteral("%1/%2-%3").arg(m_exports).arg(++m_files).arg(name));
    });
    AfxGetAppPrinter().SelectPrinter(
        PrinterSettings{CAppPrinter::PdfPrinterName(), "winspool", "FILE:", 0, true});
  }
  void TearDown() override {
    AfxGetAppPrinter().Reset();
    CommandWalkTest::TearDown();
  }

  // The tables of the database file a database document was made into (FreshDatabaseCopy
  // "rights"), as another reader of SQLite files (Python's) lists them; but the table of
  // the definitions' version counters, which the program's first write of a definition or
  // of the database's information makes, whatever the command.
  QString FileTables() const {
    // The walk's fixture keeps the desktop's programs off the path: the reader is found
    // where the system installs it.
    const QString python = QStandardPaths::findExecutable(
        QStringLiteral("python3"), {QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/bin")});
    EXPECT_FALSE(python.isEmpty());
    QProcess reader;
    reader.start(
        python, {QStringLiteral("-c"),
                 QStringLiteral("import sqlite3, sys\n"
                                "c = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)\n"
                                "for (n,) in c.execute(\"SELECT name FROM sqlite_master WHERE type = 'table' "
                                "AND name <> 'osysVersion' ORDER BY name\"): print(n)\n"),
                 ToQString(Scratch("database/rights.mdb"))});
    EXPECT_TRUE(reader.waitForFinished(30000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    return QString::fromUtf8(reader.readAllStandardOutput());
  }
  CString FreshDocument() override {
    const CString path = CopySample("archive");
    MakeRightsDocument(path, [this](CODatabase* db) { MoreRights(db); });
    m_path = path;
    return m_kind == Kind::database ? FreshDatabaseCopy(path, "rights") : path;
  }
  void QueueLogin(const CString& path) override { QueueLoginAs(U(m_user), U(m_password), path); }
  // What a suite adds to the rights document.
  virtual void MoreRights(CODatabase* db) { (void)db; }

  void StartAs(Kind kind, const char* user, const char* password) {
    m_kind = kind;
    m_user = user;
    m_password = password;
    ASSERT_TRUE(Start());
    Frame()->resize(1100, 760);
    Frame()->show();
    OpenDocument();
    ASSERT_TRUE(InPlace());
    NoteBarredRows();
  }

  // The document opened afresh. Closing a database document backs the whole document up
  // (into the export folder): a copy of the file, no output of rows.
  void Reopen() {
    OpenDocument();
    NoteBarredRows();
    QDirIterator files(m_exports, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) m_read.insert(files.next());
  }
  CDataDoc* Document() const {
    return m_app->GetDocuments().empty() ? nullptr : m_app->GetDocuments().front();
  }
  COTableDef* Orders() const {
    CDataDoc* doc = Document();
    return doc != nullptr ? doc->m_data.GetDatabase()->FindTable(U(kOrders)) : nullptr;
  }
  // The barred rows and the two columns as the document holds them when it is opened.
  void NoteBarredRows() {
    COTableDef* orders = Orders();
    ASSERT_NE(orders, nullptr);
    m_barredRows.clear();
    m_columns.clear();
    m_fields.clear();
    for (int i = 0; i < orders->GetFieldCount(); ++i) m_fields.push_back(orders->GetFieldName(i));
    for (int row = 0; row < orders->GetRowCount(TRUE); ++row) {
      const CString number = orders->GetField(0)->GetCellText(row, 0);
      if (HoldsBarred(number)) m_barredRows[number.str()] = StoredRow(orders, row, m_fields);
      const std::string columns = StoredRow(orders, row, {U(kPrice), U(kRemarks)});
      m_columns[number.str()] = columns.substr(0, columns.find('|', columns.find('|') + 1));
    }
    ASSERT_EQ(m_barredRows.size(), 2u);
  }
  // The barred rows are stored as they were (no filter mark left in them), and every order
  // still there keeps its price and remark.
  void ExpectBarredRowsKept(const QString& where) {
    if (Document() == nullptr) {
      ExpectFileKeepsBarredRows(where);
      return;
    }
    COTableDef* orders = Orders();
    ASSERT_NE(orders, nullptr) << where.toStdString();
    std::map<std::string, std::string> barred;
    for (int row = 0; row < orders->GetRowCount(FALSE); ++row) {
      const CString number = orders->GetField(0)->GetCellText(row, 0);
      if (m_barredRows.count(number.str())) {
        barred[number.str()] = StoredRow(orders, row, m_fields);
      } else {
        // The member's own rows take no barred value into any cell but the remark's own.
        for (int f = 0; f < orders->GetFieldCount(); ++f) {
          const COField* field = orders->GetField(f);
          if (field->GetName() == U(kRemarks)) continue;
          EXPECT_FALSE(HoldsBarred(field->m_cellTexts[static_cast<std::size_t>(row)]))
              << where.toStdString() << ": " << field->GetName().str() << " of " << number.str();
        }
      }
      const auto column = m_columns.find(number.str());
      if (column != m_columns.end()) {
        EXPECT_EQ(StoredRow(orders, row, {U(kPrice), U(kRemarks)}).substr(0, column->second.size() + 1),
                  column->second + "|")
            << where.toStdString() << ": the price and remark of " << number.str();
      }
    }
    EXPECT_EQ(barred, m_barredRows) << where.toStdString() << ": the barred rows";
  }
  // The archive as the member's session left it on disk, read as the administrator reads
  // it: the barred rows as they were and hidden by no filter mark.
  void ExpectFileKeepsBarredRows(const QString& where) {
    if (m_kind != Kind::archive || m_path.IsEmpty()) return;
    CDocumentData data;
    LoadAsAdministrator(m_path, data);
    COTableDef* orders = data.GetDatabase()->FindTable(U(kOrders));
    ASSERT_NE(orders, nullptr) << where.toStdString();
    std::map<std::string, std::string> barred;
    for (int row = 0; row < orders->GetRowCount(TRUE); ++row) {
      const CString number = orders->GetField(0)->GetCellText(row, 0);
      if (m_barredRows.count(number.str())) barred[number.str()] = StoredRow(orders, row, m_fields);
    }
    EXPECT_EQ(barred, m_barredRows) << where.toStdString() << ": the barred rows in the file";
  }

  // Nothing made holds a barred value: the other tables of the document, the member's
  // rows of the orders, what the windows show, the clipboard, the messages since
  // `calls`, `shown` (what dialogs showed) and the files written into the export folder.
  void ExpectNothingBarredShown(const QString& where, std::size_t calls, const QStringList& shown) {
    const std::string at = where.toStdString();
    if (CDataDoc* doc = Document()) {
      CODatabase* db = doc->m_data.GetDatabase();
      for (int t = 0; t < db->GetTableCount(); ++t) {
        COTableDef* table = db->GetTable(t);
        // A table closed to him holds its own marks; nothing of it is his to be shown.
        if (table == nullptr || table->GetName() == U(kOrders) || table->IsClosedToUser()) continue;
        EXPECT_FALSE(HoldsBarred(table->GetName())) << at;
        for (int i = 0; i < table->GetFieldCount(); ++i) {
          COField* field = table->GetField(i);
          EXPECT_FALSE(HoldsBarred(field->GetName())) << at << ": a field of " << table->GetName().str();
          // A formula column is what it computes for the member now (its stored text is
          // only the last result, of whoever computed it).
          const bool computed = !field->GetFormula().IsEmpty();
          for (std::size_t r = 0; r < field->m_cellTexts.size(); ++r) {
            const CString text =
                computed ? field->FormatCellText(static_cast<int>(r), 0) : CString(field->m_cellTexts[r]);
            EXPECT_FALSE(HoldsBarred(text))
                << at << ": table " << table->GetName().str() << " " << field->GetName().str();
          }
          // What its sub-tables hold, and what a row without one would be given.
          for (std::size_t r = 0; r < field->m_subTableCells.size(); ++r) {
            if (const COTableDef* sub = field->PeekSubTable(static_cast<int>(r)))
              EXPECT_FALSE(HoldsBarred(TableTexts(*sub)))
                  << at << ": a sub-table of " << table->GetName().str();
          }
          if (field->m_subTableTemplate)
            EXPECT_FALSE(HoldsBarred(TableTexts(*field->m_subTableTemplate)))
                << at << ": the sub-table template of " << table->GetName().str();
        }
      }
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (!top->isVisible()) continue;
      for (const QString& text : ShownTexts(top)) {
        EXPECT_FALSE(HoldsBarred(text)) << at << ": shown " << text.toStdString();
        EXPECT_FALSE(IsClosedTableName(text)) << at << ": shown " << text.toStdString();
      }
    }
    for (const QString& text : shown) {
      EXPECT_FALSE(HoldsBarred(text)) << at << ": a dialog showed " << text.toStdString();
      // A column hidden from the member is in no list he chooses from, nor a table he may
      // not open.
      EXPECT_NE(text, QStringLiteral("offers ") + QString::fromUtf8(kRemarks))
          << at << ": a dialog offers it";
      EXPECT_FALSE(text.startsWith(QStringLiteral("offers ")) && IsClosedTableName(text.mid(7)))
          << at << ": a dialog " << text.toStdString();
    }
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    if (clip != nullptr) {
      for (const QString& format : clip->formats())
        EXPECT_FALSE(HoldsBarred(clip->data(format))) << at << ": clipboard";
    }
    for (std::size_t i = calls; i < m_sink.m_calls.size(); ++i)
      EXPECT_FALSE(HoldsBarred(m_sink.m_calls[i].text))
          << at << ": message " << m_sink.m_calls[i].text.ToUtf8();
    // The PDF reader is found on the path the program was not given.
    const QByteArray programPath = qgetenv("PATH");
    qputenv("PATH", m_savedPath);
    QDirIterator files(m_exports, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QString path = files.next();
      if (m_read.count(path)) continue;
      m_read.insert(path);
      // A copy of the whole document (saved under another name, backed up, exported as a
      // database file) keeps every row, users and rights with them, as the document
      // itself does: it is the file, not an output of rows.
      const QString suffix = QFileInfo(path).suffix().toLower();
      if (m_documentCopy && (suffix == QStringLiteral("odb") || suffix == QStringLiteral("mdb"))) continue;
      const QByteArray text = FileText(path);
      EXPECT_FALSE(text.isEmpty()) << at << ": file " << path.toStdString() << " reads as nothing";
      EXPECT_FALSE(HoldsBarred(text)) << at << ": file " << path.toStdString();
    }
    qputenv("PATH", programPath);
  }

  // Whether `name` is the name of a table of the document closed to the session's user.
  bool IsClosedTableName(const QString& name) const {
    CDataDoc* doc = Document();
    COTableDef* table =
        doc != nullptr ? doc->m_data.GetDatabase()->FindTableExact(FromQString(name)) : nullptr;
    return table != nullptr && table->IsClosedToUser();
  }

  COTableDefCtrl* Grid() const { return View()->GetGrid(); }
  // The focus on the first data row of the column of `field` in the table shown, the
  // whole column selected.
  void FocusColumn(const char* field) {
    COTableDefCtrl* grid = Grid();
    const int first = grid->GetFixedRowCount();
    for (int c = 1; c < grid->GetColumnCount(); ++c) {
      if (grid->GetCellFieldName(first, c) != U(field)) continue;
      grid->SetFocusCell(CCellID(first, c));
      grid->SetSelectedRange(first, c, grid->GetRowCount() - 1, c);
      return;
    }
    ADD_FAILURE() << "no column " << field;
  }
  // Sends `command` through the main frame; every dialog `answers` does not name is
  // answered with its widest choice, and what dialogs show is kept for the checks.
  void Run(UINT command, std::map<UINT, std::function<void(QDialog*)>> answers = {}) {
    CModalCloser closer([this, answers](QWidget* modal) {
      m_shown << ShownTexts(modal);
      auto* dialog = qobject_cast<QDialog*>(modal);
      const auto it = answers.find(modal->objectName().toUInt());
      if (dialog != nullptr && it != answers.end()) {
        it->second(dialog);
        if (dialog->isVisible()) m_shown << ShownTexts(dialog);
      } else {
        AnswerWidest(modal, m_shown);
      }
    });
    Frame()->SendCommand(command);
    ProcessEvents();
  }
  // Checks after a road: the barred rows kept, nothing barred shown or written out.
  void Check(const char* road) {
    ExpectBarredRowsKept(QString::fromUtf8(road));
    ExpectNothingBarredShown(QString::fromUtf8(road), m_calls, m_shown);
  }
  template <class Control>
  static Control* DialogItem(QDialog* dialog, UINT id) {
    return dialog->findChild<Control*>(QString::number(id));
  }
  // Types `text` into the edit box `id` of `dialog`, whatever kind of box it is.
  static void SetText(QDialog* dialog, UINT id, const QString& text) {
    QWidget* box = dialog->findChild<QWidget*>(QString::number(id));
    ASSERT_NE(box, nullptr) << id;
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
      line->setText(text);
    } else if (auto* edit = qobject_cast<QTextEdit*>(box)) {
      edit->setPlainText(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
      plain->setPlainText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(box)) {
      combo->setEditText(text);
    } else {
      ADD_FAILURE() << "no edit box " << id;
    }
  }
  static void Ok(QDialog* dialog) {
    if (auto* ok = DialogItem<QPushButton>(dialog, IDOK)) ok->click();
  }
  // The document, closed by the member's session, opened again by the administrator.
  void OpenAsAdministrator() {
    m_user = "Admin";
    m_password = "";
    const CString path = m_kind == Kind::archive ? m_path : Scratch("database/rights.mdb");
    QueueLogin(path);
    ASSERT_NE(m_app->OpenDocumentFile(path), nullptr);
    ProcessEvents();
  }
  // The member's session saved and closed; the document opened by the administrator.
  void SaveAndReopenAsAdministrator() {
    Frame()->SendCommand(ID_FILE_SAVE);
    ProcessEvents();
    m_app->CloseAllDocuments();
    ProcessEvents();
    OpenAsAdministrator();
  }
  // The messages shown since `m_calls` that say `text`.
  int Told(const CString& text) const {
    int n = 0;
    for (std::size_t i = m_calls; i < m_sink.m_calls.size(); ++i) n += m_sink.m_calls[i].text == text ? 1 : 0;
    return n;
  }
  // 导出青格舟文件 with every table checked, into a file of the export folder.
  void ExportEveryTable() {
    Run(ID_EXPORT_DOCUMENT, {{kExportDocumentDialog, [](QDialog* dialog) {
                                AnswerWidestFields(dialog);
                                DialogItem<QPushButton>(dialog, kExportDocumentBrowse)->click();
                                Ok(dialog);
                              }}});
  }
  // The cells of `field` in the member's orders.
  std::vector<std::string> ColumnTexts(const char* field) {
    std::vector<std::string> texts;
    COTableDef* orders = Orders();
    for (int row = 0; row < orders->GetRowCount(FALSE); ++row) {
      if (!HoldsBarred(orders->GetField(0)->GetCellText(row, 0)))
        texts.push_back(orders->FindField(U(field))->GetCellText(row, 0).ToUtf8());
    }
    return texts;
  }

  QStringList m_shown;
  std::size_t m_calls = 0;
  bool m_documentCopy = false;  // the item running copies the whole document
  CString m_path;               // the archive, of either kind's walk
  const char* m_user = "";
  const char* m_password = "";
  QString m_exports;
  int m_files = 0;
  std::set<QString> m_read;
  std::map<std::string, std::string> m_barredRows;  // order number -> stored row
  std::map<std::string, std::string> m_columns;     // order number -> price and remark
  std::vector<CString> m_fields;                    // the orders' fields when opened
};

// The rights document of either kind, the member 张明 logged in, the case's messages
// counted from there.
class MemberTest : public RightsTest, public ::testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    RightsTest::SetUp();
    StartAs(GetParam(), "张明", "1234");
    m_calls = m_sink.m_calls.size();
  }
};

}  // namespace rights_fixture
