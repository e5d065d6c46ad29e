// The table design dialog: on an archive table and on a table of a SQLite-backed
// document the design's data (rename, add, reorder, retype) reaches the fields, the cells
// and the database's columns, and survives saving and reopening; the name check, the type
// box, OK's refusals and sub-table design.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "model/field.h"
#include "model/tests/db/db_doc_support.h"
#include "platform/base/file.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "platform/ui/tests/screenshot.h"
#include "tabletools/ops/res_text.h"
#include "tabletools/table_design_dlg.h"
#include "tabletools/tabletools_strings.h"

namespace {

// 名称 (name), 数量 (quantity), 备注 (note), 单价 (unit price): code page 936.
const CString kName = "\xC3\xFB\xB3\xC6";
const CString kQty = "\xCA\xFD\xC1\xBF";
const CString kNote = "\xB1\xB8\xD7\xA2";
const CString kPrice = "\xB5\xA5\xBC\xDB";

// Quantities go in as the texts "3" and "12", so a design that retypes the field to a number has
// real values to convert. The caller owns the table until it is moved into a database.
std::unique_ptr<COTableDef> GoodsTable() {
  auto t = std::make_unique<COTableDef>("Goods");
  t->AddField(kName, kFieldText, FALSE);
  t->AddField(kQty, kFieldText, FALSE);
  t->AddField(kNote, kFieldMemo, FALSE);
  const char* qty[] = {"3", "12"};
  for (int r = 0; r < 2; ++r) {
    t->SetCellText(kName, r, FormatString("item%d", r), 0);
    t->SetCellText(kQty, r, qty[r], 0);
    t->SetCellText(kNote, r, "n", 0);
  }
  return t;
}

// Names in the order of m_fields, so a comparison with this list checks the order of the fields as
// well as the renames, additions and deletions.
std::vector<std::string> FieldNames(const COTableDef& t) {
  std::vector<std::string> out;
  for (const auto& f : t.m_fields) out.push_back(f->GetName().str());
  return out;
}

std::unique_ptr<CODatabase> SaveAndReopenArchive(CODatabase& db) {
  CMemFile file;
  {
    // The inner scope closes the storing archive before Detach takes the bytes from the file;
    // bytes still waiting in the archive's buffer would otherwise be missing from the copy that is
    // read back.
    CArchive ar(&file, CArchive::store);
    db.Serialize(ar);
    ar.Close();
  }
  CMemFile back(file.Detach());
  CArchive ar(&back, CArchive::load);
  // A fresh database, so that whatever the tests find in it came through the archive and not from
  // objects still in memory.
  auto reopened = std::make_unique<CODatabase>();
  reopened->Serialize(ar);
  return reopened;
}

class TableDesignTest : public ::testing::Test {
 protected:
  // The name box loses the focus with `text` typed in it.
  static void TypeName(CTableDesignDlg& dlg, const CString& text) {
    // Setting the text moves no focus, so the kill-focus handler is called by hand. It works on
    // the selected entry: callers choose the line first, with SelectEntry, OnAdd or the dialog's
    // initial selection.
    dlg.GetDlgItem<QLineEdit>(CTableDesignDlg::kName)->setText(ToQString(text));
    dlg.OnNameKillFocus();
  }
  // The design every backend gets: 名称 → 品名 is left to the caller; here 数量 becomes a
  // number, a field 单价 is added and moved to the top, 备注 is deleted.
  static void Redesign(CTableDesignDlg& dlg) {
    // The indices assume the three fields of GoodsTable in their first order: name 0, quantity 1,
    // note 2.
    dlg.SelectEntry(1);
    dlg.OnTypeChosen(1);  // 数值型
    dlg.OnAdd();
    TypeName(dlg, kPrice);
    // The new line is appended at index 3 and stays selected while it moves, so three steps up (3
    // to 2 to 1 to 0) bring it to the top.
    dlg.OnMove(-1);
    dlg.OnMove(-1);
    dlg.OnMove(-1);
    // The line moved to the top pushed the others down by one, so the note is now at 3 and not at
    // 2. After the delete the order is unit price, name, quantity.
    dlg.SelectEntry(3);  // 备注
    dlg.OnDelete();
  }
  CRecordingUiSink m_sink;
  // Holds the address of m_sink, so it must be declared after it: members are destroyed in reverse
  // order, and the scope ends while the sink still exists.
  CScopedUiSink m_scope{&m_sink};
};

TEST_F(TableDesignTest, AnArchiveTableTakesTheDesignAndKeepsItThroughSaving) {
  CODatabase db;
  db.AddTable(GoodsTable());
  // The database owns the table after AddTable; this pointer is only borrowed, and the design is
  // applied to the same object, which is why it can be read again after the dialog.
  COTableDef* table = db.FindTable("Goods");
  CTableDesignDlg dlg;
  dlg.m_pTableDef = table;
  dlg.m_nInitialSelection = 1;
  // Queued before the dialog runs, because the click on OK inside the script asks for confirmation
  // at once and takes this answer.
  m_sink.QueueAnswer(IDYES);
  int result = RunModal(dlg, [&] {
    EXPECT_EQ(dlg.GetSelection(), 1);
    EXPECT_EQ(dlg.GetDlgItem<QComboBox>(CTableDesignDlg::kType)->count(), 8) << "an archive has no internal files";
    // The dialog opened on entry 1, so the first line must be chosen before TypeName, or the
    // quantity would be renamed.
    dlg.SelectEntry(0);
    TypeName(dlg, "Title");
    Redesign(dlg);
    dlg.GetDlgItem<QPushButton>(IDOK)->click();
  });
  ASSERT_EQ(result, IDOK);
  // Comparing the whole list also proves that no name check or conversion spoke up: the
  // confirmation is the single message.
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{FormatResString(IDS_CONFIRM_DESIGN, CString("Goods"))});
  EXPECT_EQ(FieldNames(*table), (std::vector<std::string>{kPrice.str(), "Title", kQty.str()}));

