/*
 * Exercises CFolder, a list of table entries with sub-folders it owns. FolderWith fills the lists
 * directly, so a test can start from a state AddTable would refuse, and the checks look at what is
 * left in the folder as well as at return values. The ownership tests move folders about while raw
 * pointers follow the parent links. The archive tests read through Load, compare the exact bytes
 * written and expect damaged input to end in an exception.
 */
#include "document/folder.h"

#include <gtest/gtest.h>

#include "document/tests/doc_test_util.h"

namespace {

// Pushes straight into m_entries, past the checks in AddTable. The case with {"a", "b", "A"}
// depends on this, since AddTable refuses a name already listed in another case.
std::unique_ptr<CFolder> FolderWith(std::initializer_list<const char*> entries) {
  auto folder = std::make_unique<CFolder>(CString("F"), nullptr);
  for (const char* e : entries) folder->m_entries.push_back(e);
  return folder;
}

TEST(Folder, AddTableRefusesEmptyNamesAndNamesListedInAnotherCase) {
  auto folder = FolderWith({"Orders"});
  EXPECT_FALSE(folder->AddTable(""));
  EXPECT_FALSE(folder->AddTable("ORDERS"));
  EXPECT_TRUE(folder->AddTable("Items"));
  // The two refused names must leave no trace: just the one accepted name follows the original
  // entry.
  EXPECT_EQ(folder->m_entries, (CStringArray{"Orders", "Items"}));
}

// Each case gives the return value and the whole list left over, so removing the wrong entry fails
// even when the return value is right. With {"a", "b", "A"} and "a", index 2 must go and the first
// "a" must stay.
TEST(Folder, RemoveTable) {
  struct Case {
    const char* name;
    std::initializer_list<const char*> entries;
    const char* remove;
    BOOL exact;
    BOOL removed;
    CStringArray left;
  } cases[] = {
      {"equal ignoring case", {"Orders", "Items"}, "orders", TRUE, TRUE, {"Items"}},
      {"the last of two equal entries goes", {"a", "b", "A"}, "a", TRUE, TRUE, {"a", "b"}},
      {"a fragment removes nothing when exact", {"Orders"}, "Ord", TRUE, FALSE, {"Orders"}},
      {"a fragment finds its entry when not exact", {"Orders", "Items"}, "rde", FALSE, TRUE, {"Items"}},
      {"a fragment matching nothing", {"Orders"}, "xyz", FALSE, FALSE, {"Orders"}},
      {"a file name with a dot removes the path ending in it",
       {"/d/sales.odb", "x"},
       "sales.odb",
       TRUE,
       TRUE,
       {"x"}},
      {"a name without a dot needs an equal entry", {"/d/sales"}, "sales", TRUE, FALSE, {"/d/sales"}},
      {"the tail compares with case", {"/d/Sales.odb"}, "sales.odb", TRUE, FALSE, {"/d/Sales.odb"}},
      // 81 61 is one double-byte character: "a.x" cut out of its trail byte is no tail.
      {"a tail never starts inside a character", {"\x81\x61.x"}, "a.x", TRUE, FALSE, {"\x81\x61.x"}},
      {"a tail after a whole character", {"\x81\x61\x61.x"}, "a.x", TRUE, TRUE, {}},
      {"an empty name removes nothing", {"a"}, "", FALSE, FALSE, {"a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto folder = FolderWith(c.entries);
    EXPECT_EQ(folder->RemoveTable(c.remove, c.exact), c.removed);
    EXPECT_EQ(folder->m_entries, c.left);
  }
}

TEST(Folder, FindEntryContainingTakesTheLastMatchWithCase) {
  auto folder = FolderWith({"abc", "xbcx", "ABC"});
  // "abc" matches too, but the later "xbcx" wins; "ABC" is passed over because case counts.
  EXPECT_EQ(folder->FindEntryContaining("bc"), "xbcx");
  EXPECT_EQ(folder->FindEntryContaining("B"), "ABC");
  EXPECT_EQ(folder->FindEntryContaining("q"), "");
}

TEST(Folder, SubFoldersAreOwnedAndSearched) {
  auto root = FolderWith({"a"});
  auto child = FolderWith({"b"});
  auto grandchild = FolderWith({"Deep"});
  // Taken before the move: the unique_ptr gives up the folder but its address stays the same, so
  // the raw pointer still finds it afterwards.
  CFolder* grandchildPtr = grandchild.get();
  child->AddSubFolder(std::move(grandchild));
  CFolder* childPtr = child.get();
  root->AddSubFolder(std::move(child));
  EXPECT_EQ(childPtr->GetParent(), root.get());
  EXPECT_EQ(grandchildPtr->GetParent(), childPtr);
  EXPECT_TRUE(root->ContainsTable("deep"));
  EXPECT_FALSE(root->ContainsTable("none"));

  // Not a direct sub-folder: nothing happens.
  EXPECT_EQ(root->RemoveSubFolder(grandchildPtr, FALSE), nullptr);
  EXPECT_EQ(childPtr->m_subFolders.size(), 1u);
  // With FALSE the folder comes back to the caller with its parent link cleared; with TRUE, as
  // further down, the result is null and the caller has nothing to own.
  std::unique_ptr<CFolder> taken = root->RemoveSubFolder(childPtr, FALSE);
  ASSERT_EQ(taken.get(), childPtr);
  EXPECT_EQ(taken->GetParent(), nullptr);
  EXPECT_FALSE(root->ContainsTable("Deep"));
  root->AddSubFolder(std::move(taken));
  EXPECT_EQ(root->RemoveSubFolder(childPtr, TRUE), nullptr);
  EXPECT_TRUE(root->m_subFolders.empty());
}

TEST(Folder, CloneIsDeepAndHasNoParent) {
  CFolder parent;
  auto folder = FolderWith({"a"});
  folder->m_parent = &parent;
  folder->m_creator = "Li";
  folder->m_rightUsers = {"u"};
  folder->AddSubFolder(FolderWith({"b"}));
  std::unique_ptr<CFolder> copy = folder->Clone();
  // The source goes first, so a copy that shared sub-folders with it instead of cloning them could
  // not pass the checks below.
  folder.reset();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetParent(), nullptr);
  EXPECT_EQ(copy->m_creator, "Li");
  EXPECT_EQ(copy->m_rightUsers, CStringArray{"u"});
  ASSERT_EQ(copy->m_subFolders.size(), 1u);
  EXPECT_EQ(copy->m_subFolders[0]->GetParent(), copy.get());
  EXPECT_EQ(copy->m_subFolders[0]->m_entries, CStringArray{"b"});
}

std::unique_ptr<CFolder> Load(const std::vector<BYTE>& bytes) {
  // Declared before the archive that points to it, so that it is destroyed after the archive.
  CMemFile file(bytes);
  CArchive ar(&file, CArchive::load);
  return ar.ReadObjectAs<CFolder>();
}

// Numbers are stored low byte first: D0 07 is 0x07D0, schema 2000, and D1 07 is 2001. A folder's
// name comes after its sub-folders, which is why 'root' follows 'sub'.
TEST(Folder, ArchiveFormOfBothSchemas) {
  // Schema 2000: entries, sub-folders (one of schema 2000 too), name; no rights.
  const std::vector<BYTE> old =
      Hex("FF FF D0 07 07 00 'CFolder'  01 00 01 'a'"
          "  01 00  01 80  00 00  00 00  03 'sub'"  // the sub-folder: known class 1
          "  04 'root'");
  std::unique_ptr<CFolder> folder = Load(old);
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->m_name, "root");
  EXPECT_EQ(folder->m_entries, CStringArray{"a"});
  EXPECT_TRUE(folder->m_rightDepartments.empty());
  EXPECT_TRUE(folder->m_creator.IsEmpty());
  ASSERT_EQ(folder->m_subFolders.size(), 1u);
  EXPECT_EQ(folder->m_subFolders[0]->m_name, "sub");
  EXPECT_EQ(folder->m_subFolders[0]->GetParent(), folder.get());

  // Storing writes schema 2001 with the three new items.
  folder->m_subFolders[0]->m_rightDepartments = {"D"};
  folder->m_subFolders[0]->m_creator = "Li";
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  ar.WriteObject(folder.get());
  // Closing flushes the archive's buffer, so the file's bytes are complete only from here on.
  ar.Close();
  const std::vector<BYTE> expected =
      Hex("FF FF D1 07 07 00 'CFolder'  01 00 01 'a'"
          "  01 00  01 80  00 00  00 00  03 'sub'  01 00 01 'D'  00 00  02 'Li'"
          "  04 'root'  00 00  00 00  00");
  EXPECT_EQ(file.Data(), expected);
  std::unique_ptr<CFolder> again = Load(expected);
  EXPECT_EQ(again->m_subFolders[0]->m_creator, "Li");
  EXPECT_EQ(again->m_subFolders[0]->m_rightDepartments, CStringArray{"D"});
}

TEST(Folder, DamagedFoldersGiveArchiveErrors) {
  const char* damaged[] = {
      "FF FF D1 07 07 00 'CFolder'  05 00 01 'a'",                             // five entries, one there
      "FF FF D1 07 07 00 'CFolder'  00 00  01 00  00 00",                      // a null sub-folder
      "FF FF D1 07 07 00 'CFolder'  00 00  01 00  FF FF 01 00 05 00 'CUser'",  // not a folder
  };
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    EXPECT_THROW(Load(Hex(text)), CArchiveException);
  }
}

}  // namespace
