// The formula builder: its lists, the templates it inserts and where the caret lands,
// the check on OK (a self-reference is refused) and the trimmed result.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <set>
#include <string>

#include "formula/builder/formula_builder_dlg.h"
#include "formula/function_table.h"
#include "model/app_settings.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/screenshot.h"

namespace {

// Gives each test its own program folder, a database with the tables Orders and Stock, and a sink
// that records the messages shown. Tests drive the dialog through Run, which needs the modal loop
// to be running before it acts.
class FormulaBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program folder is global state. It is put back in TearDown so that later tests do not
    // point at a temporary folder that has been deleted.
    m_oldFolder = GetAppFolder();
    // The slash is needed because the catalogue's path is this folder with the file name appended
    // directly.
    SetAppFolder(FromQString(m_folder.path() + "/"));
    auto add = [&](const char* name, std::initializer_list<const char*> fields) {
      auto table = std::make_unique<COTableDef>(name);
      table->SetDatabase(&m_database);
      for (const char* f : fields) table->AddField(f, kFieldDouble, FALSE);
      // Taken before the move empties `table`. The database then owns the object, whose address
      // does not change, so the pointer stays good as long as m_database lives.
      COTableDef* raw = table.get();
      m_database.m_tables.push_back(std::move(table));
      return raw;
    };
    m_table = add("Orders", {"Price", "Qty", "Total"});
    add("Stock", {"Item", "Count"});
  }
  void TearDown() override { SetAppFolder(m_oldFolder); }

  // Runs the dialog modally, doing `act` once it is up; a dialog `act` leaves open (a
  // failed assertion) is cancelled.
  int Run(CFormulaBuilderDlg& dlg, const std::function<void()>& act) {
    // The zero timer fires only when the modal loop starts handling events, so `act` finds the
    // dialog up. Capturing by reference works because DoModal blocks until the dialog closes. A
    // failed ASSERT inside `act` returns from `act` alone, so the check after it still ends the
    // loop.
    QTimer::singleShot(0, &dlg, [&] {
      act();
      if (dlg.isVisible()) dlg.reject();
    });
    return dlg.DoModal();
  }

  QTemporaryDir m_folder;
  CString m_oldFolder;
  CODatabase m_database;
  COTableDef* m_table = nullptr;
  CRecordingUiSink m_sink;
  // Declared after m_sink, so it is destroyed first and the sink outlives the scope that points to
  // it.
  CScopedUiSink m_scope{&m_sink};
};