  auto reopened = SaveAndReopenArchive(db);
  COTableDef* back = reopened->FindTable("Goods");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(FieldNames(*back), (std::vector<std::string>{kPrice.str(), "Title", kQty.str()}));
  // The retype has to hold in both respects after loading: the field's type is double, and the
  // second row, written as the text "12", now reads as the number 12.
  EXPECT_EQ(back->FindField(kQty)->GetType(), kFieldDouble);
  EXPECT_EQ(back->FindField(kQty)->GetCellNumber(1, 0), 12.0);
  // A rename must carry the cells along; had it been done as a delete and an add, these texts
  // would be gone.
  EXPECT_EQ(back->FindField("Title")->m_cellTexts, (std::vector<CString>{"item0", "item1"}));
  // The added field has a value for each of the two existing rows, though none was typed.
  EXPECT_EQ(back->FindField(kPrice)->GetValueCount(), 2);
}

TEST_F(TableDesignTest, ATableOfADatabaseTakesTheDesignInItsColumns) {
  std::string skip;
  auto database = TestDatabase::Make(TestDatabase::sqlite, &skip);
  // A database that can't be made fails the test, with the reason in skip as the message; it
  // doesn't skip it.
  ASSERT_TRUE(database) << skip;
  CODatabase db;
  // Set before AddTable, so that the table is created in the database this text names. The same
  // text opens the document again further down.
  db.m_connectionString = database->Text();
  db.m_currentUser = "Admin";
  ASSERT_TRUE(db.AddTable(GoodsTable()));
  COTableDef* table = db.FindTable("Goods");
  CTableDesignDlg dlg;
  dlg.m_pTableDef = table;
  m_sink.QueueAnswer(IDYES);
  int result = RunModal(dlg, [&] {
    EXPECT_EQ(dlg.GetDlgItem<QComboBox>(CTableDesignDlg::kType)->count(), 9) << "a database keeps internal files";
    // No initial selection is set here, and the rename is expected on the first line, so the
    // dialog has to open on entry 0.
    TypeName(dlg, "Title");
    Redesign(dlg);
    dlg.GetDlgItem<QPushButton>(IDOK)->click();
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(m_sink.Messages().size(), 1u) << "the confirmation only: the database took every change";
  // The design has already changed the columns; the table's definition is saved as well before the
  // document is opened from the database anew.
  EXPECT_TRUE(table->SaveTableDef());
  auto reopened = ReopenDocument(database->Text());
  COTableDef* back = reopened->FindTable("Goods");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(FieldNames(*back), (std::vector<std::string>{kPrice.str(), "Title", kQty.str()}));
  EXPECT_EQ(CellOf(*back, "Title", 1), "item1");
  EXPECT_EQ(back->FindField(kQty)->GetType(), kFieldDouble);
  EXPECT_EQ(back->FindField(kQty)->GetCellNumber(1, 0), 12.0);
  // The row count shows that changing the columns neither lost nor doubled rows: two went in, two
  // come back.
  EXPECT_EQ(back->GetRowCount(TRUE), 2);
}

TEST_F(TableDesignTest, TheNameCheckCleansReportsAndRefuses) {
  auto table = GoodsTable();
  struct Case {
    const char* typed;
    const char* stored;  // what the entry holds afterwards
    std::vector<UINT> messages;
  };
  const CString previous = kName;
  // Three outcomes: a name cleaned with a message ("a.b[c]" becomes "abc"), one cleaned silently
  // ("^x" becomes "x"), and one refused, where stored is null and the old name returns. "|@" gives
  // two messages, since removing the characters that aren't allowed leaves nothing, and the empty
  // rest is then refused.
  const Case cases[] = {
      {"a.b[c]", "abc", {IDS_FIELD_NAME_CHARS}},
      {"^x", "x", {}},
      {"myORowInfo", nullptr, {IDS_FIELD_NAME_ROWINFO}},
      {"  ", nullptr, {IDS_FIELD_NAME_EMPTY}},
      {"osysTask", nullptr, {IDS_NAME_HIDDEN_PREFIX}},
      {"|@", nullptr, {IDS_FIELD_NAME_CHARS, IDS_FIELD_NAME_EMPTY}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    m_sink.Clear();
    // Each case gets a new dialog on the same table. The script never presses OK, so the table
    // keeps its names and `previous` is right for every case.
    CTableDesignDlg dlg;
    dlg.m_pTableDef = table.get();
    RunModal(dlg, [&] {
      TypeName(dlg, c.typed);
      CString expected = c.stored ? CString(c.stored) : previous;
      // The entry, the name box and the list line hold the name separately, so a cleaned or
      // restored name has to reach all three.
      EXPECT_EQ(dlg.Entries()[0].name, expected);
      EXPECT_EQ(dlg.GetDlgItem<QLineEdit>(CTableDesignDlg::kName)->text(), ToQString(expected));
      EXPECT_EQ(dlg.GetDlgItem<QListWidget>(CTableDesignDlg::kFieldList)->item(0)->text(), ToQString(expected));
    });
    // Asserted rather than expected, because the loop below indexes the sink's messages by the
    // positions of the expected ones.
    ASSERT_EQ(m_sink.Messages().size(), c.messages.size());
    for (std::size_t i = 0; i < c.messages.size(); ++i) {
      // The messages quote the name as it was typed, not the cleaned one; for "|@" this holds for
      // the second message too.
      EXPECT_EQ(m_sink.Messages()[i], FormatResString(c.messages[i], CString(c.typed)));
    }
  }
  // Another line's name, also in another letter case, is refused.
  m_sink.Clear();
  auto latin = std::make_unique<COTableDef>("L");
  latin->AddField("Qty", kFieldText, FALSE);
  latin->AddField("Name", kFieldText, FALSE);
  CTableDesignDlg dlg;
  dlg.m_pTableDef = latin.get();
  RunModal(dlg, [&] {
    // Entry 0 is "Qty", and "name" differs from entry 1 only in its capital letter, so this fails
    // if the comparison heeds case.
    TypeName(dlg, "name");
    EXPECT_EQ(dlg.Entries()[0].name, "Qty");
  });
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_DUPLICATE_FIELD)});
  EXPECT_EQ(latin->FindField("Qty")->GetName(), "Qty") << "Cancel leaves the table alone";
}

