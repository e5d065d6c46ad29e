#pragma once
// CDBLink: one system a user can log in to: a name, a connection text (a document or
// database file path, or a connection string) and how that text was made. The links
// live in DBLink.dbl in the program's folder: one archive holding a list text (kept
// unchanged for the link editor; the program never uses it) and the links as an object
// array.

#include <memory>

#include "platform/base/collections.h"
#include "platform/base/object.h"

// Kinds of a link's connection text.
extern const char kDBLinkKindFile[];  // "File": a path picked with the file button
extern const char kDBLinkKindLink[];  // "Link": built with the connection dialog

class CDBLink : public CObject {
  DECLARE_SERIAL(CDBLink)
 public:
  CDBLink() = default;
  CDBLink(const CString& name, const CString& connection, const CString& kind)
      : m_name(name), m_connection(connection), m_kind(kind) {}

  // Name, connection text, kind; any stored schema is read the same way.
  void Serialize(CArchive& ar) override;
  // A copy of the three texts, owned by the caller; nullptr when memory runs out.
  std::unique_ptr<CDBLink> Clone() const;
  // Takes the three texts of `other`; nothing for nullptr.
  void CopyFrom(const CDBLink* other);

  CString m_name;
  CString m_connection;
  CString m_kind;  // kDBLinkKindFile, kDBLinkKindLink, or empty when typed by hand
};

// The list file: GetAppFolder() + "DBLink.dbl".
CString GetDBLinkFilePath();

// Reads the list file at `path`. FALSE, with `listText` and `links` unchanged, when the
// file cannot be opened. Otherwise empties both and reads them; a damaged file throws
// CArchiveException naming the file and leaves both empty.
BOOL ReadDBLinkFile(const CString& path, CString& listText, COwnedArray<CDBLink>& links);

// Writes the list file at `path` whole (through a temporary file renamed over it). When
// it cannot be written, shows message 34301 and answers FALSE; the file is then as it was.
BOOL WriteDBLinkFile(const CString& path, const CString& listText, const COwnedArray<CDBLink>& links);