QStringList Items(QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

TEST_F(FormulaBuilderTest, ListsColumnsInsertsTemplatesAndChecks) {
  CFormulaBuilderDlg dlg;
  dlg.m_pTableDef = m_table;
  dlg.m_pDatabase = &m_database;
  dlg.m_strColumn = dlg.m_strCheckColumn = "Total";
  // The outer blanks are there to show that OK hands back the trimmed text.
  dlg.m_strFormula = "  [Price]*[Qty]  ";
  QStringList columns, categories;
  CString shownFormula;
  int result = Run(dlg, [&] {
    // The lists are copied while the dialog is up and compared after it has closed.
    columns = Items(dlg.GetDlgItem<QListWidget>(CFormulaBuilderDlg::kColumnList));
    categories = Items(dlg.GetDlgItem<QListWidget>(CFormulaBuilderDlg::kCategoryList));
    EXPECT_FALSE(dlg.GetDlgItem(CFormulaBuilderDlg::kApply)->isVisible());
    SaveScreenshot(dlg.grab(), QStringLiteral("formula/builder/formula_builder.png"));
    // Takes the OK path, so the formula is checked and trimmed before the dialog ends with IDOK.
    dlg.accept();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_strFormula, "[Price]*[Qty]");
  // The order is fixed: the table's own columns, the special names, then the other tables' columns
  // as [table@column]. Total is absent because it is the column being edited.
  EXPECT_EQ(columns, QStringList({"[Price]", "[Qty]", "Row", "Rows", "FirstRow", "LastRow", "ColName", "[Stock@Item]",
                                  "[Stock@Count]"}));
  // A lower bound, so that categories can be added to the catalogue without breaking the test.
  EXPECT_GE(categories.size(), 5);
  // The catalogue was installed in the program folder, in code page 936.
  QFile catalog(m_folder.path() + "/Function.ini");
  ASSERT_TRUE(catalog.open(QIODevice::ReadOnly));
  EXPECT_TRUE(catalog.readAll().contains(QByteArray("\xCA\xFD\xD1\xA7\xBA\xAF\xCA\xFD")));  // 数学函数 in GBK
}

// Every built-in function is in the catalogue's lists, with a tip that starts with its
// name: a function the lists leave out is one a user never finds.
TEST_F(FormulaBuilderTest, EveryBuiltInFunctionIsListedWithItsTip) {
  // No table or database is set: the function lists come from the catalogue alone.
  CFormulaBuilderDlg dlg;
  std::set<std::string> listed;
  Run(dlg, [&] {
    auto* categories = dlg.GetDlgItem<QListWidget>(CFormulaBuilderDlg::kCategoryList);
    auto* functions = dlg.GetDlgItem<QListWidget>(CFormulaBuilderDlg::kFunctionList);
    auto* tip = dlg.GetDlgItem<QPlainTextEdit>(CFormulaBuilderDlg::kTipEdit);
    for (int c = 0; c < categories->count(); ++c) {
      // Changing the current row refills the function list, so the inner loop must read its count
      // after this call.
      categories->setCurrentRow(c);
      if (categories->item(c)->text() == QString::fromUtf8("条件统计函数"))
        SaveScreenshot(dlg.grab(), QStringLiteral("formula/builder/formula_builder_condition_functions.png"));
      for (int f = 0; f < functions->count(); ++f) {
        const QString name = functions->item(f)->text();
        functions->setCurrentRow(f);
        EXPECT_TRUE(tip->toPlainText().startsWith(name + "(")) << name.toStdString();
        // Upper case makes the catalogue's mixed-case spelling comparable with FunctionName. The
        // set folds duplicates, so a function listed in two categories still counts as 1.
        listed.insert(name.toUpper().toStdString());
      }
    }
    dlg.reject();
  });
  for (short code = kFirstFunctionCode; code <= kLastFunctionCode; ++code) {
    // This code lies inside the range but is an empty entry, with no function to list.
    if (code == kFnEmptyEntry) continue;
    EXPECT_EQ(listed.count(FunctionName(code).str()), 1u) << FunctionName(code).str();
  }
}

TEST_F(FormulaBuilderTest, FunctionTemplatesPutTheCaretAtTheFirstArgument) {
  // The lower-case "dsumif" misses the case-sensitive lookup and gets plain parentheses with the
  // caret between them. Cell and CellInTable place the caret inside their last pair of quotes,
  // past the 0 that is already filled in.
  struct {
    const char* name;
    const char* text;
    int caret;  // from the start of the inserted text
  } cases[] = {
      {"DSumIf", "DSumIf(\"\",\"\")", 8}, {"dsumif", "dsumif()", 7}, {"Left", "Left(,)", 5},
      {"Mid", "Mid(,,)", 4},              {"Find", "Find(,,0)", 5},  {"Cell", "Cell(0,\"\")", 8},
      {"CellInTable", "CellInTable(0,\"\",\"\")", 18}, {"DSum", "DSum(\"\")", 6},
  };
  for (const auto& c : cases) {
    int back = 0;
    CString text = CFormulaBuilderDlg::FunctionTemplate(c.name, &back);
    EXPECT_EQ(text, c.text);
    // `back` counts from the end of the text: DSumIf("","") has 13 characters, and 5 back gives
    // position 8, between the first quotes.
    EXPECT_EQ(text.GetLength() - back, c.caret) << c.name;
  }

  CFormulaBuilderDlg dlg;
  dlg.m_pTableDef = m_table;
  Run(dlg, [&] {
    auto* edit = dlg.GetDlgItem<QLineEdit>(CFormulaBuilderDlg::kFormulaEdit);
    auto* categories = dlg.GetDlgItem<QListWidget>(CFormulaBuilderDlg::kCategoryList);
    auto* functions = dlg.GetDlgItem<QListWidget>(CFormulaBuilderDlg::kFunctionList);
    // Relies on the category order of the shipped catalogue; the assertion on `found` stops the
    // test if DSumIf is not listed there.
    categories->setCurrentRow(1);  // statistics
    const QList<QListWidgetItem*> found = functions->findItems("DSumIf", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    functions->setCurrentItem(found[0]);
    EXPECT_TRUE(dlg.GetDlgItem<QPlainTextEdit>(CFormulaBuilderDlg::kTipEdit)->toPlainText().startsWith("DSumIf("));
    dlg.InsertFunction(functions->row(found[0]));
    EXPECT_EQ(edit->text(), "DSumIf(\"\",\"\")");
    EXPECT_EQ(edit->cursorPosition(), 8);
    // The caret still stands between the first quotes, so the column lands inside them as the
    // first argument.
    dlg.InsertColumn(0);
    EXPECT_EQ(edit->text(), "DSumIf(\"[Price]\",\"\")");
    edit->setText("");
    dlg.PressKey(1048);  // ( )
    dlg.PressKey(1021);  // 3
    dlg.PressKey(1037);  // 4
    // The parentheses leave the caret at 1 and the two digits move it to 3. This key then adds
    // three characters and steps back one, which gives 5, between the new quotes.
    dlg.PressKey(1046);  // &""
    EXPECT_EQ(edit->text(), "(34&\"\")");
    EXPECT_EQ(edit->cursorPosition(), 5);
    edit->undo();
    EXPECT_EQ(edit->text(), "()");  // the typed run is undone as one step
    dlg.reject();
  });
}

TEST_F(FormulaBuilderTest, OkRefusesASelfReferenceAndTextOutsideTheCodePage) {
  CFormulaBuilderDlg dlg;
  dlg.m_pTableDef = m_table;
  dlg.m_pDatabase = &m_database;
  dlg.m_strColumn = dlg.m_strCheckColumn = "Total";
  // The formula reads the very column it would be stored in.
  dlg.m_strFormula = "[Total]+1";
  Run(dlg, [&] {
    dlg.accept();
    // A refused formula must leave the dialog open for correction.
    EXPECT_TRUE(dlg.isVisible());
    std::vector<CString> messages = m_sink.Messages();
    ASSERT_GE(messages.size(), 2u);
    // The refusal text comes last, after at least one earlier message.
    EXPECT_EQ(messages.back(), LoadResString(59394));
    // Cleared so that the next count covers the emoji attempt alone.
    m_sink.Clear();
    auto* edit = dlg.GetDlgItem<QLineEdit>(CFormulaBuilderDlg::kFormulaEdit);
    edit->setText(QString::fromUtf8("[Price]&\"\xF0\x9F\x98\x80\""));  // an emoji: no code page 936 form
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(m_sink.Messages().size(), 1u);
    EXPECT_EQ(m_sink.Messages()[0], LoadResString(34996));
    // Blanks trim to an empty formula, which OK accepts, so a user can clear a column's formula.
    edit->setText("   ");
    dlg.accept();
  });
  EXPECT_EQ(dlg.m_strFormula, "");
}

TEST_F(FormulaBuilderTest, ApplyStoresTheColumnFormulaAndRefreshesTheGrid) {
  // Stands in for the table grid and counts the refresh requests.
  struct Grid : IGridRefresh {
    int refreshed = 0;
    void RefreshGrid() override { ++refreshed; }
  } grid;
  CFormulaBuilderDlg dlg;
  dlg.m_pTableDef = m_table;
  dlg.m_strColumn = "Total";
  dlg.m_pGrid = &grid;
  dlg.m_bHideApply = FALSE;
  dlg.m_strFormula = "[Price]*[Qty]";
  Run(dlg, [&] {
    EXPECT_TRUE(dlg.GetDlgItem(CFormulaBuilderDlg::kApply)->isVisible());
    dlg.OnApply();
    // Cancelling afterwards must not undo what Apply has already stored in the field.
    dlg.reject();
  });
  EXPECT_EQ(m_table->FindField("Total")->GetFormula(), "[Price]*[Qty]");
  EXPECT_EQ(grid.refreshed, 1);
}

TEST_F(FormulaBuilderTest, WithoutATableTheColumnListIsEmpty) {
  CFormulaBuilderDlg dlg;
  // Starts at -1 so that a final 0 also proves the lambda ran.
  int count = -1;
  Run(dlg, [&] {
    count = dlg.GetDlgItem<QListWidget>(CFormulaBuilderDlg::kColumnList)->count();
    dlg.accept();
  });
  EXPECT_EQ(count, 0);
}

}  // namespace
