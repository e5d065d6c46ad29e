/*
 * Builds one richly filled table in memory and encodes tables as archive bytes without using the
 * table's own Serialize. TableBytes passes a lambda to OldSchemaObject, which writes the class
 * header and lets WriteTableItems produce what follows it. The items carry no names of their own,
 * so the order of the writes and the width of each value are the format. The same schema number
 * goes into the header and selects the groups of items, which keeps the two in agreement.
 */
#include "model/tests/table_samples.h"

#include "model/display_format.h"
#include "model/menu_item.h"
#include "model/tests/table_archive_util.h"
#include "model/tests/test_designs.h"

std::unique_ptr<COTableDef> FullTable() {
  auto t = std::make_unique<COTableDef>(G("订单"));
  t->AddField(G("名称"), kFieldText, FALSE);
  t->AddField("Amount", kFieldDouble, FALSE);
  COField* amount = t->FindField("Amount");
  amount->SetNumberFormat(std::make_unique<CAttrib_Amount>(1, 2, 0));
  auto format = std::make_unique<CConditionFormat>();
  format->m_condition = "[Amount]>100";
  LOGFONT bold = SampleFont(-12, "Bold");
  format->SetFont(&bold);
  amount->AddConditionFormat(std::move(format));
  // The rows come before the cells: the calls below address rows 0 and 1, and the result of
  // GetRowInfo(1) is used at once.
  t->AppendRow(-1);
  t->AppendRow(-1);
  t->m_fields[0]->SetCellText(0, G("螺丝"));
  t->m_fields[0]->SetCellText(1, "a|b");
  amount->SetCellText(0, "12.5");
  // Row 1 of Amount gets no cell text, only this formula, kept in the row's attributes under the
  // field's name.
  t->GetRowInfo(1)->SetAttribute("Amount", "[Qty]*2");
  t->GetRowInfo(1)->m_height = 40;

  auto sum = std::make_unique<CCollectRow>(nullptr);
  sum->m_caption = G("合计");
  sum->SetStatistic("Amount");
  // The move empties `sum`, so everything is set on the row before this line; the view below
  // follows the same order.
  t->m_summaryRows.push_back(std::move(sum));
  t->m_reservedTexts = {"r1", "r2"};
  auto view = std::make_unique<CDatabaseView>();
  view->m_name = "V";
  view->m_columns = {"Amount"};
  t->m_views.push_back(std::move(view));
  t->m_namedConditions.SetAt("big", "[Amount]>100");
  t->m_namedConditions.SetAt("small", "[Amount]<1");
  t->m_reports.push_back(std::make_unique<CTestReport>("Report"));
  t->m_frozenColumns = 1;
  t->m_rowHeight = 25;
  // Nothing here creates m_printData, so the table's constructor must already have supplied it.
  t->m_printData->m_orientation = 2;
  t->m_printData->m_title = "Title";
  t->m_description = "About";
  t->m_showDescription = 0;
  t->m_displayMode = 2;
  t->m_hideZero = 1;
  t->m_inputWindows.push_back(std::make_unique<CTestWndDesign>("W1", 1));
  t->m_inputWindows.push_back(std::make_unique<CTestWndDesign>("W2", 2));
  t->m_gridLines = 1;
  // The four colours differ from one another, so two of them written in swapped order change the
  // bytes.
  t->m_alternateRowColour = RGB(1, 1, 1);
  t->m_summaryRowColour = RGB(2, 2, 2);
  t->m_backgroundColour = RGB(3, 3, 3);
  t->m_groupRowColour = RGB(4, 4, 4);
  t->m_headerFont = std::make_unique<LOGFONT>(SampleFont(-15, "Header"));
  t->m_fontSize = 120;
  t->m_groupSort = -1;
  t->m_totalLabel = "All";
  t->m_subtotalLabel = "Part";
  t->m_groupFields = {G("名称")};
  t->m_dateUnits = {2};
  t->m_statFields = {"Amount"};
  t->m_statKinds = {"MAX"};
  t->m_groupDisplayFields = {"Amount", G("名称")};
  t->m_groupDisplayOptions = {0, 3};
  t->m_autoShowSubTable = 0;
  t->m_autoShowRecord = 1;
  t->m_autoShowPicture = 1;
  t->m_autoShowMemo = 1;
  t->m_autoShowInputWindow = 1;
  t->m_sortText = "Amount DESC";
  t->m_fillFormula = "[Amount]+1";
  t->m_mergedSubTables = {"M1"};
  t->m_queryText = "SELECT 1";
  t->m_businessMenu = std::make_unique<COMenuItem>("Root", nullptr);
  // The root owns the child, and the child gets a plain pointer back to the root. The root lives
  // on the heap, so that pointer stays valid when the table is returned.
  t->m_businessMenu->m_children.push_back(std::make_unique<COMenuItem>("Child", t->m_businessMenu.get()));
  t->m_businessMenu->m_properties.SetAt("item", "command");
  t->m_userFilter = "[Owner]=USER()";
  // Names the second input window added above; rename both together.
  t->m_defaultInputWindow = "W2";
  t->m_creator = "admin";
  t->m_allowedDepartments = {"D1"};
  t->m_allowedUsers = {"u1", "u2"};
  t->m_userViews.SetAt("u1", "V");
  // Each of the six barred lists holds a different text, so a mix-up between them shows in the
  // bytes.
  t->m_barredViewUsers = {"b1"};
  t->m_barredModifyUsers = {"b2"};
  t->m_barredModifyDepartments = {"b3"};
  t->m_barredDeleteUsers = {"b4"};
  t->m_barredDeleteDepartments = {"b5"};
  t->m_barredDesignUsers = {"b6"};
  t->m_pauseCalculation = 1;
  t->m_definitionAuthors.SetAt(COTableDef::kFillAuthor, G("张明"));
  return t;
}

