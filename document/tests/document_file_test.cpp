/*
 * Stores documents to bytes or files, loads them again and checks the result, the login that
 * follows reading, and what survives a failure. A load that needs a login takes its answer from
 * m_login, so attempts are queued before the load call. Loads that throw must leave the target
 * document as it was, while a document of a newer version closes it. Saves must leave either the
 * old file or the whole new one, also when a background thread writes a copy.
 */
#include "document/document_file.h"

#include <gtest/gtest.h>

#include <future>

#include "document/background_save.h"
#include "document/tests/doc_test_util.h"
#include "document/tests/sample_document.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_tab_ctrl.h"
#include "model/app_settings.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "reports/model/reporter_data.h"
#include "reports/model/table_frame.h"

namespace {

// Stored low byte first: 2012 is 0x07DC, so a document begins with DC 07.
constexpr WORD kVersion2012 = 2012;

// A document with the given users (name, password) and nothing else.
std::unique_ptr<CDocumentData> DocWithUsers(
    std::initializer_list<std::pair<const char*, const char*>> users) {
  auto doc = std::make_unique<CDocumentData>();
  // A new document has no database until GetDatabase is called, so this call is what makes one to
  // hold the users.
  CODatabase* db = doc->GetDatabase();
  for (const auto& [name, password] : users) db->AddUser(name, password);
  return doc;
}

class DocumentFile : public DocumentTest {};

TEST_F(DocumentFile, SampleWritesReadsBackAndWritesTheSameBytes) {
  std::unique_ptr<CDocumentData> sample = MakeSampleDocument();
  const std::vector<BYTE> first = StoreDocumentBytes(*sample);

  // The sample has two users, so reading it asks for a login, and the answer must be waiting
  // before the load starts.
  m_login.QueueAttempt("Li", kSamplePassword);
  CDocumentData read;
  ASSERT_EQ(LoadDocumentBytes(first, "sample.odb", read), DocumentLoadResult::loaded);
  // The login sets m_lastUser to "Li", and that name is part of the stored bytes. The two results
  // can match only because the sample already names Li as its last user; a login as someone else
  // would change them.
  EXPECT_EQ(StoreDocumentBytes(read), first);

  // Spot checks that the parts really came back, not only their bytes.
  CODatabase* db = read.m_database.get();
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->GetTableCount(), 3);
  COTableDef* orders = db->FindTable("Orders");
  ASSERT_NE(orders, nullptr);
  EXPECT_EQ(orders->GetFieldCount(), 14);
  EXPECT_EQ(orders->GetRowCount(FALSE), 2);
  EXPECT_EQ(orders->FindField(U("名称"))->m_cellTexts[0], U("苹果\t红"));
  // Sub-tables belong to a row: this is the one in row 1 of Orders, counted from zero, and the
  // text of its second row is "item 1-1".
  COTableDef* sub = orders->FindField("Lines")->GetSubTable(1, FALSE);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetRowCount(FALSE), 2);
  EXPECT_EQ(sub->m_fields[0]->m_cellTexts[1], "item 1-1");
  ASSERT_EQ(orders->m_inputWindows.size(), 2u);
  // The downcast gives null for an object of another class, so the check after it shows that the
  // archive rebuilt the right type and not just some window.
  auto* entry = DynamicDowncast<CWndDesignData>(orders->m_inputWindows[0].get());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetObjectCount(), 12);
  auto* tab = DynamicDowncast<CWndTabCtrl>(entry->GetItem(11));
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->GetPageCount(), 1);
  auto* report = DynamicDowncast<CReporterData>(orders->m_reports[0].get());
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->GetBandCount(), 7);
  EXPECT_NE(DynamicDowncast<CTableFrame>(report->FindBand(kBandDetail)->GetObject(2)), nullptr);
  ASSERT_EQ(db->m_users.size(), 2u);
  EXPECT_TRUE(db->m_users[1]->VerifyPassword(kSamplePassword));
  // Parent pointers are compared with the objects of the loaded tree itself, since a child must
  // point at its new owner.
  EXPECT_EQ(db->m_departments[0]->m_menu->m_children[0]->m_children[0]->m_parent,
            db->m_departments[0]->m_menu->m_children[0].get());
  ASSERT_EQ(read.m_folders.size(), 2u);
  EXPECT_EQ(read.m_folders[0]->m_subFolders[0]->GetParent(), read.m_folders[0].get());
  EXPECT_EQ(read.m_loginHint, U("请用工号登录"));
  EXPECT_EQ(read.m_version, kVersion2012);
}

