#pragma once
// The files a document keeps beside it. Pictures and files its cells, business windows
// and reports name live in its files folder ("sales.files" beside "sales.odb"), so a
// document that is given another file takes them along, or they are lost to it.

#include <vector>

#include "platform/base/cstring.h"

class CODatabase;

// The files folder of the document file `path`: the path without the file name's last
// four characters (its extension and dot), followed by ".files": "/data/sales.files" for
// "/data/sales.odb". Empty for an empty path or one without a folder.
CString SideFolderOf(const CString& path);

// The file names `database` names in a files folder, each once, in the order met: the
// texts of its picture and file cells that are bare file names (no folder part; sub-tables'
// cells included), and the file names (the last part) of the pictures of its business
// windows (the navigation windows and the tables') and of its reports. A table kept in a
// database names the rows loaded only.
std::vector<CString> NamedSideFiles(const CODatabase& database);

// Copies the files of `names` that the folder `from` holds into the folder `to` (made
// when a file is to be copied); nothing when both are one folder or either is empty. A
// file `to` holds already with the same bytes counts as carried; one with other bytes is
// left alone (another document's, whose cells name it) and not carried. Only regular
// files are carried, and no link is followed: a name that is a link (or a folder, a
// pipe) in `from`, or a link in `to`, is not carried, nor is anything when `to` itself is
// a link. Each copy is whole or not made, and keeps its source's permissions as far as
// the umask lets it; a folder `to` made gets those of `from` (FolderModeFromSource).
// Returns the names not carried, in the order of `names`; `made` (when given) gets the
// paths of the copies made.
std::vector<CString> CarrySideFiles(const std::vector<CString>& names, const CString& from,
                                    const CString& to, std::vector<CString>* made = nullptr);
