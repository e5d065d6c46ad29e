#pragma once
// One-entry zip archives, in which files kept inside a database travel: a file zipped
// into an archive of its own, and the first entry of an archive written to a file.
// Paths are code page 936, as every text of the program.

#include "platform/base/atomic_file.h"
#include "platform/base/cstring.h"

// Deletes any file at `zipPath`, then writes there a new archive holding one entry: the
// bytes of `sourcePath`, named by the part of that path after its last "/" or "\" (the
// whole path when it has none). 1 on success; 0 when a path is empty, the source cannot
// be read or the archive cannot be written (no archive is left then; a folder `folder`
// refuses, a link, counts as one that cannot be written).
int ZipFileToArchive(const CString& zipPath, const CString& sourcePath,
                     AtomicFolder folder = AtomicFolder::kAsNamed);

// Writes the first entry of the archive at `zipPath` to the file `destinationPath`,
// replacing it. The entry's own name plays no part, so an archive cannot place a file
// anywhere else (names with "..", absolute names, links). 1 on success; 0 when the archive
// cannot be opened, holds no entry or is damaged (a check sum that does not match
// included), or the destination's folder is one `folder` refuses: the destination is then
// left as it was.
int UnzipArchiveToFile(const CString& zipPath, const CString& destinationPath,
                       AtomicFolder folder = AtomicFolder::kAsNamed);
