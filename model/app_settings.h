#pragma once
// Program-wide values that the application sets at start-up and while documents open,
// and that the data model reads (fonts of new print settings, the application font,
// paths next to the program). Single-threaded like the rest of the model.

#include "platform/base/cstring.h"

// The character-set byte for fonts: 134 (GB2312) at start; the charset commands and
// documents that store a charset byte change it.
BYTE DefaultCharset();
void SetDefaultCharset(BYTE charset);

// The default face name: string 34122 until the application sets another.
const CString& DefaultFontName();
void SetDefaultFontName(const CString& name);

// The program folder, ending with its separator (the application records it at
// start-up); empty until then. Callers append file names directly.
const CString& GetAppFolder();
void SetAppFolder(const CString& folder);

// The user's documents folder (ending with its separator), where files kept inside a
// database are checked out: the application sets it at start-up; until then
// "$HOME/Documents/".
const CString& GetDocumentsFolder();
void SetDocumentsFolder(const CString& folder);
