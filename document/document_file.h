#pragma once
// Reading and writing whole documents (.odb, and the .adb autosave copies, which have the
// same layout):
//
//   version word (WORD; always written as 2012)
//   character set (BYTE; versions 2006 and later)
//   the CODatabase object
//   login hint, last user (strings)
//   the top-level folders (object array of CFolder)
//   legacy users (object array of COUser; versions below 2011, never written)
//   legacy roles (object array of COUser; versions 2009 and 2010, never written)
//
// Reading converts the legacy users and roles, logs the user in through LoginPrompt()
// and gives the database its current user and the navigation window for that user.
// Every failure leaves the CDocumentData passed in as it was.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/document_data.h"
#include "platform/base/archive.h"
#include "platform/base/atomic_file.h"

enum class DocumentLoadResult {
  loaded,  // the document is read and a user logged in
  // The file's version is above 2012: message 34251 was shown, nothing was read and the
  // document holds that version word and no database or folders. The caller closes it.
  tooNew,
};

struct DocumentLoadOptions {
  // Before the login dialog, log in silently as the user `user` (empty: the document's
  // current user) when `password` matches that user's password: the user typed both
  // already (the login-system dialog).
  bool trySilentLogin = false;
  CString user;
  CString password;
  // Nobody logs in: the document's current user stays who he is (the information of an
  // open document read again, as another program stored it).
  bool keepSession = false;
};

// Reads a document from `ar` into `doc`. Throws CArchiveException when the bytes are
// damaged or truncated (a first word beyond any version, 2999, counts as damage), and CFileException (cause
// genericException, operating-system error 13, invalid data) when the load is abandoned: the login was
// cancelled, or the database admits only its administrator (message 34221 shown). Errors name
// ar.m_strFileName. Sets the program-wide character set (SetDefaultCharset) to the one
// read; a failed load puts the previous one back.
DocumentLoadResult LoadDocument(CArchive& ar, CDocumentData& doc, const DocumentLoadOptions& options = {});
// The same from bytes; `fileName` names the document in errors. No bytes at all give an
// empty document: `doc` is emptied (DeleteContents) and nobody logs in.
DocumentLoadResult LoadDocumentBytes(const std::vector<BYTE>& bytes, const CString& fileName,
                                     CDocumentData& doc, const DocumentLoadOptions& options = {});
// The same from the file at `path`; throws CFileException when it cannot be read.
DocumentLoadResult LoadDocumentFile(const CString& path, CDocumentData& doc,
                                    const DocumentLoadOptions& options = {});

// Writes the document to `ar`: version 2012, `doc.m_charset`, the database (a null one
// as the null object), the hint, the last user and the folders. With `withTables` FALSE
// the database is written without its tables (the metadata of a database-backed
// document). Throws CArchiveException or CFileException from the archive.
void StoreDocument(CArchive& ar, CDocumentData& doc, BOOL withTables = TRUE);
// The document's bytes.
std::vector<BYTE> StoreDocumentBytes(CDocumentData& doc, BOOL withTables = TRUE);
// Hears of the bytes a save has written so far, on the thread that writes.
using DocumentSaveProgress = std::function<void(std::uint64_t written)>;

// Writes the document to `path` through a temporary file in the same folder that is then
// put at `path` as `placing` says (CAtomicFile), so the file on disk is either the old
// document or the whole new one. The archive streams into the temporary file; `progress`
// (may be empty) hears of every block written. Throws CFileException naming `path` (ELOOP
// for a link the placing or the folder rule refuses), or CArchiveException. The file's
// permissions: as WriteFileAtomically gives them for `mode`.
void SaveDocumentFile(const CString& path, CDocumentData& doc, int mode = -1,
                      const DocumentSaveProgress& progress = {},
                      AtomicPlacing placing = AtomicPlacing::kReplaceFile,
                      AtomicFolder folder = AtomicFolder::kAsNamed);

// A copy of `doc` for a save made while `doc` goes on changing: StoreDocument writes the
// same bytes for the copy as for `doc` at this moment (the character set, database with
// its tables and rows, hint, last user, folders; the current user also). A database-
// backed table reads its rows first. Fast next to the save itself: cells are copied as
// the column stores hold them. Throws CFileException (disk full, ENOMEM) naming `path`
// when memory runs out, rather than answer a copy with parts missing.
std::unique_ptr<CDocumentData> CopyDocumentForSave(const CDocumentData& doc, const CString& path);

// About the bytes StoreDocument writes for `doc`: the cells counted exactly, the rest
// guessed. For a progress bar; at least 1.
std::uint64_t EstimateStoredBytes(const CDocumentData& doc);

// Test hook: called on the writing thread after each block SaveDocumentFile writes, with
// the bytes written so far (tests hold or slow a save with it). Empty: none.
void SetDocumentWriteHook(std::function<void(std::uint64_t written)> hook);

// ---- developer tools (odb-dump, formula-eval)

// Reads the document at `path` without asking anyone to log in: its administrator (the
// first user) becomes the current user. A version above 2012 throws CArchiveException
// (badSchema) naming the file; otherwise throws as LoadDocumentFile does.
void LoadDocumentFileForTools(const CString& path, CDocumentData& doc);
// The same for tools that need only the database: `database` becomes a copy of the
// document's (tables included) with its current user. FALSE with a one-line UTF-8 error
// text when the file cannot be read.
bool ReadDocumentDatabase(const std::string& path, CODatabase& database, std::string& error);
