// The table grid's table, column and formula commands, the grid side of find and
// replace, and its export command.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <string>

#include "grid/tests/table_grid_support.h"
#include "model/collect_row.h"
#include "model/database.h"
#include "model/field.h"
#include "model/field_value.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_text.h"

namespace {

CString U(const char* utf8) { return CString::FromUtf8(utf8); }

// "T": a text field "name", a number field "qty", a formula field "double" = [qty]*2,
// four records, and a summary row.
std::unique_ptr<COTableDef> Orders() {
  auto table = std::make_unique<COTableDef>("T");
  table->AddField("name", kFieldText, FALSE);
  table->AddField("qty", kFieldDouble, FALSE);
  table->AddField("double", kFieldDouble, FALSE);
  table->FindField("double")->SetFormula("[qty]*2");
  const char* names[] = {"a,b", "say \"hi\"", "two\nlines", "<b>"};
  for (int r = 0; r < 4; ++r) {
    table->AppendRow(-1);
    table->SetCellText("name", r, names[r], 0);
    table->SetCellDouble("qty", r, r + 1, 0);
  }
  auto sum = std::make_unique<CCollectRow>();
  sum->m_rowKey = -2;
  sum->m_caption = U("合计");
  sum->SetStatistic("qty");
  table->AddSummaryRow(std::move(sum));
  return table;
}

class TableGridTools : public TableGridTest {
 protected:
  COTableDefCtrl& ShowOrders() {
    COTableDefCtrl& grid = Show(Orders());
    m_database->AddUser("Admin", "");
    m_database->AddUser("Bob", "");
    return grid;
  }
  void Focus(int row, int col) {
    m_tableGrid->SetFocusCellAt(row, col);
    m_tableGrid->SetSelectedRange(row, col, row, col);
  }
  CString LastMessage() { return m_sink.Messages().empty() ? CString() : m_sink.Messages().back(); }
};

TEST_F(TableGridTools, FormulaCommandsCheckStoreAndRefuse) {
  COTableDefCtrl& grid = ShowOrders();
  COField* qty = m_table->FindField("qty");
  COField* doubled = m_table->FindField("double");
  const int summaryRow = grid.GetRowCount() - 1;

  // Unique input toggles in memory only.
  Focus(1, 2);
  grid.SendCommand(ID_UNIQUE_INPUT);
  EXPECT_EQ(qty->m_duplicatesAllowed, 0);
  grid.SendCommand(ID_UNIQUE_INPUT);
  EXPECT_EQ(qty->m_duplicatesAllowed, 1);

  // A column formula that does not parse changes nothing.
  m_tableDialogs.m_formula = CString("[qty]*");
  grid.SendCommand(ID_COLUMN_FORMULA);
  EXPECT_EQ(LastMessage(), U("公式有误！"));
  EXPECT_TRUE(qty->GetFormula().IsEmpty());
  Focus(1, 3);
  m_tableDialogs.m_formula = CString("");
  grid.SendCommand(ID_COLUMN_FORMULA);
  EXPECT_TRUE(doubled->GetFormula().IsEmpty()) << "an empty formula removes it";
  EXPECT_EQ(At(2, 3), "4") << "the values it last produced stay";

  // A cell formula: not on the summary row; on a record it is checked and kept.
  Focus(summaryRow, 2);
  m_tableDialogs.m_formula = CString("7");
  grid.SendCommand(ID_CELL_FORMULA);
  EXPECT_EQ(LastMessage(), U("汇总行、统计行等的表元不能设置表元公式。"));
  Focus(1, 2);
  grid.SendCommand(ID_CELL_FORMULA);
  EXPECT_EQ(qty->GetCellFormula(0), "7");

  // Refresh column: a formula column only says so; another column is filled.
  doubled->SetFormula("[qty]*2");
  Focus(1, 3);
  m_sink.Clear();
  grid.SendCommand(ID_REFRESH_COLUMN);
  ASSERT_EQ(m_sink.Messages().size(), 1u);
  EXPECT_GE(m_sink.Messages()[0].Find(U("不能刷新[double]！")), 0);
  EXPECT_TRUE(m_tableDialogs.m_shownRefresh.IsEmpty()) << "no dialog for a formula column";
  Focus(1, 1);
  m_tableDialogs.m_refresh = IGridDialogs::RefreshColumnAnswer{"\"x\"", 0, CString(), TRUE};
  grid.SendCommand(ID_REFRESH_COLUMN);
  EXPECT_EQ(m_tableDialogs.m_shownRefresh, "[name]");
  EXPECT_EQ(m_tableDialogs.m_shownPrompt, U("将[name]刷新为:"));
  for (int r = 0; r < 4; ++r) EXPECT_EQ(Stored("name", r), "x") << r;
  ASSERT_FALSE(m_table->FindField("name")->m_refreshFormulas.empty());
  EXPECT_EQ(m_table->FindField("name")->m_refreshFormulas.back(), "\"x\"");
}

TEST_F(TableGridTools, TableCommandsNeedTheirRightsAndKeepTheirSettings) {
  COTableDefCtrl& grid = ShowOrders();
  // Auto width measures the selected columns' texts and keeps the width in the field.
  COField* name = m_table->FindField("name");
  name->m_columnWidth = 300;
  grid.SetColumnWidth(1, 300);
  grid.SetSelectedRange(1, 1, 1, 1);
  grid.SendCommand(ID_AUTO_COLUMN_WIDTH);
  EXPECT_LT(name->m_columnWidth, 300);
  EXPECT_GT(name->m_columnWidth, 0);
  EXPECT_EQ(grid.GetColumnWidth(1), name->m_columnWidth);

  // Row rights and triggers are the administrator's.
  m_database->m_currentUser = "Bob";
  m_tableDialogs.m_formula = CString("[qty]>1");
  grid.SendCommand(ID_TABLE_ROW_RIGHTS);
  EXPECT_EQ(LastMessage(), U("只有管理员才有权进行此操作。"));
  grid.SendCommand(ID_TRIGGERS);
  EXPECT_EQ(LastMessage(), U("你无权进行此操作！"));
  EXPECT_TRUE(m_table->m_userFilter.IsEmpty());
  m_database->m_currentUser = "Admin";
  grid.SendCommand(ID_TABLE_ROW_RIGHTS);
  EXPECT_EQ(m_table->m_userFilter, "[qty]>1");

  // Frozen columns.
  m_tableDialogs.m_frozen = 1;
  grid.SendCommand(ID_FREEZE_COLUMNS);
  EXPECT_EQ(m_table->m_frozenColumns, 1);
  EXPECT_EQ(grid.GetFixedColumnCount(), 2);

  // Group statistics: fields and kinds switch the display mode on.
  IGridDialogs::GroupStatSettings groups;
  groups.groupFields = {"name"};
  groups.dateUnits = {-1};
  groups.statFields = {"qty"};
  groups.statKinds = {"SUM"};
  groups.sort = 1;
  m_tableDialogs.m_groups = groups;
  grid.SendCommand(ID_GROUP_STAT_MODE);
  EXPECT_EQ(m_table->m_displayMode, 2);
  ASSERT_EQ(m_table->m_statFields.size(), 1u);

  // The record window starts at the focus record's position (from 1).
  Focus(2, 1);
  grid.SendCommand(ID_RECORD_WINDOW);
  EXPECT_GE(m_tableDialogs.m_recordStart, 1);
}

TEST_F(TableGridTools, FindSideSelectsTheFoundCellAndReplacementsUndo) {
  COTableDefCtrl& grid = ShowOrders();
  Focus(2, 2);
  grid.SendCommand(ID_FIND_REPLACE);
  EXPECT_EQ(m_tableDialogs.m_findField, "qty") << "the focus column's field is preselected";
  int record = -9;
  ASSERT_TRUE(grid.GetFocusRecord(&record));
  EXPECT_EQ(record, 1);
  grid.ShowFoundCell(4, 1);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(4, 1));
  const CCellRange selected = grid.GetSelectedCellRange();
  EXPECT_EQ(selected.GetMinRow(), 4);
  EXPECT_EQ(selected.GetMaxRow(), 4);
  EXPECT_EQ(selected.GetMaxCol(), 1);

