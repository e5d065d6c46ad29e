// Start-up: the first run, the welcome dialog and its choices, the command line, the
// auto-open file, and the mail item.

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <map>

#include "app/app_ids.h"
#include "app/app_paths.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/dialogs.h"
#include "app/doc_template.h"
#include "app/main_frame.h"
#include "app/prompt_dialogs.h"
#include "app/tests/app_fixture.h"
#include "controls/printer_list.h"
#include "document/document_file.h"
#include "forms/model/system_look.h"
#include "formula/builder/formula_builder_dlg.h"
#include "formula/db_expression.h"
#include "formula/formula_variables.h"
#include "grid/grid_dialogs.h"
#include "model/database.h"
#include "model/dibmap.h"
#include "platform/base/profile.h"
#include "platform/base/string_table.h"
#include "platform/ui/app_printer.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/screenshot.h"
#include "tabletools/browse_picture_dlg.h"
#include "tabletools/input_wnd_list_dlg.h"
#include "tabletools/table_design_dlg.h"
#include "tabletools/text_edit_dlg.h"

namespace {

// Starts the program under prepared conditions and checks what it opens, shows and writes back.
// The start-up tests set the profile, the program folder and the files first, register their
// dialog handlers next and call Start() last, because the welcome dialog runs inside Start(). What
// came of it is then read from m_app, the profile or the recording desktop. Later tests use the
// started program to reach formulas, the system look and the grid's dialogs, while the CommandLine
// test calls the parser without an application. Titles are compared as a whole list, so a document
// too many fails as surely as a wrong one.
std::vector<CString> DocumentTitles(CTavelinApp& app) {
  std::vector<CString> titles;
  for (CDataDoc* doc : app.GetDocuments()) titles.push_back(doc->GetTitle());
  return titles;
}

class StartupTest : public AppTest {
 protected:
  // The folder and the file name are joined without a separator, so ProgramFolder() has to end in
  // one.
  CString Sample() const { return ProgramFolder() + LoadResString(IDS_SAMPLE_FILE); }
  // Counts welcome dialogs and closes each with `button`'s choice (-1: cancel).
  void WatchWelcome(int pressButton = -1) {
    // Has to be called before Start(), which does not return until the dialog is answered.
    // `pressButton` is captured by value because the handler runs after this method has returned.
    WhenDialogShows(IDD_WELCOME, [this, pressButton](QDialog* dialog) {
      ++m_welcomes;
      auto* welcome = static_cast<CWelcomeDlg*>(dialog);
      if (pressButton < 0) {
        welcome->reject();
      } else {
        welcome->GetDlgItem<QAbstractButton>(static_cast<UINT>(pressButton))->click();
      }
    });
  }
  // Counts across starts; a test that starts the program repeatedly and checks each start has to
  // set it back to 0.
  int m_welcomes = 0;
};

TEST_F(StartupTest, FirstRunOpensTheSampleAndRecordsTheProgramFolderThenTheNextStartWelcomes) {
  // The sample has to exist before the start, or the first run falls back to a new document.
  // SkipFirstRun() is left out on purpose, so the profile still counts as unused.
  WriteDocument(Sample(), {});
  ASSERT_TRUE(Start());
  // The default of 1 is what a missing key would give, so a 0 proves that the start wrote the
  // entry.
  EXPECT_EQ(Profile().GetProfileInt("Settings", "IsFirstRun", 1), 0);
  EXPECT_EQ(Profile().GetProfileString("Settings", "TavelinDir"), ProgramFolder());
  EXPECT_EQ(DocumentTitles(*m_app), std::vector<CString>{LoadResString(IDS_SAMPLE_FILE)});

  // The second start needs a new application on the same profile. The documents are closed while
  // the application that owns them still exists.
  m_app->CloseAllDocuments();
  m_app.reset();
  // Registered after the first start, so the count belongs to the second one alone.
  WatchWelcome();
  ASSERT_TRUE(Start());
  EXPECT_EQ(m_welcomes, 1) << "the second start shows the welcome dialog";
  EXPECT_EQ(DocumentTitles(*m_app).size(), 1u) << "cancelling it makes a new document";
}

TEST_F(StartupTest, FirstRunWithoutTheSampleMakesANewDocument) {
  ASSERT_TRUE(Start());
  // With no sample to open, the title is the template's document name followed by 1, the number of
  // the first untitled document.
  CString untitled = m_app->GetDocTemplate()->GetDocString(CDocTemplate::docName) + "1";
  EXPECT_EQ(DocumentTitles(*m_app), std::vector<CString>{untitled});
}

TEST_F(StartupTest, TheSampleOfAReadOnlyProgramFolderIsCopiedForTheUser) {
  WriteDocument(Sample(), Tables(MakeTable("T", 1)));
  // Read and execute rights remain, so the sample can still be found and read while nothing can be
  // created beside it.
  QFile::setPermissions(ToQString(ProgramFolder()), QFile::ReadOwner | QFile::ExeOwner);
  // A privileged user can write in spite of the permissions, and then the condition under test
  // cannot be produced.
  if (IsFolderWritable(ProgramFolder())) GTEST_SKIP() << "the folder stays writable for this user";
  ASSERT_TRUE(Start());
  ASSERT_EQ(m_app->GetDocuments().size(), 1u);
  CDataDoc* doc = m_app->GetDocuments().front();
  // The original and the copy share a file name, so only the full path shows which of them was
  // opened.
  EXPECT_EQ(doc->GetPathName(), UserDataFolder() + LoadResString(IDS_SAMPLE_FILE));
  EXPECT_TRUE(doc->HasLock());
  // Files in a folder cannot be removed without write permission on it, so the permission is given
  // back for the clean-up.
  QFile::setPermissions(ToQString(ProgramFolder()), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(StartupTest, ADocumentOnTheCommandLineSkipsTheWelcomeDialog) {
  // The welcome dialog stays switched on here; otherwise a count of 0 would say nothing about the
  // command line.
  SkipFirstRun(/*welcome=*/true);
  CString path = Scratch("orders.odb");
  WriteDocument(path, Tables(MakeTable("Orders", 2)));
  // Besides counting, the watcher would cancel a dialog that did appear, so a failure shows as a
  // wrong count instead of a start that waits for an answer.
  WatchWelcome();
  ASSERT_TRUE(Start({ToQString(path)}));
  EXPECT_EQ(m_welcomes, 0);
  EXPECT_EQ(DocumentTitles(*m_app), std::vector<CString>{"orders.odb"});
}

TEST_F(StartupTest, TheAutoOpenFileIsOpenedInsteadOfTheCommandLineDocument) {
  SkipFirstRun();
  CString autoOpen = Scratch("auto.odb");
  CString named = Scratch("named.odb");
  // Both files exist, so the outcome depends on precedence and not on one of them failing to open.
  // The one-element list also rules out that both were opened.
  WriteDocument(autoOpen, {});
  WriteDocument(named, {});
  WritePrivateProfileString("SystemList", "AutoOpen", autoOpen.GetString(), ProgramFolder() + "tvsystem.ini");
  ASSERT_TRUE(Start({ToQString(named)}));
  EXPECT_EQ(DocumentTitles(*m_app), std::vector<CString>{"auto.odb"});
}

TEST_F(StartupTest, TheAutoOpenNameIsAlsoLookedUpInTheProgramFolder) {
  SkipFirstRun();
  WriteDocument(ProgramFolder() + "start.odb", {});
  // Unlike the full path of the test above, this is a bare file name, which can be found only by
  // searching the program folder.
  WritePrivateProfileString("SystemList", "AutoOpen", "start.odb", ProgramFolder() + "tvsystem.ini");
  ASSERT_TRUE(Start());
  EXPECT_EQ(DocumentTitles(*m_app), std::vector<CString>{"start.odb"});
}

TEST_F(StartupTest, WelcomeChoicesDecideWhatOpens) {
  // One row per way out of the dialog. The title "new" is a marker for an untitled document, not a
  // title to compare: {1287, "last.odb", false} expects the recent file, {1291, "new", true} a new
  // document with the FAQ opened beside it.
  struct Case {
    UINT button;  // 0: cancel
    const char* expectedTitle;
    bool faqOpened;
  };
  const Case cases[] = {
      {0, "new", false},
      {1286, "new", false},
      {1291, "new", true},
      {1287, "last.odb", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Each pass starts the program again, so the profile, the files and the desktop's record are
    // prepared anew instead of being inherited from the pass before.
    SkipFirstRun(/*welcome=*/true);
    CString last = Scratch("last.odb");
    WriteDocument(last, {});
    // File1 is the entry that button 1287 is expected to open; the other choices must leave it
    // alone although it is there.
    Profile().WriteProfileString("Recent File List", "File1", last.GetString());
    WriteDocument(ProgramFolder() + "FAQ.txt", {});
    m_desktop.m_opened.clear();
    // The table writes cancel as 0, while WatchWelcome expects a negative number for it.
    WatchWelcome(c.button == 0 ? -1 : static_cast<int>(c.button));
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_welcomes, 1);
    ASSERT_EQ(m_app->GetDocuments().size(), 1u);
    CString title = m_app->GetDocuments().front()->GetTitle();
    if (CString(c.expectedTitle) == "new") {
      // An untitled document is recognised by its empty path, which does not depend on the number
      // in its title.
      EXPECT_TRUE(m_app->GetDocuments().front()->GetPathName().IsEmpty()) << title.GetString();
    } else {
      EXPECT_EQ(title, c.expectedTitle);
    }
    // Compares whether anything was handed to the desktop, not which file it was.
    EXPECT_EQ(!m_desktop.m_opened.empty(), c.faqOpened);
    // Leaves no document, application or count behind, so that the next pass begins like a fresh
    // start.
    m_app->CloseAllDocuments();
    m_app.reset();
    m_welcomes = 0;
  }
}

// The six picture buttons show their bitmaps, each its own, beside their captions; the
// two hidden ones have theirs too.
TEST_F(StartupTest, TheWelcomeButtonsShowTheirPictures) {
  SkipFirstRun(/*welcome=*/true);
  // Filled by the handler during Start() and compared afterwards, so it has to outlive the dialog.
  std::map<UINT, QImage> pictures;
  WhenDialogShows(IDD_WELCOME, [&pictures](QDialog* dialog) {
    for (UINT id : {1286u, 1287u, 1288u, 1289u, 1291u, 1293u}) {
      auto* button = static_cast<CWelcomeDlg*>(dialog)->GetDlgItem<QPushButton>(id);
      ASSERT_NE(button, nullptr) << id;
      EXPECT_FALSE(button->text().isEmpty()) << id;
      EXPECT_EQ(button->iconSize(), QSize(32, 32)) << id;
      // Rendered to an image because images compare by their pixels, which icons do not offer.
      pictures[id] = button->icon().pixmap(32, 32).toImage();
    }
    EXPECT_TRUE(SaveScreenshot(dialog->grab(), QStringLiteral("app/welcome.png")));
    dialog->reject();
  });
  ASSERT_TRUE(Start());
  // An ASSERT inside the handler leaves the handler alone, not the test. This count makes sure
  // that six pictures were collected before they are compared; an empty map would pass the loops
  // below.
  ASSERT_EQ(pictures.size(), 6u);
  for (const auto& [id, picture] : pictures) {
    EXPECT_FALSE(picture.isNull()) << id;
    for (const auto& [other, otherPicture] : pictures) {
      if (other != id) EXPECT_NE(picture, otherPicture) << id << " and " << other;
    }
  }
}

TEST_F(StartupTest, TheWelcomeListStartsWithTheDemoLineWhichOpensTheSample) {
  // The welcome dialog is switched off for the start because the test builds its own.
  SkipFirstRun();
  ASSERT_TRUE(Start());
  CWelcomeDlg dlg;
  // DoModal() blocks, so the steps are queued to run once its event loop turns. Passing `dlg` as
  // the context drops the call if the dialog is gone by then.
  QTimer::singleShot(0, &dlg, [&dlg] {
    auto* list = dlg.GetDlgItem<QListWidget>(1141);
    ASSERT_EQ(list->count(), 1) << "no recent files: only the demo line";
    EXPECT_EQ(FromQString(list->item(0)->text()), LoadResString(IDS_OPEN_DEMO));
    // Calls the handler directly with row 0, which ends the dialog with IDOK.
    dlg.OnListDoubleClick(0);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // The dialog just reports a choice and a path. No document is opened here, and the test writes
  // no sample file, so the path is checked as text.
  EXPECT_EQ(dlg.m_choice, 1);
  EXPECT_EQ(dlg.m_path, ProgramFolder() + LoadResString(IDS_SAMPLE_FILE));
}

TEST_F(StartupTest, AClearedShowAtStartBoxIsWrittenBack) {
  SkipFirstRun(/*welcome=*/true);
  WhenDialogShows(IDD_WELCOME, [](QDialog* dialog) {
    auto* welcome = static_cast<CWelcomeDlg*>(dialog);
    // The box is cleared before the button is pressed, because the button ends the dialog and the
    // state of the box is taken from it then.
    welcome->GetDlgItem<QAbstractButton>(1285)->setChecked(false);
    welcome->GetDlgItem<QAbstractButton>(1286)->click();
  });
  ASSERT_TRUE(Start());
  // Read with 1 as the default, so an entry that was never written fails the test.
  EXPECT_EQ(Profile().GetProfileInt("Settings", "ShowWelcomeDlg", 1), 0);
}

TEST_F(StartupTest, TheMailItemIsAddedOnceBeforeTheLastItemOfTheFirstMenu) {
  ASSERT_TRUE(Start());
  // Looks the menu up again on every call, since the shown menu changes when the documents are
  // closed and when the item is inserted.
  auto mailItems = [this] {
    const MenuItemData& file = m_app->GetMainFrame()->ShownMenuData()->front();
    int count = 0;
    for (const MenuItemData& item : file.items) count += item.id == ID_FILE_SEND_MAIL ? 1 : 0;
    return count;
  };
  ASSERT_NE(m_app->GetMainFrame()->GetActiveDataView(), nullptr);
  // Compares pointers: with a document open, the frame shows that document's own menu data and not
  // a copy or the frame's default.
  ASSERT_EQ(m_app->GetMainFrame()->ShownMenuData(),
            m_app->GetMainFrame()->GetActiveDataView()->GetDataDoc()->GetDefaultMenu());
  EXPECT_EQ(mailItems(), 1) << "the document menu offers mailing already: no second item";

  // Without a document the frame falls back to its default menu, the one that InsertMailItem() has
  // to extend.
  m_app->CloseAllDocuments();
  ProcessEvents();
  ASSERT_EQ(m_app->GetMainFrame()->ShownMenuData(), &m_app->GetMainFrame()->DefaultMenuData());
  m_app->InsertMailItem();
  const std::vector<MenuItemData>& items = m_app->GetMainFrame()->ShownMenuData()->front().items;
  // Guards the indexes below, because size() - 3 is unsigned and would wrap round on a shorter
  // list. With n items the separator is at n-3, the mail item at n-2 and the exit item at n-1.
  ASSERT_GE(items.size(), 3u);
  EXPECT_EQ(items[items.size() - 2].id, ID_FILE_SEND_MAIL);
  EXPECT_EQ(items[items.size() - 2].caption, LoadResString(IDS_SEND_MAIL_ITEM))
      << "in the program's language";
  EXPECT_EQ(items[items.size() - 3].kind, MenuItemData::Kind::separator);
  EXPECT_EQ(items.back().id, ID_APP_EXIT);
  EXPECT_EQ(mailItems(), 1);
  m_app->InsertMailItem();
  EXPECT_EQ(mailItems(), 1) << "an existing item is not added again";
  // The checks above read the menu data; this one makes sure that the item reached the menu bar
  // the user sees.
  EXPECT_TRUE(FindCommandAction(m_app->GetMainFrame()->menuBar(), ID_FILE_SEND_MAIL));
}

TEST_F(StartupTest, RegistrationSwitchesEndTheStart) {
  SkipFirstRun();
  // A false result is the expected outcome: the switch is handled and the program does not go on
  // to run.
  EXPECT_FALSE(Start({"-Unregister"}));
}

TEST_F(StartupTest, ThePrinterOfTheLastSessionIsTheApplicationsPrinter) {
  SkipFirstRun();
  // The first installed printer, or the PDF printer on a machine without printers.
  const CString name = CPrinterList().GetPrinterName(0);
  Profile().WriteProfileString("PrinterConfig", "PrinterName", name.GetString());
  Profile().WriteProfileString("PrinterConfig", "Spooler", "winspool");
  Profile().WriteProfileString("PrinterConfig", "Port", "FILE:");
  Profile().WriteProfileInt("PrinterConfig", "Landscape", 2);
  // The application's printer is shared by the whole process. Reset first, it cannot still hold
  // settings of an earlier test that would satisfy the checks.
  AfxGetAppPrinter().Reset();
  ASSERT_TRUE(Start());
  EXPECT_EQ(AfxGetAppPrinter().GetSettings().device, name);
  EXPECT_EQ(AfxGetAppPrinter().GetOrientation(), DMORIENT_LANDSCAPE);
  EXPECT_EQ(m_app->GetPrinterDeviceName(), name);
  EXPECT_EQ(AfxGetPrinterList().GetPrinterName(0), name) << "the list read at start-up";
  // The count is one past the last index: with one printer, 0 is accepted and 1 is refused.
  EXPECT_FALSE(m_app->SelectPrinter(AfxGetPrinterList().GetCount()));
  EXPECT_TRUE(m_app->SelectPrinter(0));
  // Portrait replaces the landscape setting read at the start, so the orientation check below sees
  // a real change.
  m_app->SetPrinterPaper(DMPAPER_USER, 1840, 2600, DMORIENT_PORTRAIT);
  EXPECT_EQ(AfxGetAppPrinter().GetPaperSize(), DMPAPER_USER);
  EXPECT_EQ(AfxGetAppPrinter().GetPaperWidth(), 1840);
  EXPECT_EQ(AfxGetAppPrinter().GetOrientation(), DMORIENT_PORTRAIT);
  // Keeps the custom paper and the chosen printer from leaking into later tests of the same
  // process.
  AfxGetAppPrinter().Reset();
}

TEST(CommandLine, ParsesFilesAndSwitches) {
  struct Case {
    QStringList args;
    CCommandLineInfo::ShellCommand command;
    bool splash;
    const char* file;  // the file's name
  };
  // A leading slash alone does not make a switch: "/p" asks for printing, while "/tmp/p" is a file
  // to open. The embedding and automation switches turn the splash off, and with automation a file
  // named after it is still opened.
  const Case cases[] = {
      {{}, CCommandLineInfo::FileNew, true, ""},
      {{"/tmp/a.odb"}, CCommandLineInfo::FileOpen, true, "/tmp/a.odb"},
      {{"-p", "/tmp/a.odb"}, CCommandLineInfo::FilePrint, true, "/tmp/a.odb"},
      {{"/p", "/tmp/a.odb"}, CCommandLineInfo::FilePrint, true, "/tmp/a.odb"},
      {{"-dde"}, CCommandLineInfo::FileDDE, true, ""},
      {{"-Embedding"}, CCommandLineInfo::FileNew, false, ""},
      {{"/Automation", "/tmp/a.odb"}, CCommandLineInfo::FileOpen, false, "/tmp/a.odb"},
      {{"/tmp/p"}, CCommandLineInfo::FileOpen, true, "/tmp/p"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    CCommandLineInfo info;
    ParseCommandLine(c.args, info);
    EXPECT_EQ(info.m_nShellCommand, c.command);
    EXPECT_EQ(info.m_bShowSplash != FALSE, c.splash);
    EXPECT_EQ(info.m_strFileName, c.file);
  }
  CCommandLineInfo printTo;
  // The print-to switch takes the file and then three names in a fixed order: printer, driver and
  // port.
  ParseCommandLine({"-pt", "/tmp/a.odb", "printer", "driver", "port"}, printTo);
  EXPECT_EQ(printTo.m_nShellCommand, CCommandLineInfo::FilePrintTo);
  EXPECT_EQ(printTo.m_strPrinterName, "printer");
  EXPECT_EQ(printTo.m_strPortName, "port");
}

TEST_F(StartupTest, TheProgramComputesFormulas) {
  // What the program links: a column formula, a condition and a reference to a related
  // table's cell all compute.
  SkipFirstRun();
  CString path = Scratch("computed.odb");
  {
    std::unique_ptr<COTableDef> orders = MakeTable("Orders", 2);
    orders->AddField("Qty", kFieldDouble, FALSE);
    orders->AddField("Twice", kFieldDouble, FALSE);
    // Neither Twice nor Price is given cell texts, so the values read at the end can come only
    // from their formulas.
    orders->FindField("Twice")->m_formula = "[Qty]*2";
    orders->AddField("Price", kFieldDouble, FALSE);
    orders->FindField("Price")->m_formula = "[Goods@Cost]";
    orders->FindField("Qty")->SetCellText(0, "3");
    orders->FindField("Qty")->SetCellText(1, "5");
    std::unique_ptr<COTableDef> goods = MakeTable("Goods", 2);
    goods->AddField("Cost", kFieldDouble, FALSE);
    goods->FindField("Cost")->SetCellText(0, "7");
    goods->FindField("Cost")->SetCellText(1, "1.5");
    // The keys are stored crosswise, "k2" in row 0 and "k1" in row 1. A reference that matched row
    // numbers instead of keys would give order row 1 the cost 1.5 and not 7.
    for (const char* key : {"k2", "k1"}) goods->FindField("Note")->SetCellText(key[1] == '2' ? 0 : 1, key);
    orders->FindField("Note")->SetCellText(0, "k1");
    orders->FindField("Note")->SetCellText(1, "k2");
    CDocumentData data;
    data.m_database = std::make_unique<CODatabase>();
    data.m_database->AddUser("Admin", "");
    for (auto* table : {&orders, &goods}) {
      (*table)->SetDatabase(data.m_database.get());
      // Moving hands the table to the database and leaves `orders` and `goods` empty, so
      // everything set through them has to come before this loop.
      data.m_database->m_tables.push_back(std::move(*table));
    }
    // Joins the tables by the text in Note; this is what [Goods@Cost] follows to find its row.
    data.m_database->AddRelation("Orders@Note", "Goods@Note", FALSE);
    SaveDocumentFile(path, data);
  }
  ASSERT_TRUE(Start({ToQString(path)}));
  ASSERT_EQ(m_app->GetDocuments().size(), 1u);
  CODatabase* db = m_app->GetDocuments().front()->GetDatabase();
  COTableDef* orders = db->FindTable("Orders");
  ASSERT_NE(orders, nullptr);
  CString text;
  // Row 1 has Qty 5, so Twice is 10. Its Note "k2" matches row 0 of Goods, so Price is 7.
  orders->GetCellText("Twice", 1, &text, 0);
  EXPECT_EQ(text, "10");
  orders->GetCellText("Price", 1, &text, 0);
  EXPECT_EQ(text, "7");
  // Twice is 6 in row 0 and 10 in row 1. The strict comparison leaves out the 6, so one row
  // counts.
  EXPECT_EQ(orders->CountRowsWhere("[Twice]>6", 0, 1), 1);
}

TEST_F(StartupTest, DesignObjectsTakeTheDesktopsButtonFace) {
  SkipFirstRun();
  // The palette and the system look belong to the whole process; both are saved here and put back
  // at the end for the tests that follow.
  const QPalette saved = QApplication::palette();
  QPalette palette = saved;
  // An unusual colour that a default look is unlikely to have, set before Start() because the look
  // is taken from the palette there.
  palette.setColor(QPalette::Button, QColor(12, 34, 56));
  QApplication::setPalette(palette);
  const WndSystemLook before = GetWndSystemLook();
  ASSERT_TRUE(Start());
  EXPECT_EQ(GetWndSystemLook().buttonFace, RGB(12, 34, 56));
  // The width depends on the desktop's style, so it is only required to be positive.
  EXPECT_GT(GetWndSystemLook().vScrollWidth, 0);
  QApplication::setPalette(saved);
  SetWndSystemLook(before);
}

TEST_F(StartupTest, FormulaVariablesAreAskedInTheirOwnDialog) {
  SkipFirstRun();
  ASSERT_TRUE(Start());
  // Answers are kept for the whole process, and one left from before would let the formula compute
  // without asking.
  FormulaVariableCache::RemoveAll();
  CString asked;
  WhenDialogShows(IDD_VARIABLE_PROMPT, [&asked](QDialog* dialog) {
    auto* prompt = static_cast<CVariablePromptDlg*>(dialog);
    asked = FromQString(prompt->GetDlgItem<QLabel>(1588)->text());
    prompt->GetDlgItem<QLineEdit>(1587)->setText("12");
    dialog->accept();
  });
  FormulaValue value;
  // No table is needed, as the formula refers to nothing but the variable. It appears twice, so an
  // answer of 12 gives 12 + 12 = 24.
  CDBExpression expr(nullptr, 0);
  ASSERT_EQ(expr.Evaluate(CString::FromUtf8("[{最低}]+[{最低}]"), value), 1);
  EXPECT_EQ(value.m_dNumber, 24) << "asked once, answered 12";
  CString expected;
  expected.Format(LoadResString(IDS_FORMULA_VARIABLE_PROMPT).GetString(),
                  CString::FromUtf8("最低").GetString());
  EXPECT_EQ(asked, expected);
  // A generic prompt would have been recorded by the sink as its last call.
  EXPECT_TRUE(m_sink.m_calls.empty() || m_sink.m_calls.back().kind != CRecordingUiSink::Kind::prompt)
      << "not the generic text box";
  // Removes the stored 12, which would otherwise answer the same variable in a later test.
  FormulaVariableCache::RemoveAll();
}

TEST_F(StartupTest, BoundGridsOpenTheTableToolsDialogs) {
  SkipFirstRun();
  ASSERT_TRUE(Start());
  CODatabase database;
  database.AddTable(MakeTable("T", 1));
  COTableDef* table = database.GetTable(0);
  // The `ask` functions pass these by reference, and the accepted dialogs write their results
  // here; the checks after the loop read them.
  CString text = "old", formula = "[Name]", window;
  std::unique_ptr<CDibmap> picture;
  // `ask` opens the dialog and blocks until `answer` has closed it; `ok` is what it then returns,
  // true for an accepted dialog and false for a rejected one.
  struct Case {
    const char* name;
    UINT dialog;
    std::function<void(QDialog*)> answer;
    std::function<bool()> ask;
    bool ok;
  };
  const Case cases[] = {
      {"text editor", CTextEditDlg::IDD,
       [](QDialog* d) {
         d->findChild<QPlainTextEdit*>(QString::number(CTextEditDlg::kText))->setPlainText("new");
         d->accept();
       },
       [&] { return GridDialogs().EditText(nullptr, text); }, true},
      {"formula builder", CFormulaBuilderDlg::IDD,
       [](QDialog* d) {
         d->findChild<QLineEdit*>(QString::number(CFormulaBuilderDlg::kFormulaEdit))->setText("[Note]");
         d->accept();
       },
       [&] { return GridDialogs().EditCellFormula(nullptr, table, "Name", "?", formula); }, true},
      {"picture browser", CBrowsePictureDlg::IDD, [](QDialog* d) { d->accept(); },
       [&] { return GridDialogs().BrowsePicture(nullptr, picture); }, true},
      {"table design", CTableDesignDlg::IDD, [](QDialog* d) { d->reject(); },
       [&] { return GridDialogs().DesignTable(nullptr, table, "T", nullptr, CString()); }, false},
      {"input windows", CInputWndListDlg::IDD, [](QDialog* d) { d->reject(); },
       [&] { return GridDialogs().ChooseInputWindow(nullptr, table, window); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The two rejected dialogs expect false, which a call that opened nothing could return as
    // well; this flag tells the two apart.
    bool shown = false;
    WhenDialogShows(c.dialog, [&](QDialog* dialog) {
      shown = true;
      c.answer(dialog);
    });
    EXPECT_EQ(c.ask(), c.ok);
    EXPECT_TRUE(shown);
  }
  // Checked after the loop, so the later dialogs must also have left both texts alone.
  EXPECT_EQ(text, CString("new"));
  EXPECT_EQ(formula, CString("[Note]"));
}

}  // namespace
