#pragma once
// The scratch folder of one run of a test program. Linked into every test program
// (cmake/tavelin.cmake): before the tests start, a folder of its own is made with mkdtemp
// under the temporary folder the run was given ($TMPDIR, else /tmp), and TMPDIR names it
// from then on, so every temporary file or folder a test, the program under test or a
// process it starts makes (QTemporaryDir, std::filesystem::temp_directory_path, mkdtemp)
// lies in it; it is the working folder too, so a file named without a folder lands there.
// It goes, with everything in it, when the test program ends. Two runs of the suite at
// once, or two test programs, never write into each other's files.

#include <string>

// The run's scratch folder (a UTF-8 path without a trailing slash); the temporary folder
// the run was given when no folder could be made there.
const std::string& TestRunFolder();

// The path `name` (UTF-8, may hold folders) in the run's scratch folder; its folders are
// made.
std::string TestScratchPath(const std::string& name);
