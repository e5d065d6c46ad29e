// The property pages and the objects' property sheets.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <map>

#include "forms/designer/designer_ids.h"
#include "forms/designer/tests/designer_fixture.h"
#include "forms/designer/wnd_obj_properties.h"
#include "forms/designer/wnd_property_pages.h"
#include "forms/model/wnd_button.h"
#include "forms/model/wnd_def_grid.h"
#include "forms/model/wnd_field_objects.h"
#include "forms/model/wnd_static_objects.h"
#include "model/app_settings.h"
#include "model/database.h"
#include "model/user.h"
#include "platform/base/profile.h"
#include "platform/ui/file_copy_move_dlg.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/file_into_folder.h"
#include "platform/ui/property_sheet.h"
#include "platform/ui/tests/screenshot.h"

namespace {

using PropertyPagesTest = DesignerTest;

// Shows `page` in a sheet, runs `steps` on it and closes the sheet with OK; the sheet's
// result.
int RunPage(CPropertyPage& page, const std::function<void(CPropertySheet&)>& steps) {
  // The sheet lives only for this call, while the page belongs to the caller, who reads the stored
  // values from it afterwards.
  CPropertySheet sheet("t");
  sheet.AddPage(&page);
  return RunModal(sheet, [&sheet, &steps] {
    steps(sheet);
    // The steps may already have closed the sheet by accepting it themselves.
    if (sheet.isVisible()) sheet.accept();
  });
}

// A user's choice in a drop-down list (what the list signals, not a change in code).
void Choose(QComboBox* list, const QString& text) {
  const int index = list->findText(text);
  // A failed assertion leaves only this helper; the calling test carries on.
  ASSERT_GE(index, 0) << text.toStdString();
  list->setCurrentIndex(index);
  // setCurrentIndex does not emit activated, which Qt keeps for the user's own choice, so it is
  // emitted by hand to run the page's handler.
  emit list->activated(index);
}

TEST_F(PropertyPagesTest, WindowPageChecksTheSizeAndKeepsTheFittedMode) {
  CDlgGeneralPage page;
  page.m_title = "W";
  page.m_width = 300;
  page.m_height = 300;
  bool refused = false;
  EXPECT_EQ(RunPage(page,
                    [&](CPropertySheet& sheet) {
                      // No entry of the mode list is selected. After OK the mode must read 3, so
                      // the missing choice, -1, must not be stored.
                      EXPECT_EQ(page.GetDlgItem<QComboBox>(CDlgGeneralPage::kMode)->currentIndex(), -1);
                      page.GetDlgItem<QLineEdit>(CDlgGeneralPage::kWidth)->setText("19");
                      // The width 19 is too small: OK shows a message and leaves the sheet open.
                      // The corrected 640 then passes, so one message remains in the end.
                      sheet.accept();
                      refused = sheet.isVisible();
                      page.GetDlgItem<QLineEdit>(CDlgGeneralPage::kWidth)->setText("640");
                      page.GetDlgItem<QLineEdit>(CDlgGeneralPage::kTitle)->setText("V");
                    }),
            IDOK);
  EXPECT_TRUE(refused);
  EXPECT_EQ(page.m_width, 640);
  EXPECT_EQ(page.m_title, "V");
  EXPECT_EQ(page.m_pictureMode, 3);
  EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(PropertyPagesTest, ControlPageOffersSubTableFieldsOnlyForSubTableFields) {
  m_table->AppendRow(-1);  // row 0 holds the sub-table the list comes from
  CCtrlGenralPage page;
  page.m_table = m_table.get();
  page.m_fieldList = {CString::FromUtf8("名称"), CString::FromUtf8("明细"), CString()};
  page.m_fieldName = CString::FromUtf8("明细");
  // A leftover name that must be gone once the chosen field has no sub-table.
  page.m_subFieldName = "x";
  RunPage(page, [&](CPropertySheet&) {
    auto* sub = page.GetDlgItem<QComboBox>(CCtrlGenralPage::kSubField);
    EXPECT_TRUE(sub->isVisible());
    EXPECT_GT(sub->count(), 0);
    auto* label = page.GetDlgItem<QLabel>(CCtrlGenralPage::kSubFieldLabel);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), QString::fromUtf8("格中表字段:"));
    // Choosing a text field hides the sub-field list at once, while the sheet is still open; the
    // stored sub-field name is checked after OK.
    Choose(page.GetDlgItem<QComboBox>(CCtrlGenralPage::kField), QString::fromUtf8("名称"));
    EXPECT_FALSE(sub->isVisible());
  });
  EXPECT_EQ(page.m_fieldName, CString::FromUtf8("名称"));
  EXPECT_EQ(page.m_subFieldName, "");
}