TEST_F(DocumentFile, SavedFileReadsBackWithTheUserLoggedIn) {
  std::unique_ptr<CDocumentData> sample = MakeSampleDocument();
  const CString path = Path("sample.odb");
  SaveDocumentFile(path, *sample);

  // The same login as in the byte test, but through a real file. The name reaches three places:
  // the document's current user, its last user and the database's current user.
  m_login.QueueAttempt("Li", kSamplePassword);
  CDocumentData read;
  ASSERT_EQ(LoadDocumentFile(path, read), DocumentLoadResult::loaded);
  EXPECT_EQ(read.m_currentUser, "Li");
  EXPECT_EQ(read.m_lastUser, "Li");
  EXPECT_EQ(read.m_database->m_currentUser, "Li");
  // Li has no window of his own; his department's comes in its place.
  EXPECT_EQ(read.m_database->m_currentUserNavigationWindow, U("导航"));
  ASSERT_EQ(m_login.m_hintsShown.size(), 1u);
  EXPECT_EQ(m_login.m_hintsShown[0], U("请用工号登录"));
  EXPECT_EQ(m_login.m_usersShown[0], (CStringArray{"Admin", "Li"}));
  // Nothing but the document is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), {}), 1);
}

TEST_F(DocumentFile, StoringWritesTheLayoutInOrder) {
  CDocumentData doc;
  doc.m_charset = 136;
  doc.m_loginHint = "hint";
  doc.m_lastUser = "Li";
  doc.m_folders.push_back(std::make_unique<CFolder>(CString("F"), nullptr));
  // Without a database the null object stands in its place.
  const std::vector<BYTE> bytes = StoreDocumentBytes(doc);
  // Version 2012, charset 136 (0x88) in one byte, then the null object 00 00 where the database
  // would be. The hint and last user follow, each with a length byte in front, then the folder
  // count 01 00. FF FF announces a class not yet seen in this archive, followed by its schema
  // number, the name length 07 00 and the name; the rest is the folder's own data.
  const std::vector<BYTE> expected =
      Hex("DC 07  88  00 00  04 'hint'  02 'Li'  01 00"
          "  FF FF D1 07 07 00 'CFolder'  00 00  00 00  01 'F'  00 00  00 00  00");
  EXPECT_EQ(bytes, expected);
}

TEST_F(DocumentFile, MetadataIsWrittenWithoutTablesAndTheTablesStay) {
  std::unique_ptr<CDocumentData> sample = MakeSampleDocument();
  const std::vector<BYTE> withTables = StoreDocumentBytes(*sample);
  // FALSE leaves the tables out of the bytes only. The document keeps its three tables and
  // m_tablesInArchive is 1 afterwards, so the next full store gives the same bytes as before.
  const std::vector<BYTE> metadata = StoreDocumentBytes(*sample, FALSE);
  EXPECT_LT(metadata.size(), withTables.size());
  EXPECT_EQ(sample->m_database->GetTableCount(), 3);
  EXPECT_EQ(sample->m_database->m_tablesInArchive, 1);
  EXPECT_EQ(StoreDocumentBytes(*sample), withTables);

  // Users are part of the metadata, so this load needs a login just as a full document does.
  m_login.QueueAttempt("Li", kSamplePassword);
  CDocumentData read;
  ASSERT_EQ(LoadDocumentBytes(metadata, "meta", read), DocumentLoadResult::loaded);
  EXPECT_EQ(read.m_database->GetTableCount(), 0);
  EXPECT_EQ(read.m_database->m_users.size(), 2u);
}

