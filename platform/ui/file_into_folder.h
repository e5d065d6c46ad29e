#pragma once
// Putting a file the user picked into a document's files folder: the one road of a
// picture or file cell of a table, a record window, and the pictures and file fields of
// business windows and their designer. A file of that name in the folder belongs to
// another record or window, so it is replaced only when the user says so.

#include <functional>
#include <optional>

#include "platform/base/cstring.h"

// "文件夹中已有另一个同名文件“%s”，是否用选定的文件替换它？……" (the file's name).
constexpr UINT IDS_FILE_NAME_TAKEN = 42705;

// Asks whether `source` is copied (false) or moved (true) to `shownTarget` (the target's
// path followed by the road's question mark); nullopt when the user cancelled.
using CopyOrMoveQuestion =
    std::function<std::optional<bool>(const CString& source, const CString& shownTarget)>;

// Puts the file `source` into `folder` (made when missing) and returns the text that names
// it from now on:
// - its file name when `source` is that file of `folder` already (nothing is asked), or
//   once `ask` answered and the file was copied or moved there;
// - when `folder` holds another file of that name, the user is asked first (42705): "是"
//   replaces it, "否" takes the first free name ("name_1.ext", "name_2.ext", ...);
// - `source` itself when either question was cancelled, or when the file could not be put
//   there (34302 or 34303 said); a failed copy or move leaves the folder as it was.
// Only a regular file is put there, never a link (nor what it points to); nothing is
// written through a link: when `folder` or the name in it is one, that is said and
// `source` returned. A copy keeps the source's permissions as far as the umask lets it; a
// folder made gets those of the folder it is made in.
// The question's target ends in `mark`: the roads differ in it ("？" in the window
// designer's pages and the record window, "?" in a table's cells and a running window's
// file edit).
enum class TargetMark { kFullWidth, kHalfWidth };
CString PlaceFileInFolder(const CString& source, const CString& folder, const CopyOrMoveQuestion& ask,
                          TargetMark mark);

// The first name "stem_1.ext", "stem_2.ext", ... that no file of `folder` has, for the file
// name `name`.
CString FreeFileName(const CString& folder, const CString& name);
