#pragma once
// Where the program's own files are. The program folder holds the executable and what
// ships beside it (the sample, FAQ.txt, the help file, TVinfo.ini); files the program
// writes next to itself (tvsystem.ini, DBLink.dbl, the first-run copy of the sample) go
// to the per-user data folder when the program folder cannot be written, as an installed
// program's folder cannot. Autosave archives always go to the user's own data folder.
//
// Paths are code page 936 like every other text; folders end with "/".

#include "platform/base/cstring.h"

// The program folder (model's GetAppFolder), recorded at start-up.
CString ProgramFolder();
// The program folder of an executable in `executableFolder` (ending with "/"): an
// installed program runs from <prefix>/bin/ and its files are in <prefix>/share/tavelin/;
// a program run from its build or unpacked folder has them beside itself.
CString ProgramFolderFor(const CString& executableFolder);
// TRUE when files can be created in `folder`.
BOOL IsFolderWritable(const CString& folder);
// The per-user data folder (<data>/Kestrune/Tavelin/), created when missing; empty when
// it cannot be created.
CString UserDataFolder();
// The program folder while it is writable, else the per-user data folder.
CString WritableFolder();
// The folder of autosave archives: the user's application data folder
// (QStandardPaths::AppDataLocation), made readable by its owner only when it is created;
// empty when it cannot be made. Never the program's folder, which other users can read.
CString AutoSaveFolder();
// The path the program reads and writes `name` at: in the writable folder. When that is
// not the program folder and holds no copy yet, the program folder's copy (if any) is
// copied there first, so settings that shipped with the program carry over.
CString WritableProgramFile(const char* name);

CString SystemIniPath();  // tvsystem.ini
CString LinkListPath();   // DBLink.dbl
CString InfoIniPath();    // TVinfo.ini, read only: always in the program folder

// The value `key` of section [Info] in TVinfo.ini; string `defaultId` when it is empty
// (an empty text for 0).
CString InfoValue(const char* key, UINT defaultId);