// Later schemas only add items at the end, except that item 11 disappears after schema 6. Schema 1
// gives items 1 to 14, schema 6 gives 1 to 38, schema 7 gives 1 to 40 without 11, and schema 12
// gives 1 to 54 without 11.
void WriteTableItems(CArchive& ar, const COTableDef& t, UINT schema, const CWndDesignDataBase* singleWindow) {
  WriteObArray(ar, t.m_fields);                           // 1
  WriteObArray(ar, t.m_rowInfos);                         // 2
  WriteObArray(ar, t.m_summaryRows);                      // 3
  WriteStringArray(ar, t.m_reservedTexts);                // 4
  WriteObArray(ar, t.m_views);                            // 5
  // Serialize also loads and so is not const, while `t` is; a temporary copy of the map is stored
  // instead.
  CMapStringToString(t.m_namedConditions).Serialize(ar);  // 6
  WriteObArray(ar, t.m_reports);                          // 7
  ar << t.m_name << t.m_frozenColumns << t.m_rowHeight;   // 8, 9, 10
  // Schemas 2 to 6 hold both this single window and the list of item 17. A null pointer still
  // writes a null object tag, so the item keeps its place.
  if (schema <= 6) ar.WriteObject(singleWindow);          // 11
  ar.WriteObject(t.m_printData.get());                    // 12
  ar << t.m_description << t.m_showDescription;           // 13, 14
  if (schema >= 2) {
    ar << t.m_displayMode << t.m_hideZero;                                  // 15, 16
    WriteObArray(ar, t.m_inputWindows);                                     // 17
    ar << t.m_gridLines << t.m_alternateRowColour << t.m_summaryRowColour;  // 18-20
  }
  if (schema >= 3) {
    ar << t.m_backgroundColour << t.m_groupRowColour;                            // 21, 22
    // This number tells a reader whether a font follows: with 0, item 24 is absent and the font
    // size comes next.
    ar << (t.m_headerFont ? 60 : 0);                                             // 23
    if (t.m_headerFont) WriteLogFont(ar, *t.m_headerFont);                       // 24
    ar << t.m_fontSize << t.m_groupSort << t.m_totalLabel << t.m_subtotalLabel;  // 25-28
    WriteStringArray(ar, t.m_groupFields);                                       // 29
    WriteIntArray(ar, t.m_dateUnits);                                            // 30
    WriteStringArray(ar, t.m_statFields);                                        // 31
    WriteStringArray(ar, t.m_statKinds);                                         // 32
  }
  if (schema >= 4) {
    WriteStringArray(ar, t.m_groupDisplayFields);  // 33
    WriteIntArray(ar, t.m_groupDisplayOptions);    // 34
    ar << t.m_autoShowSubTable << t.m_autoShowRecord << t.m_autoShowPicture << t.m_autoShowMemo
       << t.m_autoShowInputWindow;  // 35
  }
  if (schema >= 5) ar << t.m_sortText;  // 36
  if (schema >= 6) {
    ar << t.m_fillFormula;                      // 37
    WriteStringArray(ar, t.m_mergedSubTables);  // 38
  }
  if (schema >= 7) {
    ar << t.m_queryText;                     // 39
    ar.WriteObject(t.m_businessMenu.get());  // 40
  }
  if (schema >= 8) ar << t.m_userFilter;          // 41
  if (schema >= 9) ar << t.m_defaultInputWindow;  // 42
  if (schema >= 10) {
    ar << t.m_creator;                                // 43
    WriteStringArray(ar, t.m_allowedDepartments);     // 44
    WriteStringArray(ar, t.m_allowedUsers);           // 45
    CMapStringToString(t.m_userViews).Serialize(ar);  // 46
    // The order of this list is the order of items 47 to 52, so it must not be rearranged.
    // Pointers avoid copying the arrays.
    for (const CStringArray* list :
         {&t.m_barredViewUsers, &t.m_barredModifyUsers, &t.m_barredModifyDepartments, &t.m_barredDeleteUsers,
          &t.m_barredDeleteDepartments, &t.m_barredDesignUsers}) {
      WriteStringArray(ar, *list);  // 47-52
    }
  }
  if (schema >= 11) ar << t.m_pauseCalculation;  // 53
  if (schema >= 12) {
    CMapStringToString authors = t.m_definitionAuthors;  // 54
    authors.Serialize(ar);
  }
}

std::vector<BYTE> TableBytes(const COTableDef& t, UINT schema, const CWndDesignDataBase* singleWindow) {
  // The lambda may capture by reference because OldSchemaObject runs it before returning.
  return OldSchemaObject("COTableDef", static_cast<WORD>(schema),
                         [&](CArchive& ar) { WriteTableItems(ar, t, schema, singleWindow); });
}