TEST_F(DocumentFile, NewDocumentHasOneAdministratorWithoutPassword) {
  CDocumentData doc;
  doc.InitNewDocument();
  ASSERT_EQ(doc.m_database->m_users.size(), 1u);
  EXPECT_EQ(doc.m_database->m_users[0]->m_name, "Admin");
  EXPECT_EQ(doc.GetAdminName(), "Admin");

  // Read back, it opens without a login as that user.
  CDocumentData read;
  // A name that must not survive: the only user of the file takes its place even though no prompt
  // is shown.
  read.m_currentUser = "Someone";
  ASSERT_EQ(LoadDocumentBytes(StoreDocumentBytes(doc), "new.odb", read), DocumentLoadResult::loaded);
  EXPECT_TRUE(m_login.m_hintsShown.empty());
  EXPECT_EQ(read.m_currentUser, "Admin");
}

TEST_F(DocumentFile, AdminNameOfADatabaseWithoutUsersAddsTheCurrentUser) {
  CDocumentData doc;
  doc.m_currentUser = "Boss";
  // The document has no database yet. The call makes one, adds the current user to it and returns
  // that name, so asking for the administrator changes the document.
  EXPECT_EQ(doc.GetAdminName(), "Boss");
  ASSERT_EQ(doc.m_database->m_users.size(), 1u);
  EXPECT_EQ(doc.m_database->m_users[0]->m_name, "Boss");
  EXPECT_EQ(doc.m_database->m_currentUser, "Boss");
}

// ---- the login after reading

struct LoginCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> users;  // name, password
  std::vector<std::pair<const char*, const char*>> attempts;
  bool silent;                  // try the document's current user with the password below
  const char* silentPassword;   // (current user "Admin")
  bool asked;                   // the login prompt was shown
  const char* current;          // nullptr: the load is abandoned
  const char* silentUser = "";  // the user to try instead of the current user
};

TEST_F(DocumentFile, LoginRules) {
  // A lone user without a password is let in unasked, but a second user brings the prompt back
  // even if neither has a password. Passwords are case-sensitive: "X" does not open an account
  // whose password is "x". A silent login that fails falls back to the prompt, as with "b" against
  // "a", where Li then logs in.
  const LoginCase cases[] = {
      {"no users: nobody logs in", {}, {}, false, "", false, "Admin"},
      {"one user without password", {{"Boss", ""}}, {}, false, "", false, "Boss"},
      {"one user with password", {{"Boss", "x"}}, {{"Boss", "x"}}, false, "", true, "Boss"},
      {"two users without passwords still ask",
       {{"Boss", ""}, {"Li", ""}},
       {{"Li", ""}},
       false,
       "",
       true,
       "Li"},
      {"wrong password, then right",
       {{"Boss", "x"}},
       {{"Boss", "y"}, {"Boss", "x"}},
       false,
       "",
       true,
       "Boss"},
      {"cancelled", {{"Boss", "x"}}, {}, false, "", true, nullptr},
      {"only wrong passwords", {{"Boss", "x"}}, {{"Boss", "X"}}, false, "", true, nullptr},
      {"silent login matches", {{"Boss", "x"}, {"Admin", ""}}, {}, true, "", false, "Admin"},
      {"silent login with a wrong password asks",
       {{"Admin", "a"}, {"Li", ""}},
       {{"Li", ""}},
       true,
       "b",
       true,
       "Li"},
      {"silent login as the user typed", {{"Admin", ""}, {"Li", "p"}}, {}, true, "p", false, "Li", "Li"},
      {"without the silent login the same file asks",
       {{"Admin", ""}, {"Li", "p"}},
       {{"Li", "p"}},
       false,
       "",
       true,
       "Li"},
  };
  for (const LoginCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = std::make_unique<CDocumentData>();
    // Without users the database is never made, so the file holds the null object in its place.
    // The checks below still expect the loaded document to have a database, with "Admin" as its
    // current user.
    if (!c.users.empty()) {
      CODatabase* db = doc->GetDatabase();
      for (const auto& [name, password] : c.users) db->AddUser(name, password);
    }
    const std::vector<BYTE> bytes = StoreDocumentBytes(*doc);
    // Answers and shown hints from the previous case would otherwise carry over and spoil the
    // check of c.asked.
    m_login.Clear();
    for (const auto& [name, password] : c.attempts) m_login.QueueAttempt(name, password);
    DocumentLoadOptions options;
    options.trySilentLogin = c.silent;
    options.password = c.silentPassword;
    options.user = c.silentUser;

    CDocumentData read;
    // A marker value: it must still be there after an abandoned load.
    read.m_loginHint = "before";
    if (c.current) {
      ASSERT_EQ(LoadDocumentBytes(bytes, "login.odb", read, options), DocumentLoadResult::loaded);
      EXPECT_EQ(read.m_currentUser, c.current);
      EXPECT_EQ(read.m_database->m_currentUser, c.current);
      // The last user is checked only when the file has users, because otherwise nobody logs in.
      if (!c.users.empty()) {
        EXPECT_EQ(read.m_lastUser, c.current);
      }
    } else {
      // An abandoned login comes out as a file exception that names the document, not as a return
      // value, so callers must catch it as they do an unreadable file.
      try {
        LoadDocumentBytes(bytes, "login.odb", read, options);
        ADD_FAILURE() << "the load went through";
      } catch (const CFileException& e) {
        EXPECT_EQ(e.m_lOsError, 13);
        EXPECT_EQ(e.m_strFileName, "login.odb");
      }
      // The document is as it was.
      EXPECT_EQ(read.m_database, nullptr);
      EXPECT_EQ(read.m_loginHint, "before");
    }
    // The prompt records a hint when it is shown, even an empty one, so a non-empty list means the
    // user was asked.
    EXPECT_EQ(!m_login.m_hintsShown.empty(), c.asked);
  }
}