TEST_F(TableDesignTest, TheTypeBoxShowsFamiliesAndTheSizeWaitsForItsBox) {
  auto table = std::make_unique<COTableDef>("T");
  table->AddField("Int", kFieldInteger, FALSE);
  table->AddField("Text", kFieldText, FALSE);
  table->AddField("Pic", kFieldPicture, FALSE);
  // Longer than the 255 the size box will show, so the test can tell a stored size from a
  // displayed one.
  table->FindField("Text")->m_textSize = 300;
  CTableDesignDlg dlg;
  dlg.m_pTableDef = table.get();
  RunModal(dlg, [&] {
    auto* type = dlg.GetDlgItem<QComboBox>(CTableDesignDlg::kType);
    auto* size = dlg.GetDlgItem<QLineEdit>(CTableDesignDlg::kSize);
    EXPECT_EQ(type->currentIndex(), 1) << "an integer shows 数值型";
    EXPECT_TRUE(size->isHidden());
    dlg.SelectEntry(1);
    // The box shows 255 for a stored 300. Merely selecting the line, or leaving the box untouched,
    // must not write the 255 back, or looking at a field would shorten it.
    EXPECT_EQ(size->text(), "255");
    EXPECT_FALSE(size->isHidden());
    EXPECT_EQ(dlg.Entries()[1].size, 300) << "kept until the size box had the focus";
    dlg.OnSizeKillFocus();
    EXPECT_EQ(dlg.Entries()[1].size, 300) << "an untouched box changes nothing";
    size->setText("40");
    // In Qt setText doesn't emit textEdited, which stands for the user's typing, so it is emitted
    // by hand; without it the box would count as untouched and the 40 would be ignored.
    emit size->textEdited("40");
    dlg.OnSizeKillFocus();
    EXPECT_EQ(dlg.Entries()[1].size, 40);
    dlg.SelectEntry(2);
    EXPECT_FALSE(dlg.GetDlgItem(CTableDesignDlg::kShowIcon)->isHidden());
    EXPECT_FALSE(dlg.GetDlgItem(CTableDesignDlg::kShowPicture)->isHidden());
    dlg.GetDlgItem<QCheckBox>(CTableDesignDlg::kShowPicture)->click();
    // The two boxes act as a choice: display mode 2 is the picture and 1 the icon, and checking
    // one clears the other.
    EXPECT_EQ(dlg.Entries()[2].displayMode, 2);
    EXPECT_FALSE(dlg.GetDlgItem<QCheckBox>(CTableDesignDlg::kShowIcon)->isChecked()) << "never both";
    dlg.GetDlgItem<QCheckBox>(CTableDesignDlg::kShowIcon)->click();
    EXPECT_EQ(dlg.Entries()[2].displayMode, 1);
    EXPECT_FALSE(dlg.GetDlgItem<QCheckBox>(CTableDesignDlg::kShowPicture)->isChecked());
    dlg.SelectEntry(0);
    // Selecting the integer line again must not turn it into a double, although the type box shows
    // the same item for both; only OnTypeChosen does that.
    EXPECT_EQ(dlg.Entries()[0].type, kFieldInteger);
    dlg.OnTypeChosen(1);
    EXPECT_EQ(dlg.Entries()[0].type, kFieldDouble) << "choosing 数值型 sets a double";
  });
}

