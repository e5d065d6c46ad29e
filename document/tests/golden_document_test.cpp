// Documents of each version class, written by hand in tests/golden.
#include <gtest/gtest.h>

#include "document/background_save.h"
#include "document/document_file.h"
#include "document/tests/doc_test_util.h"
#include "model/app_settings.h"
#include "model/table_def.h"
#include "platform/data/password_hash.h"

namespace {

class GoldenDocument : public DocumentTest {};

TEST_F(GoldenDocument, Version2012WithUsersReadsAndWritesTheSameBytes) {
  const std::vector<BYTE> bytes = LoadDocumentGolden("document_2012.hex");
  m_login.QueueAttempt("Li", "");
  CDocumentData doc;
  ASSERT_EQ(LoadDocumentBytes(bytes, "2012.odb", doc), DocumentLoadResult::loaded);

  EXPECT_EQ(doc.m_version, 2012);
  EXPECT_EQ(doc.m_charset, 134);
  EXPECT_EQ(doc.m_loginHint, "Ask!");
  // Two users without passwords still log in through the prompt.
  ASSERT_EQ(m_login.m_usersShown.size(), 1u);
  EXPECT_EQ(m_login.m_usersShown[0], (CStringArray{"Admin", "Li"}));
  EXPECT_EQ(doc.m_currentUser, "Li");
  EXPECT_EQ(doc.m_lastUser, "Li");
  CODatabase& db = *doc.m_database;
  EXPECT_EQ(db.m_name, "Shop");
  EXPECT_EQ(db.m_relations, CStringArray{"Orders@ID|Items@ID"});
  EXPECT_EQ(db.m_cascadeFlags, CDWordArray{1});
  EXPECT_EQ(db.m_currentUser, "Li");
  EXPECT_EQ(db.m_currentUserNavigationWindow, "Start");  // the department's
  ASSERT_EQ(db.m_departments.size(), 1u);
  const COMenuItem& sell = *db.m_departments[0]->m_menu->m_children.at(0);
  EXPECT_EQ(sell.GetCaption(), "Sell");
  EXPECT_EQ(sell.m_parent, db.m_departments[0]->m_menu.get());
  ASSERT_EQ(doc.m_folders.size(), 1u);
  const CFolder& favs = *doc.m_folders[0];
  EXPECT_EQ(favs.m_name, "Favs");
  EXPECT_EQ(favs.m_creator, "Admin");
  EXPECT_EQ(favs.m_rightDepartments, CStringArray{"Sales"});
  ASSERT_EQ(favs.m_subFolders.size(), 1u);
  EXPECT_EQ(favs.m_subFolders[0]->m_entries, CStringArray{"Items"});
  EXPECT_EQ(favs.m_subFolders[0]->GetParent(), &favs);

  EXPECT_EQ(StoreDocumentBytes(doc), bytes);
}

TEST_F(GoldenDocument, Version2010ConvertsLegacyUsersAndRoles) {
  m_login.QueueAttempt("Wang", "123");
  CDocumentData doc;
  ASSERT_EQ(LoadDocumentBytes(LoadDocumentGolden("document_2010.hex"), "2010.odb", doc),
            DocumentLoadResult::loaded);
  EXPECT_EQ(doc.m_version, 2010);
  CODatabase& db = *doc.m_database;

  // The role became a department with the role's window and a copy of its menu.
  ASSERT_EQ(db.m_departments.size(), 1u);
  const CDepartmen& clerks = *db.m_departments[0];
  EXPECT_EQ(clerks.m_name, "Clerks");
  EXPECT_EQ(clerks.m_navigationWindow, "RoleNav");
  ASSERT_NE(clerks.m_menu, nullptr);
  EXPECT_EQ(clerks.m_menu->GetCaption(), "Root");

  // The users, with their passwords, windows, roles as departments and column rights.
  ASSERT_EQ(db.m_users.size(), 2u);
  const CUser& wang = *db.m_users[0];
  EXPECT_EQ(wang.m_name, "Wang");
  EXPECT_TRUE(wang.VerifyPassword("123"));
  EXPECT_FALSE(wang.VerifyPassword(""));
  EXPECT_EQ(wang.m_navigationWindow, "W");
  EXPECT_EQ(wang.m_department, "Clerks");
  EXPECT_EQ(wang.GetColumnRight("Orders@Price"), "StarHide");
  const CUser& zhao = *db.m_users[1];
  EXPECT_FALSE(zhao.HasPassword());
  EXPECT_EQ(zhao.m_department, "Nobody");

  // Wang's rights come from his role: viewer who may delete rows but neither modify nor
  // design. Zhao names no known role and keeps his own: viewer who may modify.
  const COTableDef& orders = *db.FindTable("Orders");
  EXPECT_EQ(orders.m_allowedUsers, CStringArray{"Wang"});
  EXPECT_EQ(orders.m_barredModifyUsers, CStringArray{"Wang"});
  EXPECT_TRUE(orders.m_barredDeleteUsers.empty());
  EXPECT_EQ(orders.m_barredDesignUsers, CStringArray{"Wang"});
  const COTableDef& items = *db.FindTable("Items");
  EXPECT_EQ(items.m_allowedUsers, CStringArray{"Zhao"});
  EXPECT_TRUE(items.m_barredModifyUsers.empty());
  EXPECT_EQ(items.m_barredDeleteUsers, CStringArray{"Zhao"});
  EXPECT_EQ(items.m_barredDesignUsers, CStringArray{"Zhao"});

  EXPECT_EQ(doc.m_currentUser, "Wang");
  EXPECT_EQ(db.m_currentUserNavigationWindow, "W");

  // Written again it is a 2012 document without legacy arrays, and reads back the same.
  const std::vector<BYTE> written = StoreDocumentBytes(doc);
  EXPECT_EQ(written[0], 0xDC);
  EXPECT_EQ(written[1], 0x07);
  m_login.QueueAttempt("Wang", "123");
  CDocumentData again;
  ASSERT_EQ(LoadDocumentBytes(written, "again.odb", again), DocumentLoadResult::loaded);
  EXPECT_EQ(again.m_database->m_users.size(), 2u);
  EXPECT_EQ(again.m_database->FindTable("Orders")->m_allowedUsers, CStringArray{"Wang"});
  EXPECT_EQ(StoreDocumentBytes(again), written);
}

// Reading an older document and logging in hash nothing (each hash takes tens of
// milliseconds, on purpose); the first save hashes a password once, on the save's own
// thread, and writes what the document itself would write.
TEST_F(GoldenDocument, LegacyPasswordsAreHashedOnceWhenFirstSavedNotWhenRead) {
  const std::uint64_t before = PasswordHashesComputed();
  m_login.QueueAttempt("Wang", "123");
  CDocumentData doc;
  ASSERT_EQ(LoadDocumentBytes(LoadDocumentGolden("document_2010.hex"), "2010.odb", doc),
            DocumentLoadResult::loaded);
  EXPECT_EQ(doc.m_currentUser, "Wang");
  EXPECT_EQ(PasswordHashesComputed(), before) << "read and logged in without hashing";

  const CString path = Path("saved.odb");
  CBackgroundSave save(path, CopyDocumentForSave(doc, path));
  save.Finish();
  EXPECT_EQ(PasswordHashesComputed(), before + 1) << "Wang's password, once";
  const std::vector<BYTE> saved = FileBytes(m_dir / "saved.odb");
  EXPECT_EQ(StoreDocumentBytes(doc), saved) << "the document stores the hash its save wrote";
  EXPECT_EQ(PasswordHashesComputed(), before + 1);

  m_login.QueueAttempt("Wang", "123");
  CDocumentData again;
  ASSERT_EQ(LoadDocumentBytes(saved, "saved.odb", again), DocumentLoadResult::loaded);
  EXPECT_EQ(again.m_currentUser, "Wang");
  EXPECT_TRUE(again.m_database->m_users[0]->m_password.Hash().Find("$argon2id$") == 0);
}

TEST_F(GoldenDocument, VersionBelow2006HasNoCharacterSetByte) {
  SetDefaultCharset(136);
  CDocumentData doc;
  ASSERT_EQ(LoadDocumentBytes(LoadDocumentGolden("document_2005.hex"), "2005.odb", doc),
            DocumentLoadResult::loaded);
  EXPECT_EQ(doc.m_version, 2005);
  EXPECT_EQ(doc.m_charset, 134);
  EXPECT_EQ(DefaultCharset(), 134);
  EXPECT_EQ(doc.m_loginHint, "hint");
  CODatabase& db = *doc.m_database;
  EXPECT_EQ(db.m_name, "Old");
  EXPECT_EQ(db.m_firstTable, "T");
  EXPECT_EQ(db.m_cascadeFlags, CDWordArray{0});
  // The one legacy user, without a password, opens the document without a login.
  ASSERT_EQ(db.m_users.size(), 1u);
  EXPECT_TRUE(m_login.m_hintsShown.empty());
  EXPECT_EQ(doc.m_currentUser, "Admin");
  const COTableDef& t = *db.FindTable("T");
  EXPECT_EQ(t.m_allowedUsers, CStringArray{"Admin"});
  EXPECT_EQ(t.m_barredModifyUsers, CStringArray{"Admin"});
  EXPECT_EQ(t.m_barredDeleteUsers, CStringArray{"Admin"});
  EXPECT_EQ(t.m_barredDesignUsers, CStringArray{"Admin"});
}

TEST_F(GoldenDocument, LegacyArraysArePresentOnlyInTheirVersions) {
  // The 2005 document read as 2011 would stop after the folders; 2009 would look for
  // roles after the users and run out of bytes.
  std::vector<BYTE> bytes = LoadDocumentGolden("document_2005.hex");
  struct Case {
    WORD version;
    bool reads;
  } cases[] = {{2005, true}, {2008, true}, {2009, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // Versions from 2006 on carry the character-set byte after the version.
    std::vector<BYTE> patched = {static_cast<BYTE>(c.version & 0xFF), static_cast<BYTE>(c.version >> 8)};
    if (c.version >= 2006) patched.push_back(134);
    patched.insert(patched.end(), bytes.begin() + 2, bytes.end());
    CDocumentData doc;
    if (c.reads) {
      EXPECT_EQ(LoadDocumentBytes(patched, "v.odb", doc), DocumentLoadResult::loaded);
      EXPECT_EQ(doc.m_database->m_users.size(), 1u);
    } else {
      EXPECT_THROW(LoadDocumentBytes(patched, "v.odb", doc), CArchiveException);
    }
  }
  // 2011: the legacy users are left unread and no user is made.
  std::vector<BYTE> v2011 = {0xDB, 0x07, 134};
  v2011.insert(v2011.end(), bytes.begin() + 2, bytes.end());
  CDocumentData doc;
  EXPECT_EQ(LoadDocumentBytes(v2011, "v.odb", doc), DocumentLoadResult::loaded);
  EXPECT_TRUE(doc.m_database->m_users.empty());
  EXPECT_EQ(doc.m_currentUser, "Admin");
}

}  // namespace