TEST_F(DocumentFile, NavigationWindowOfTheUserElseOfTheDepartment) {
  struct Case {
    const char* own;
    const char* department;  // the department's window
    const char* expected;
  } cases[] = {{"Mine", "Theirs", "Mine"}, {"", "Theirs", "Theirs"}, {"", "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // One user without a password, so the load logs Boss in without a queued attempt.
    auto doc = DocWithUsers({{"Boss", ""}});
    CODatabase* db = doc->m_database.get();
    db->m_users[0]->m_navigationWindow = c.own;
    // The user refers to the department by name, so this text must match the one given to
    // AddDepartment for the fallback to find its window.
    db->m_users[0]->m_department = "Sales";
    db->AddDepartment("Sales");
    db->m_departments[0]->m_navigationWindow = c.department;
    CDocumentData read;
    LoadDocumentBytes(StoreDocumentBytes(*doc), "nav.odb", read);
    EXPECT_EQ(read.m_database->m_currentUserNavigationWindow, c.expected);
  }
}

TEST_F(DocumentFile, ClientOnlyDatabaseAdmitsOnlyItsAdministrator) {
  // Boss, the first user added, is the administrator here. Two users make the prompt appear in
  // both loads.
  auto doc = DocWithUsers({{"Boss", ""}, {"Li", ""}});
  doc->m_database->m_clientOnly = 1;
  const std::vector<BYTE> bytes = StoreDocumentBytes(*doc);

  m_login.QueueAttempt("Boss", "");
  CDocumentData asAdmin;
  EXPECT_EQ(LoadDocumentBytes(bytes, "c.odb", asAdmin), DocumentLoadResult::loaded);
  EXPECT_TRUE(m_ui.Messages().empty());

  m_login.QueueAttempt("Li", "");
  CDocumentData asClerk;
  // Li's name and password are accepted, yet the load is refused afterwards with a message and a
  // file exception, and the document stays without a database.
  EXPECT_THROW(LoadDocumentBytes(bytes, "c.odb", asClerk), CFileException);
  EXPECT_EQ(m_ui.Messages(), std::vector<CString>{LoadResString(34221)});
  EXPECT_EQ(asClerk.m_database, nullptr);
}

// ---- versions

TEST_F(DocumentFile, NewerVersionIsRefusedAndTheDocumentClosed) {
  // The document is filled first, so that the checks below can tell a closed document from one
  // left alone. A refused newer version empties it, unlike a damaged file, which leaves it
  // unchanged.
  CDocumentData doc;
  doc.InitNewDocument();
  doc.m_folders.push_back(std::make_unique<CFolder>());
  // Version 2013 followed by bytes no reader would accept: nothing after the version is read.
  const std::vector<BYTE> bytes = {0xDD, 0x07, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(LoadDocumentBytes(bytes, "new.odb", doc), DocumentLoadResult::tooNew);
  EXPECT_EQ(m_ui.Messages(), std::vector<CString>{LoadResString(34251)});
  EXPECT_EQ(doc.m_version, 2013);
  EXPECT_EQ(doc.m_database, nullptr);
  EXPECT_TRUE(doc.m_folders.empty());
  EXPECT_TRUE(m_login.m_hintsShown.empty());

  // 2012 itself is read.
  m_ui.Clear();
  CDocumentData current;
  current.InitNewDocument();
  EXPECT_EQ(LoadDocumentBytes(StoreDocumentBytes(current), "ok.odb", doc), DocumentLoadResult::loaded);
  EXPECT_TRUE(m_ui.Messages().empty());
}

TEST_F(DocumentFile, AFirstWordBeyondAnyVersionIsDamageNotANewerVersion) {
  // The letters 'h' and 'e' read as the version 0x6568, or 25960. The second case is 0x0BB8, which
  // is 3000. Both are far above 2012 and give an archive error, whereas 2013 is reported as too
  // new.
  for (const std::vector<BYTE>& bytes : {std::vector<BYTE>{'h', 'e', 'l', 'l', 'o'},
                                         std::vector<BYTE>{0xB8, 0x0B, 0x86, 0xFF, 0xFF}}) {  // 3000
    CDocumentData doc;
    EXPECT_THROW(LoadDocumentBytes(bytes, "text.odb", doc), CArchiveException);
  }
  EXPECT_TRUE(m_ui.Messages().empty()) << "no word of a newer version";
}

TEST_F(DocumentFile, EmptyFileOpensAsAnEmptyDocument) {
  const CString path = Path("empty.odb");
  WriteBytes(m_dir / "empty.odb", {});
  CDocumentData doc;
  doc.InitNewDocument();
  // Loading replaces the database from InitNewDocument with none at all. No login takes place, and
  // the current user stays "Admin".
  EXPECT_EQ(LoadDocumentFile(path, doc), DocumentLoadResult::loaded);
  EXPECT_EQ(doc.m_database, nullptr);
  EXPECT_EQ(doc.m_currentUser, "Admin");
  EXPECT_TRUE(m_login.m_hintsShown.empty());
}

TEST_F(DocumentFile, CharacterSetBecomesProgramWideAndAFailedLoadPutsItBack) {
  // The default charset is shared by the whole process, so the test starts from a known value and
  // sets it again at the end for the tests that follow.
  SetDefaultCharset(134);
  CDocumentData big5;
  big5.m_charset = 136;
  std::vector<BYTE> bytes = StoreDocumentBytes(big5);
  CDocumentData read;
  LoadDocumentBytes(bytes, "big5.odb", read);
  EXPECT_EQ(read.m_charset, 136);
  EXPECT_EQ(DefaultCharset(), 136);

  CDocumentData gb;
  gb.m_charset = 1;
  bytes = StoreDocumentBytes(gb);
  // Only the last byte is missing, so the charset near the front has already been read as 1 when
  // the load fails. The program-wide value must go back to 136, the one in force before this load,
  // not to 134.
  bytes.resize(bytes.size() - 1);
  EXPECT_THROW(LoadDocumentBytes(bytes, "cut.odb", read), CArchiveException);
  EXPECT_EQ(DefaultCharset(), 136);
  SetDefaultCharset(134);
}

// ---- damaged files and failed saves

TEST_F(DocumentFile, EveryTruncationGivesAnArchiveErrorNamingTheFileAndChangesNothing) {
  std::unique_ptr<CDocumentData> sample = MakeSampleDocument();
  const std::vector<BYTE> bytes = StoreDocumentBytes(*sample);
  const CString path = Path("cut.odb");
  CDocumentData doc;
  doc.InitNewDocument();
  doc.m_loginHint = "kept";
  // Every cut in the first kilobyte and then at a stride: the reader must fail cleanly.
  for (std::size_t size = 1; size < bytes.size(); size += size < 1024 ? 1 : 97) {
    const std::vector<BYTE> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    WriteBytes(m_dir / "cut.odb", cut);
    // Queued so that a cut document that did read through would pass the login and reach
    // ADD_FAILURE. The Clear at the end of the round drops the unused answer.
    m_login.QueueAttempt("Li", kSamplePassword);
    try {
      LoadDocumentFile(path, doc);
      ADD_FAILURE() << "a document cut to " << size << " bytes was read";
    } catch (const CArchiveException& e) {
      EXPECT_NE(std::string(e.what()).find(path.ToUtf8()), std::string::npos) << e.what();
    }
    m_login.Clear();
    // The load must not touch the file on disk, whatever state it is in.
    ASSERT_EQ(FileBytes(m_dir / "cut.odb"), cut);
    ASSERT_EQ(doc.m_loginHint, "kept");
    ASSERT_EQ(doc.m_database->m_users.size(), 1u);
  }
}

TEST_F(DocumentFile, UnreadableFileGivesAFileErrorNamingIt) {
  CDocumentData doc;
  const CString path = Path("missing.odb");
  try {
    LoadDocumentFile(path, doc);
    FAIL();
  } catch (const CFileException& e) {
    // The cause tells a missing file from other file errors, and the name is the full path as it
    // was passed in.
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e.m_strFileName, path);
  }
}

// A navigation window that cannot be written: the save fails half-way through.
class CUnwritableWindow : public CWndDesignDataBase {
  DECLARE_SERIAL(CUnwritableWindow)
 public:
  void Serialize(CArchive& ar) override {
    // Throws only while storing.
    if (ar.IsStoring())
      throw CArchiveException(CArchiveException::genericException, ar.m_strFileName, "test");
  }
  // A null clone plays the part of a copy that could not be made.
  std::unique_ptr<CWndDesignDataBase> CloneDesign() const override { return nullptr; }
};
IMPLEMENT_SERIAL(CUnwritableWindow, CWndDesignDataBase, 1)

TEST_F(DocumentFile, FailedSaveLeavesTheOldDocumentOnDisk) {
  const CString path = Path("kept.odb");
  std::unique_ptr<CDocumentData> sample = MakeSampleDocument();
  SaveDocumentFile(path, *sample);
  const std::vector<BYTE> before = FileBytes(m_dir / "kept.odb");

  // From here on the sample cannot be stored: writing starts and then throws inside the window's
  // Serialize. The file must keep the bytes saved above, and no partly written file may stay
  // beside it.
  sample->m_database->AddNavigationWindow(std::make_unique<CUnwritableWindow>());
  EXPECT_THROW(SaveDocumentFile(path, *sample), CArchiveException);
  EXPECT_EQ(FileBytes(m_dir / "kept.odb"), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), {}), 1);

  // A folder that does not exist: a file error naming the document.
  try {
    // Path only joins names, so the folders "no/such" are never made and the save cannot create
    // its file.
    SaveDocumentFile(Path("no/such/dir.odb"), *MakeSampleDocument());
    FAIL();
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_strFileName, Path("no/such/dir.odb"));
  }
}

