#pragma once
// The statistic formula page of a label's property sheet in the window designer: the
// designer cannot reach the table tools, so the program hands it their page.

// Makes the designer's label sheet show the table tools' statistic formula page;
// `install` false takes it away again (the sheet then shows its general page only).
void InstallStatFormulaPage(bool install);