TEST_F(PropertyPagesTest, EditStylePageFollowsMultiLine) {
  CWndEditStylePage page;
  page.FromStyle(0x50810080 | 0x0020);  // border, auto horizontal scroll, password
  RunPage(page, [&](CPropertySheet&) {
    EXPECT_TRUE(page.GetDlgItem(CWndEditStylePage::kPassword)->isEnabled());
    // Multi-line rules out a password box: the password box is disabled, and after OK its flag is
    // 0 although the style started with it. Automatic scrolling changes over from horizontal to
    // vertical.
    page.GetDlgItem<QCheckBox>(CWndEditStylePage::kMultiLine)->click();
    EXPECT_FALSE(page.GetDlgItem(CWndEditStylePage::kPassword)->isEnabled());
    Choose(page.GetDlgItem<QComboBox>(CWndEditStylePage::kAlignment), QString::fromUtf8("居右"));
  });
  EXPECT_EQ(page.m_password, 0);
  EXPECT_EQ(page.m_autoVScroll, 1);
  EXPECT_EQ(page.m_autoHScroll, 0);
  // The style passed in still has the password bit, so ToStyle must clear bits as well as set
  // them.
  const DWORD style = page.ToStyle(0x50810080 | 0x0020);
  EXPECT_EQ(style & 0x0020, 0u);       // no password
  EXPECT_EQ(style & 0x0004, 0x0004u);  // multi-line
  // Alignment takes the two lowest bits together. Right is 2, so the bit for centre, 1, must be
  // off.
  EXPECT_EQ(style & 0x0003, 0x0002u);  // right alone

  page.m_multiLine = 1;
  page.m_vScroll = page.m_hScroll = page.m_autoVScroll = 1;
  // The box starts checked, so this click turns multi-line off, and the scroll settings that
  // depend on it must go too.
  RunPage(page, [&](CPropertySheet&) { page.GetDlgItem<QCheckBox>(CWndEditStylePage::kMultiLine)->click(); });
  // The three flags are added up so that one comparison covers them; any that stayed at 1 would
  // show.
  EXPECT_EQ(page.m_vScroll + page.m_hScroll + page.m_autoVScroll, 0);
}

// The two scroll-bar boxes the page never shows leave no hole: the ten boxes it shows
// fill five rows of two.
TEST_F(PropertyPagesTest, EditStylePageShowsItsBoxesWithoutGaps) {
  CWndEditStylePage page;
  page.FromStyle(0x50810080);
  RunPage(page, [&](CPropertySheet& sheet) {
    std::map<int, std::vector<int>> rows;  // top -> lefts of the boxes shown there
    for (QCheckBox* box : page.findChildren<QCheckBox*>()) {
      // Boxes with the same top edge count as one row. A hole left by a hidden box would show as a
      // row with a single entry or as a sixth row.
      if (box->isVisible()) rows[box->geometry().top()].push_back(box->geometry().left());
    }
    EXPECT_EQ(rows.size(), 5u);
    for (const auto& [top, lefts] : rows) EXPECT_EQ(lefts.size(), 2u) << "row at " << top;
    for (UINT hidden : {CWndEditStylePage::kHScroll, CWndEditStylePage::kVScroll})
      EXPECT_FALSE(page.GetDlgItem(hidden)->isVisible());
    SaveScreenshot(sheet.grab(), QStringLiteral("forms/edit_style_page.png"));
  });
}