TEST_F(DocumentFile, SaveReplacesADocumentWhole) {
  const CString path = Path("doc.odb");
  std::unique_ptr<CDocumentData> sample = MakeSampleDocument();
  SaveDocumentFile(path, *sample);
  CDocumentData small;
  small.InitNewDocument();
  // The second document is much smaller than the sample, so any bytes of the old file left behind
  // its end would show in the comparison.
  SaveDocumentFile(path, small);
  EXPECT_EQ(FileBytes(m_dir / "doc.odb"), StoreDocumentBytes(small));
}

TEST_F(DocumentFile, ACopyForSavingStoresTheSameBytesAndKeepsThemWhileTheDocumentChanges) {
  std::unique_ptr<CDocumentData> sample = MakeSampleDocument();
  const std::vector<BYTE> before = StoreDocumentBytes(*sample);
  std::unique_ptr<CDocumentData> copy = CopyDocumentForSave(*sample, Path("doc.odb"));
  EXPECT_EQ(StoreDocumentBytes(*copy), before);

  // One edit goes to a table cell and the other to the folder tree, so sharing in either part
  // would change the copy's bytes.
  sample->m_database->FindTable("Orders")->m_fields[0]->SetCellText(0, "changed");
  sample->m_folders.front()->AddTable("Later");
  EXPECT_NE(StoreDocumentBytes(*sample), before);
  EXPECT_EQ(StoreDocumentBytes(*copy), before) << "the copy shares nothing with the document";
}