TEST_F(TableDesignTest, OkRefusesAnEmptyListAndNoKeepsTheEdits) {
  auto table = GoodsTable();
  CTableDesignDlg dlg;
  dlg.m_pTableDef = table.get();
  // One answer is enough for two clicks on OK: the first click asks and gets No, the second is
  // refused for the empty list.
  m_sink.QueueAnswer(IDNO);
  int result = RunModal(dlg, [&] {
    TypeName(dlg, "Renamed");
    dlg.GetDlgItem<QPushButton>(IDOK)->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.Entries()[0].name, "Renamed");
    while (!dlg.Entries().empty()) dlg.OnDelete();
    // Reaching this line shows that each delete left another entry selected until the list was
    // empty. OK must now refuse and keep the dialog open.
    dlg.GetDlgItem<QPushButton>(IDOK)->click();
    EXPECT_TRUE(dlg.isVisible());
  });
  // The script ends with the dialog still open, and RunModal then reports a cancel. Neither the
  // rename nor the deletions have touched the table.
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(m_sink.Messages().back(), LoadResString(IDS_NEED_ONE_FIELD));
  EXPECT_EQ(FieldNames(*table)[0], kName.str());
}

TEST_F(TableDesignTest, NewLinesGetFreeNumberedNames) {
  auto table = std::make_unique<COTableDef>("T");
  // The single field already bears number 2, the number a second line would take.
  table->AddField(FormatResString(IDS_NEW_FIELD_NAME, 2), kFieldText, FALSE);
  CTableDesignDlg dlg;
  dlg.m_pTableDef = table.get();
  RunModal(dlg, [&] {
    dlg.OnAdd();  // 列2 is taken
    dlg.OnInsert();
    ASSERT_EQ(dlg.Entries().size(), 3u);
    EXPECT_EQ(dlg.Entries()[1].name, FormatResString(IDS_NEW_FIELD_NAME, 2 + 1 + 1));
    EXPECT_EQ(dlg.Entries()[2].name, FormatResString(IDS_NEW_FIELD_NAME, 3));
    EXPECT_EQ(dlg.GetSelection(), 1);
  });
}