TEST_F(PropertyPagesTest, ButtonPageShowsTheTipOfTheChosenCommand) {
  QTemporaryDir folder;
  // The application folder is shared by the whole process, so the old one is put back before the
  // temporary folder disappears.
  const CString previous = GetAppFolder();
  SetAppFolder(FromQString(folder.path() + "/"));
  const CString ini = FromQString(folder.path() + "/Function.ini");
  // The tip is filed under the command's bare name: choosing "Save()" must find the key "Save".
  ASSERT_TRUE(WritePrivateProfileString("MacroTip", "Save", "save tip", ini));
  CBtnGenPage page;
  // A command with an argument, which must be shown as it was typed.
  page.m_command = "GotoWnd(Main)";
  RunPage(page, [&](CPropertySheet&) {
    auto* command = page.GetDlgItem<QComboBox>(CBtnGenPage::kCommand);
    EXPECT_EQ(command->currentText(), "GotoWnd(Main)");  // arguments typed earlier stay
    page.GetDlgItem<QLineEdit>(CBtnGenPage::kTitle)->setText("S");
    Choose(command, "Save()");
    // The label shows the fixed prefix followed by the text from the ini file.
    EXPECT_EQ(page.GetDlgItem<QLabel>(CBtnGenPage::kTip)->text(),
              ToQString(Text(IDS_TIP_PREFIX)) + "save tip");
  });
  SetAppFolder(previous);
  EXPECT_EQ(page.m_command, "Save()");
  EXPECT_EQ(page.m_title, "S");
}

TEST_F(PropertyPagesTest, GridPageStoresAnEmptyViewForTheOriginalView) {
  CWndSubTablePage page;
  page.m_fieldList = {"this", CString()};
  page.m_viewList = {"V1", "V2"};
  page.m_viewName = "V2";
  RunPage(page, [&](CPropertySheet&) {
    auto* view = page.GetDlgItem<QComboBox>(CWndSubTablePage::kView);
    EXPECT_EQ(view->currentText(), "V2");
    // The original view is an entry of the list, not one of the names in m_viewList, and is stored
    // as an empty name.
    Choose(view, QString::fromUtf8("原始视图"));
  });
  EXPECT_EQ(page.m_viewName, "");
  CWndSubTablePage fresh;
  fresh.m_fieldList = {"this", CString()};
  RunPage(fresh, [&](CPropertySheet&) {
    // An empty view name, as in a new page, leads back to the first entry, the original view.
    EXPECT_EQ(fresh.GetDlgItem<QComboBox>(CWndSubTablePage::kView)->currentIndex(), 0);
    // An empty field name selects the empty entry, not the first field.
    EXPECT_EQ(fresh.GetDlgItem<QComboBox>(CWndSubTablePage::kField)->currentText(), "");
  });
}

TEST_F(PropertyPagesTest, ObjectSheetsStoreWhatTheirPagesHold) {
  auto made = std::make_unique<CWndEditBox>();
  // The design takes the object over, so a plain pointer is kept for the checks below.
  CWndEditBox* box = made.get();
  m_design.AddObject(std::move(made));
  // Set before EditWndObjProperties, which returns only after its sheet has closed.
  WhenDialogShows(0, [](QDialog* sheet) {
    auto* page = sheet->findChild<CCtrlGenralPage*>();
    // A control's object name is its id written as a number, which lets the test find it from
    // outside the page.
    auto* fields = page->findChild<QComboBox*>(QString::number(CCtrlGenralPage::kField));
    // Every field but the date field, then an empty entry.
    EXPECT_EQ(fields->count(), 5);
    EXPECT_EQ(fields->findText(QString::fromUtf8("日期")), -1);
    Choose(fields, QString::fromUtf8("数量"));
    sheet->accept();
  });
  EditWndObjProperties(Canvas(), box);
  EXPECT_EQ(box->m_fieldName, CString::FromUtf8("数量"));

  // A grid's fields: "this", the sub-table field, an empty entry.
  auto grid = std::make_unique<CWndDefGrid>();
  CWndDefGrid* g = grid.get();
  m_design.AddObject(std::move(grid));
  WhenDialogShows(0, [](QDialog* sheet) {
    auto* fields = sheet->findChild<QComboBox*>(QString::number(CWndSubTablePage::kField));
    // "this", the only sub-table field and the empty entry make 3; the table's text, number, date
    // and picture fields are left out.
    EXPECT_EQ(fields->count(), 3);
    Choose(fields, QString::fromUtf8("明细"));
    sheet->accept();
  });
  EditWndObjProperties(Canvas(), g);
  EXPECT_EQ(g->m_fieldName, CString::FromUtf8("明细"));

  // Without a table the field-bound objects show no sheet.
  m_design.SetTable(nullptr);
  // No hook is set for this call, since no sheet may open; the field chosen earlier must stay.
  EditWndObjProperties(Canvas(), box);
  EXPECT_EQ(box->m_fieldName, CString::FromUtf8("数量"));
}

