#pragma once
// CDocumentData: what a document holds besides its windows: the version word and
// character set of the archive it came from, the database, the favourite folders, the
// login hint and the current and last user. The application's document owns one and
// reads and writes it through document_file.h.

#include <memory>

#include "document/folder.h"
#include "model/database.h"
#include "platform/base/collections.h"

class CDocumentData {
 public:
  static constexpr WORD kVersion = 2012;        // written into every archive
  static constexpr BYTE kDefaultCharset = 134;  // GB2312

  // Version 2012, character set 134, no database, no folders, empty hint, current and
  // last user "Admin" (string 34250).
  CDocumentData();
  ~CDocumentData();
  CDocumentData(CDocumentData&&) noexcept;
  CDocumentData& operator=(CDocumentData&&) noexcept;
  CDocumentData(const CDocumentData&) = delete;
  CDocumentData& operator=(const CDocumentData&) = delete;

  // The database, created empty on first use; every call copies the current user's name
  // into it. Owned by this object.
  CODatabase* GetDatabase();
  // The first user's name (the administrator). A database without users first gets the
  // current user with an empty password, whose name is then returned.
  CString GetAdminName();
  // Deletes the database and the folders (the last first). The hint, the user names,
  // the version word and the character set stay.
  void DeleteContents();
  // Makes a new document: DeleteContents, a new database and one user named after the
  // current user with an empty password, who is therefore the administrator.
  void InitNewDocument();

  WORD m_version = kVersion;
  BYTE m_charset = kDefaultCharset;
  std::unique_ptr<CODatabase> m_database;  // nullptr until GetDatabase or a load
  COwnedArray<CFolder> m_folders;          // top-level favourite folders
  CString m_loginHint;
  CString m_currentUser;  // not stored
  CString m_lastUser;
};