  // A replacement already written through is one undo step.
  FieldValue before;
  ASSERT_NE(m_table->GetCellValue("qty", 0, &before, 0), 0);
  m_table->SetCellDouble("qty", 0, 99, 0);
  grid.OnCellReplaced("qty", 0, before);
  EXPECT_EQ(Stored("qty", 0), "99");
  grid.SendCommand(ID_EDIT_UNDO);
  EXPECT_EQ(Stored("qty", 0), "1");
}

TEST_F(TableGridTools, AFillFormulaThatGivesATableShowsItOnEveryRefresh) {
  auto table = std::make_unique<COTableDef>("T");
  table->AddField("S", kFieldSubTable, FALSE);
  table->AddField("n", kFieldText, FALSE);
  table->AppendRow(-1);
  auto lines = std::make_unique<COTableDef>("lines");
  lines->AddField("item", kFieldText, FALSE);
  for (const char* item : {"bolt", "nut", "gear"}) {
    const int r = lines->GetRowCount(FALSE);
    lines->AppendRow(-1);
    lines->SetCellText("item", r, item, 0);
  }
  table->SetSubTable("S", 0, std::move(lines), 0);
  table->m_fillFormula = "DFILTERFILL(\"S\", \"\", \"\")";  // the sub-table of record 0
  COTableDefCtrl& grid = Show(std::move(table));
  ASSERT_TRUE(grid.IsFillSubstituted());
  EXPECT_EQ(grid.GetTableDef()->GetName(), "lines");
  EXPECT_EQ(At(0, 1), "item");
  EXPECT_EQ(At(3, 1), "gear");

  // The cell's sub-table is replaced (the shown one is freed): the next refresh finds
  // the new one through the bound table.
  auto other = std::make_unique<COTableDef>("other");
  other->AddField("part", kFieldText, FALSE);
  other->AppendRow(-1);
  other->SetCellText("part", 0, "axle", 0);
  m_table->SetSubTable("S", 0, std::move(other), 0);
  grid.RefreshGrid();
  EXPECT_EQ(grid.GetTableDef()->GetName(), "other");
  EXPECT_EQ(At(1, 1), "axle");
  EXPECT_EQ(grid.GetSourceTable(), m_table);

  // A formula that gives no table shows the bound table again.
  m_table->m_fillFormula = "1";
  grid.RefreshGrid();
  EXPECT_FALSE(grid.IsFillSubstituted());
  EXPECT_EQ(At(0, 2), "n");
}