TEST_F(DocumentFile, ACopyThatWouldLackAPartIsRefusedAsOutOfMemory) {
  std::unique_ptr<CDocumentData> sample = MakeSampleDocument();
  sample->m_database->AddNavigationWindow(std::make_unique<CUnwritableWindow>());  // clones to null
  try {
    // A null clone stops the whole copy with diskFull as the cause. Without that the save would
    // succeed and silently lose the window.
    CopyDocumentForSave(*sample, Path("doc.odb"));
    FAIL() << "a copy without the window would be saved as the document";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::diskFull);
    EXPECT_EQ(e.m_strFileName, Path("doc.odb"));
  }
}

// The write held on its thread by the hook: meanwhile the file is the old document, whole,
// and the document itself may change without reaching the file.
TEST_F(DocumentFile, ABackgroundSaveReplacesTheFileOnlyWhenTheCopyIsWritten) {
  const CString path = Path("doc.odb");
  CDocumentData small;
  small.InitNewDocument();
  SaveDocumentFile(path, small);
  const std::vector<BYTE> old = FileBytes(m_dir / "doc.odb");

  std::unique_ptr<CDocumentData> sample = MakeSampleDocument();
  // Taken before the copy and before the edit below, so it is the state the finished file must
  // have.
  const std::vector<BYTE> expected = StoreDocumentBytes(*sample);
  std::promise<void> reached;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  bool first = true;
  SetDocumentWriteHook([&](std::uint64_t) {
    // Only the first call blocks: exchange returns true once and leaves false, so later calls
    // return at once and the write can run to its end.
    if (!std::exchange(first, false)) return;
    reached.set_value();
    released.wait();
  });
  {
    CBackgroundSave save(path, CopyDocumentForSave(*sample, path));
    // Waits until the writer is inside the hook, which makes the next checks independent of thread
    // timing. They use EXPECT, because an early return here would destroy the save while its
    // writer still waits for release.
    reached.get_future().wait();
    EXPECT_FALSE(save.IsDone());
    EXPECT_LT(save.Percent(), 100);
    EXPECT_EQ(FileBytes(m_dir / "doc.odb"), old);
    sample->m_database->FindTable("Orders")->m_fields[0]->SetCellText(0, "changed");
    // Must come before Finish, which waits for the writer; the other way round, both threads would
    // wait for each other.
    release.set_value();
    save.Finish();
    EXPECT_TRUE(save.IsDone());
    EXPECT_EQ(save.Percent(), 100);
  }
  // The hook refers to local variables of this test, so it is removed before they go out of scope.
  SetDocumentWriteHook({});
  EXPECT_EQ(FileBytes(m_dir / "doc.odb"), expected);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), {}), 1) << "no temporary file left";

  // The constructor stands outside the try block because the error is raised by Finish, on the
  // caller's thread. The copy was made under another path, so the name in the exception is that of
  // the save's own target.
  CBackgroundSave failing(Path("no/such/dir.odb"), CopyDocumentForSave(*sample, path));
  try {
    failing.Finish();
    FAIL() << "a failed save must say so";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_strFileName, Path("no/such/dir.odb"));
  }
  // Nothing could be written, so progress stays at 0 and a failed save never looks complete.
  EXPECT_EQ(failing.Percent(), 0);
}

}  // namespace
