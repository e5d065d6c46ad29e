#pragma once
// The records a report prints are asked with the print range dialog (CPrintRangeDlg,
// dialog 240) of the grid library. The program installs it once at start-up; without it
// a report printer prints its current range without asking.

// Installs (true) or removes (false) the dialog as the question every report printer
// asks before it prints or previews a report over a table.
void InstallPrintRangeDialog(bool install);