// A grid showing the window's own table is listed, shown and stored as "this".
TEST_F(PropertyPagesTest, TheGridSheetListsTheWindowsOwnTableAsThis) {
  auto grid = std::make_unique<CWndDefGrid>();
  CWndDefGrid* g = grid.get();
  g->m_fieldName = CWndDefGrid::kThisTable;
  m_design.AddObject(std::move(grid));
  QStringList entries;
  QString shown;
  WhenDialogShows(0, [&](QDialog* sheet) {
    auto* fields = sheet->findChild<QComboBox*>(QString::number(CWndSubTablePage::kField));
    for (int i = 0; i < fields->count(); ++i) entries << fields->itemText(i);
    shown = fields->currentText();
    // Choosing another field and then going back makes "this" a real choice of the user, not just
    // a value that nobody touched.
    Choose(fields, QString::fromUtf8("明细"));
    Choose(fields, QStringLiteral("this"));
    sheet->accept();
  });
  EditWndObjProperties(Canvas(), g);
  EXPECT_EQ(shown, QStringLiteral("this"));
  EXPECT_EQ(entries, (QStringList{QStringLiteral("this"), QString::fromUtf8("明细"), QString()}));
  EXPECT_EQ(g->m_fieldName, CWndDefGrid::kThisTable);
}

TEST_F(PropertyPagesTest, LabelSheetShowsAFormulasValueThroughTheStatisticPage) {
  // Returns a fixed formula whatever its page shows, so the test covers only what the label's
  // sheet does with a formula. The page is a member and lives as long as this object.
  class CFormulaPage : public IStatFormulaPage {
   public:
    CPropertyPage* GetPage() override { return &m_page; }
    CString GetFormula() const override { return "1+2"; }
    CCtrlGenralPage m_page;  // stands in for the table tools' page
  };
  SetStatFormulaPageFactory([](COTableDef*, const CString&) { return std::make_unique<CFormulaPage>(); });
  CWndObj* obj = AddLabel(0, 0, 50, 20);
  WhenDialogShows(0, [](QDialog* sheet) { sheet->accept(); });
  EditWndObjProperties(Canvas(), obj);
  // The factory is global and would otherwise serve the sheets of later tests.
  SetStatFormulaPageFactory(nullptr);
  auto* label = static_cast<CWndStaticText*>(obj);
  EXPECT_EQ(label->m_formula, "1+2");
  // The label keeps the formula and shows its value: "1+2" gives the caption "3".
  EXPECT_EQ(label->m_caption, "3");
}