TEST_F(TableDesignTest, TheFormulaButtonStoresACheckedFormula) {
  auto table = GoodsTable();
  CTableDesignDlg dlg;
  dlg.m_pTableDef = table.get();
  RunModal(dlg, [&] {
    dlg.SelectEntry(1);
    // Armed before OnFormulaButton, which doesn't return until the builder dialog is closed; a
    // script set afterwards would come too late.
    WhenDialogShows(165, [](QDialog* builder) {
      // The control is found by its id as the object name, and its text is set as a Qt property,
      // so the test needn't know the widget's class. The blanks around the formula must be gone
      // when it is stored.
      builder->findChild<QWidget*>("1018")->setProperty("text", QStringLiteral("  2*3  "));
      builder->accept();
    });
    dlg.OnFormulaButton(false);
    EXPECT_EQ(dlg.Entries()[1].formula, "2*3");
    EXPECT_EQ(dlg.GetDlgItem<QLineEdit>(CTableDesignDlg::kFormula)->text(), "2*3");
    WhenDialogShows(165, [](QDialog* builder) { builder->reject(); });
    // The argument chooses the target: false fills the formula, true the validation. A rejected
    // builder leaves the validation empty.
    dlg.OnFormulaButton(true);
    EXPECT_EQ(dlg.Entries()[1].validation, "");
  });
}

TEST_F(TableDesignTest, DesigningASubTableReachesEveryRowsSubTable) {
  auto owner = std::make_unique<COTableDef>("Orders");
  owner->AddField("No", kFieldText, FALSE);
  owner->AddField("Lines", kFieldSubTable, FALSE);
  for (int r = 0; r < 2; ++r) {
    owner->SetCellText("No", r, FormatString("%d", r), 0);
    auto sub = std::make_unique<COTableDef>("Lines");
    sub->AddField("Part", kFieldText, FALSE);
    // Each row's sub-table gets its own text, "p0" or "p1", so that the check at the end would
    // notice cells lost or exchanged between rows.
    sub->SetCellText("Part", 0, FormatString("p%d", r), 0);
    owner->SetSubTable("Lines", r, std::move(sub), 0);
  }
  COField* lines = owner->FindField("Lines");
  ASSERT_NE(lines->m_subTableTemplate, nullptr);
  CTableDesignDlg dlg;
  // The dialog edits the field's template; the owner table and the field's name tell it where the
  // sub-tables of the rows are, which must take the same design.
  dlg.m_pTableDef = lines->m_subTableTemplate.get();
  dlg.m_pOwnerTable = owner.get();
  dlg.m_strSubTableField = "Lines";
  dlg.m_strCaption = LoadResString(IDS_DESIGN_SUBTABLE_CAPTION);
  m_sink.QueueAnswer(IDYES);
  int result = RunModal(dlg, [&] {
    EXPECT_EQ(dlg.windowTitle(), ToQString(LoadResString(IDS_DESIGN_SUBTABLE_CAPTION)));
    TypeName(dlg, "Item");
    dlg.OnAdd();
    dlg.GetDlgItem<QPushButton>(IDOK)->click();
  });
  ASSERT_EQ(result, IDOK);
  // The literal is split before the "2" because a hex escape takes every hex digit that follows:
  // unsplit, the digit would become part of the last byte.
  EXPECT_EQ(FieldNames(*lines->m_subTableTemplate), (std::vector<std::string>{"Item", "\xC1\xD0" "2"}));
  for (int r = 0; r < 2; ++r) {
    COTableDef* sub = owner->GetSubTable("Lines", r, 0);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(FieldNames(*sub), (std::vector<std::string>{"Item", "\xC1\xD0" "2"}));
    // The cell is found under the new name, so the rename in a row's sub-table kept its data.
    EXPECT_EQ(CellOf(*sub, "Item", 0), FormatString("p%d", r));
  }
}

TEST_F(TableDesignTest, Screenshot) {
  CODatabase db;
  db.AddTable(GoodsTable());
  CTableDesignDlg dlg;
  dlg.m_pTableDef = db.FindTable("Goods");
  dlg.m_nInitialSelection = 1;
  RunModal(dlg, [&] {
    dlg.resize(620, 360);
    // Only the saving of the picture is checked; there is no comparison with an earlier one.
    EXPECT_TRUE(SaveScreenshot(dlg.grab(), QStringLiteral("tabletools/table_design.png")));
  });
}

}  // namespace