class TableGridExport : public TableGridTools {
 protected:
  void SetUp() override {
    TableGridTools::SetUp();
    SetFileDialogHook([this](const FileDialogRequest& request) -> std::optional<CString> {
      m_request = request;
      if (m_answer.IsEmpty()) return std::nullopt;
      return m_answer;
    });
  }
  void TearDown() override {
    SetFileDialogHook(nullptr);
    TableGridTools::TearDown();
  }
  QByteArray Export(const char* name) {
    m_answer = FromQString(m_dir.filePath(QString::fromUtf8(name)));
    m_sink.Clear();
    m_tableGrid->SendCommand(ID_EXPORT_TO_FILE);
    QFile file(ToQString(m_answer));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  QTemporaryDir m_dir;
  CString m_answer;
  FileDialogRequest m_request;
};

TEST_F(TableGridExport, TheExtensionChoosesTheFormatIgnoringCase) {
  COTableDefCtrl& grid = ShowOrders();
  // Hide record 3 ("<b>") by a filter: the text exports hold what the grid shows.
  m_table->FilterRowsByNumber("qty", 4, 3);  // keeps qty < 4
  grid.SendCommand(ID_FILL_GRID_DATA);

  const QByteArray csv = Export("a.CSV");
  EXPECT_EQ(m_request.initialName, "T");
  EXPECT_TRUE(m_request.overwritePrompt);
  EXPECT_TRUE(m_sink.Messages().empty()) << "a CSV export says nothing";
  EXPECT_TRUE(csv.contains("name,qty,double\r\n"));
  EXPECT_TRUE(csv.contains("\"a,b\",1,2\r\n"));
  EXPECT_TRUE(csv.contains("\"say \"\"hi\"\"\",2,4\r\n"));
  EXPECT_TRUE(csv.contains("\"two\nlines\",3,6\r\n"));
  EXPECT_FALSE(csv.contains("<b>")) << "a filtered row is not exported";

  m_tableDialogs.m_separator = CString("");
  const QByteArray txt = Export("b.Txt");
  EXPECT_TRUE(txt.contains("name,qty,double\r\n")) << "an empty separator is a comma";
  EXPECT_EQ(LastMessage(), U("导出成功！"));
  m_tableDialogs.m_separator.reset();
  EXPECT_TRUE(Export("cancelled.txt").isEmpty()) << "a cancelled separator writes nothing";

  grid.SendCommand(ID_CANCEL_FILTER);
  const QByteArray html = Export("c.htm");
  EXPECT_TRUE(html.contains("&lt;b&gt;"));
  EXPECT_FALSE(html.contains("<b>"));
  EXPECT_TRUE(html.contains("charset"));
  EXPECT_EQ(LastMessage(), U("导出成功！"));

  // A database is the document's export: an .mdb name writes nothing and says where that
  // export is.
  for (const char* name : {"d.mdb", "D.MDB"}) {
    EXPECT_TRUE(Export(name).isEmpty()) << name;
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QString::fromUtf8(name)))) << name;
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(40586)}) << name;  // 不能导出为数据库文件
  }

  Export("e.XLS");
  EXPECT_TRUE(QFile::exists(m_dir.filePath("e.XLSx"))) << "a workbook in the xlsx format";
  EXPECT_EQ(LastMessage(), U("导出成功！"));

  // The workbook written for an .xls name is the .xlsx beside it: one already there is
  // replaced only when the user says so.
  {
    QFile old(m_dir.filePath("kept.xlsx"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
  }
  auto xlsx = [&] {
    QFile file(m_dir.filePath("kept.xlsx"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  auto exportAnswering = [&](int answer) {
    m_answer = FromQString(m_dir.filePath("kept.xls"));
    m_sink.Clear();
    m_sink.QueueAnswer(answer);
    m_tableGrid->SendCommand(ID_EXPORT_TO_FILE);
  };
  exportAnswering(IDNO);
  ASSERT_EQ(m_sink.Messages().size(), 1u);
  EXPECT_GE(m_sink.Messages()[0].Find("kept.xlsx"), 0) << "the question names the file written";
  EXPECT_EQ(xlsx(), QByteArray("old"));
  EXPECT_FALSE(QFile::exists(m_dir.filePath("kept.xls")));
  exportAnswering(IDYES);
  EXPECT_EQ(LastMessage(), U("导出成功！"));
  EXPECT_TRUE(xlsx().startsWith("PK")) << "replaced by the workbook";

  // A folder that cannot be written says so and leaves nothing.
  m_answer = FromQString(m_dir.filePath("missing/f.csv"));
  m_sink.Clear();
  grid.SendCommand(ID_EXPORT_TO_FILE);
  EXPECT_GE(LastMessage().Find(U("导出失败！")), 0);
  EXPECT_FALSE(QFile::exists(m_dir.filePath("missing/f.csv")));
}

// Cancel in the progress window of a running export: the old file stays as it was,
// no other file is left, and nothing is said.
TEST_F(TableGridExport, ACancelledExportKeepsTheOldFileAndSaysNothing) {
  COTableDefCtrl& grid = ShowOrders();
  QTimer cancel;
  QObject::connect(&cancel, &QTimer::timeout, [&grid] {
    for (auto* progress : grid.findChildren<QProgressDialog*>("LongOperation")) progress->cancel();
  });
  for (const char* name : {"g.txt", "h.dbf", "i.xlsx"}) {
    SCOPED_TRACE(name);
    {
      QFile old(m_dir.filePath(QString::fromUtf8(name)));
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("old");
    }
    m_tableDialogs.m_separator = CString(";");
    cancel.start(0);
    EXPECT_EQ(Export(name), QByteArray("old"));
    cancel.stop();
    EXPECT_TRUE(m_sink.Messages().empty()) << "a cancel needs no message";
    EXPECT_TRUE(grid.findChildren<QProgressDialog*>("LongOperation").isEmpty()) << "the window is gone";
  }
  m_tableDialogs.m_separator.reset();
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 3) << "no temporary file is left";

  // A dBASE file that cannot be written says so too.
  m_answer = FromQString(m_dir.filePath("missing/f.dbf"));
  m_sink.Clear();
  grid.SendCommand(ID_EXPORT_TO_FILE);
  EXPECT_GE(LastMessage().Find(U("导出失败！")), 0);
}

// What a Python script prints about the file at `path` (sys.argv[1]): an independent
// reader of the exported files.
std::string ReadWithPython(const char* script, const QString& path) {
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
  if (!python.waitForFinished(20000)) return "python did not finish";
  return (python.readAllStandardOutput() + python.readAllStandardError()).toStdString();
}

// Logical columns leave as their state: "1" / "0" for a check box, the display texts
// for a field that has two.
TEST_F(TableGridExport, LogicalColumnsAreExportedAsTheirState) {
  auto table = std::make_unique<COTableDef>("T");
  table->AddField("name", kFieldText, FALSE);
  table->AddField("done", kFieldLogical, FALSE);
  table->AddField("paid", kFieldLogical, FALSE);
  table->FindField("done")->m_editStyle = 2;
  table->FindField("paid")->m_editStyle = 2;
  table->FindField("paid")->AddListItem(U("是"));
  table->FindField("paid")->AddListItem(U("否"));
  for (int r = 0; r < 3; ++r) {
    table->AppendRow(-1);
    table->SetCellText("name", r, FormatString("r%d", r), 0);
  }
  table->SetCellShort("done", 0, 1, 0);
  table->SetCellShort("paid", 1, 1, 0);
  Show(std::move(table));

  Export("logical.csv");
  EXPECT_EQ(ReadWithPython("import csv, sys\n"
                           "for row in csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline='')): print('|'.join(row))",
                           m_dir.filePath("logical.csv")),
            "name|done|paid\nr0|1|否\nr1|0|是\nr2|0|否\n");

  Export("logical.htm");
  EXPECT_EQ(ReadWithPython("import sys\n"
                           "from html.parser import HTMLParser\n"
                           "class Cells(HTMLParser):\n"
                           "  row = None\n"
                           "  def handle_starttag(self, tag, attrs):\n"
                           "    if tag == 'tr': self.flush(); self.row = []\n"
                           "    if tag in ('td', 'th') and self.row is not None: self.row.append('')\n"
                           "  def handle_data(self, data):\n"
                           "    if self.row: self.row[-1] += data.strip()\n"
                           "  def flush(self):\n"
                           "    if self.row: print('|'.join(self.row))\n"
                           "p = Cells(); p.feed(open(sys.argv[1], encoding='utf-8').read()); p.flush()",
                           m_dir.filePath("logical.htm")),
            "name|done|paid\nr0|1|否\nr1|0|是\nr2|0|否\n");
}

}  // namespace