TEST_F(PropertyPagesTest, ALabelPreviewsTheMembersFirstRecordAndKnowsNoColumnHiddenFromHim) {
  // Order D1 is 王芳's, barred to the member Li; the remarks are hidden from him.
  CODatabase db;
  db.AddUser("Admin", "");
  db.AddUser("Li", "");
  // The right is kept under the table's and the field's name joined by "@", here the field note of
  // table O.
  db.FindUser("Li")->m_columnRights.SetAt("O@note", kRightStarHide);
  auto orders = std::make_unique<COTableDef>("O");
  for (const char* name : {"k", "who", "note"}) orders->AddField(name, kFieldText, FALSE);
  const char* rows[][3] = {{"D1", "x", "S1"}, {"D2", "y", "S2"}};
  for (int row = 0; row < 2; ++row) {
    for (int f = 0; f < 3; ++f) orders->SetCellText(orders->GetFieldName(f), row, rows[row][f], 0);
  }
  // Li's filter leaves out rows whose who is "x". That drops D1, so his first record is D2, while
  // Admin still gets D1.
  orders->m_userFilter = "[who]<>\"x\"";
  orders->m_allowedUsers = {"Li"};
  COTableDef* table = orders.get();
  db.AddTable(std::move(orders));
  // The design and the dialog both hold the table, so both are switched to the one in db.
  m_design.SetTable(table);
  m_dialog->m_table = table;

  // Static because a member function of a local class cannot use the automatic variables of the
  // enclosing function. The loop sets it before each sheet opens.
  static CString formula;
  class CFormulaPage : public IStatFormulaPage {
   public:
    CPropertyPage* GetPage() override { return &m_page; }
    CString GetFormula() const override { return formula; }
    CCtrlGenralPage m_page;
  };
  SetStatFormulaPageFactory([](COTableDef*, const CString&) { return std::make_unique<CFormulaPage>(); });
  const struct {
    // For each formula, the caption Li must get and the one Admin must get. "static" is the
    // label's unchanged caption and marks a formula that was refused.
    const char* formula;
    const char* li;
    const char* admin;
  } cases[] = {
      {"[k]", "D2", "D1"},
      {"[k]+\"/\"+[who]", "D2/y", "D1/x"},
      // The member's label may not read what is hidden from him: it is not stored, and
      // the label keeps its caption.
      {"[note]", "static", "S1"},
      {"[k]+\"/\"+[note]", "static", "D1/S1"},
  };
  for (const auto& c : cases) {
    for (const char* user : {"Li", "Admin"}) {
      db.m_currentUser = user;
      formula = c.formula;
      // A new label for each case, so that no caption or formula is left over from the one before.
      CWndObj* obj = AddLabel(0, 0, 50, 20);
      WhenDialogShows(0, [](QDialog* sheet) { sheet->accept(); });
      EditWndObjProperties(Canvas(), obj);
      EXPECT_EQ(static_cast<CWndStaticText*>(obj)->m_caption, std::string(user) == "Li" ? c.li : c.admin)
          << c.formula << " as " << user;
      const bool stored = static_cast<CWndStaticText*>(obj)->m_formula == CString(c.formula);
      // Admin's formulas are all stored; Li's only where the table above expects a value instead
      // of "static". "[k]+\"/\"+[note]" is refused as a whole, although he may read k.
      EXPECT_EQ(stored, std::string(user) == "Admin" || std::string(c.li) != "static")
          << c.formula << " as " << user;
    }
  }
  SetStatFormulaPageFactory(nullptr);
  // db and its table end with this test, but the design and the dialog live on until the fixture
  // is taken down, so both go back to the fixture's table.
  m_design.SetTable(m_table.get());
  m_dialog->m_table = m_table.get();
}

// ---- picture pick --------------------------------------------------------------------------

// The files folder, the picture and its folder elsewhere have Chinese names, one of whose
// characters ends in "\\" in code page 936.
class PicturePick : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    // Only the name is made here. The folder itself does not exist yet, so the first copy has to
    // create it.
    m_folder = m_dir.path() + QString::fromUtf8("/账目 昞.files");
    m_elsewhere = m_dir.path() + QString::fromUtf8("/相册/照片.bmp");
    QDir().mkpath(m_dir.path() + QString::fromUtf8("/相册"));
    Write(m_elsewhere, "new picture");
  }
  void TearDown() override {
    // The file dialog hook is global and stays set after Pick until it is replaced, so it is
    // cleared for later tests.
    SetFileDialogHook(nullptr);
    DesignerTest::TearDown();
  }
  static void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  static QByteArray Read(const QString& path) {
    QFile file(path);
    // A missing file reads as empty, which cannot be mistaken for the picture's contents.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  void Pick(const QString& path) {
    SetFileDialogHook(
        [path](const FileDialogRequest&) -> std::optional<CString> { return FromQString(path); });
  }
  // Answers the copy-or-move question: copy (or move) and OK, or Cancel. The question's
  // target text goes to `target`.
  static void AnswerCopyMove(bool move, bool ok, QString* target = nullptr) {
    // The hook runs only when the question appears, so target must still exist then; it stays
    // untouched if nothing is asked.
    WhenDialogShows(239, [move, ok, target](QDialog* dialog) {
      if (target != nullptr)
        *target = dialog->findChild<QLineEdit*>(QString::number(CFileCopyMoveDlg::kTarget))->text();
      // Copying is what the dialog does when nothing is clicked, so only a move needs a click.
      if (move) dialog->findChild<QAbstractButton*>("1011")->click();
      if (ok)
        dialog->accept();
      else
        dialog->reject();
    });
  }
  static CString Name(const char* utf8) { return CString::FromUtf8(utf8); }

  QTemporaryDir m_dir;
  QString m_folder, m_elsewhere;
};

TEST_F(PicturePick, APictureFromElsewhereIsCopiedIntoTheFilesFolder) {
  Pick(m_elsewhere);
  QString asked;
  AnswerCopyMove(false, true, &asked);
  CString target = "old.bmp";
  EXPECT_TRUE(PickPicture(nullptr, FromQString(m_folder), target));
  // The question shows the full target path with the question mark right behind it.
  EXPECT_EQ(asked, m_folder + QString::fromUtf8("/照片.bmp？"));
  // A picture inside the files folder is stored by its bare name, which replaces the old value.
  EXPECT_EQ(target, Name("照片.bmp"));
  EXPECT_EQ(Read(m_folder + QString::fromUtf8("/照片.bmp")), "new picture");
  EXPECT_EQ(Read(m_elsewhere), "new picture");

  // Already in the folder: only its name, nothing asked.
  Pick(m_folder + QString::fromUtf8("/照片.bmp"));
  QString unexpected;
  // Set as a trap: should the question appear after all, its text lands in unexpected and the
  // check below fails.
  AnswerCopyMove(false, false, &unexpected);
  target = "";
  EXPECT_TRUE(PickPicture(nullptr, FromQString(m_folder), target));
  EXPECT_EQ(target, Name("照片.bmp"));
  EXPECT_TRUE(unexpected.isEmpty()) << "asked " << unexpected.toStdString();
  EXPECT_TRUE(Messages().empty());
}

TEST_F(PicturePick, CancellingTheQuestionKeepsTheFullPath) {
  Pick(m_elsewhere);
  AnswerCopyMove(false, false);
  CString target;
  // Cancelling refuses only the copy, not the picture: the call succeeds and stores the full path,
  // and nothing is put in the files folder.
  EXPECT_TRUE(PickPicture(nullptr, FromQString(m_folder), target));
  EXPECT_EQ(target, FromQString(m_elsewhere));
  EXPECT_FALSE(QFile::exists(m_folder + QString::fromUtf8("/照片.bmp")));
}

TEST_F(PicturePick, AnotherFileOfTheSameNameIsKeptUnlessTheUserGivesItUp) {
  QDir().mkpath(m_folder);
  // A different picture already has the name, so a plain copy would destroy it.
  Write(m_folder + QString::fromUtf8("/照片.bmp"), "another record's picture");
  Pick(m_elsewhere);
  AnswerCopyMove(false, true);
  m_sink.QueueAnswer(IDNO);  // keep it: the new picture gets a free name
  CString target;
  EXPECT_TRUE(PickPicture(nullptr, FromQString(m_folder), target));
  EXPECT_EQ(Messages(), std::vector<CString>{FormatString(Text(IDS_FILE_NAME_TAKEN).GetString(),
                                                          Name("照片.bmp").GetString())});
  // The free name adds a number before the extension: 照片.bmp becomes 照片_1.bmp, and both files keep
  // their own contents.
  EXPECT_EQ(target, Name("照片_1.bmp"));
  EXPECT_EQ(Read(m_folder + QString::fromUtf8("/照片.bmp")), "another record's picture");
  EXPECT_EQ(Read(m_folder + QString::fromUtf8("/照片_1.bmp")), "new picture");

  // The file dialog still answers with the same outside picture. Its name is taken again, but this
  // time the user gives the old file up and moves the new one.
  AnswerCopyMove(true, true);
  m_sink.QueueAnswer(IDYES);  // replace it, moving the picture there
  EXPECT_TRUE(PickPicture(nullptr, FromQString(m_folder), target));
  EXPECT_EQ(target, Name("照片.bmp"));
  EXPECT_EQ(Read(m_folder + QString::fromUtf8("/照片.bmp")), "new picture");
  // After a move the picture is gone from where it came from, unlike after the copy above.
  EXPECT_FALSE(QFile::exists(m_elsewhere));
}

TEST_F(PicturePick, WithoutAFilesFolderTheDocumentMustBeSavedFirst) {
  Pick(m_elsewhere);
  CString target = "old.bmp";
  // With no files folder there is nowhere to put a picture: the call fails, the old value stays,
  // and one message tells the user to save first.
  EXPECT_FALSE(PickPicture(nullptr, CString(), target));
  EXPECT_EQ(target, "old.bmp");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], Text(IDS_SAVE_FILE_FIRST));
}

}  // namespace
