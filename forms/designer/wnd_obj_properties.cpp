/*
 * Lets the user edit the properties of a design object or of the window itself.
 * EditWndObjProperties picks an editor by the object's class. Most editors copy the object's
 * values into property pages on the stack, run them through RunSheet and copy them back only after
 * OK, so Cancel leaves the object as it was. Field choices come from the table of the design that
 * owns the object. The tab editor differs: it opens a nested designer on one page, which changes
 * that page in place.
 */
#include "forms/designer/wnd_obj_properties.h"

#include <algorithm>

#include "forms/designer/designer_ids.h"
#include "forms/designer/tab_dialogs.h"
#include "forms/designer/wnd_design_ctrl.h"
#include "forms/designer/wnd_design_dlg.h"
#include "forms/designer/wnd_property_pages.h"
#include "forms/model/label_formula.h"
#include "forms/model/wnd_button.h"
#include "forms/model/wnd_def_grid.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_field_objects.h"
#include "forms/model/wnd_image_static.h"
#include "forms/model/wnd_static_objects.h"
#include "forms/model/wnd_tab_ctrl.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/property_sheet.h"

namespace {

// Holds the optional maker of the formula page; while it is empty, label sheets have only their
// general page.
StatFormulaPageFactory& StatFactory() {
  static StatFormulaPageFactory factory;
  return factory;
}

// Null when the object belongs to no design or its design has no table. Editors that exist to bind
// a field give up in that case.
COTableDef* TableOf(const CWndObj* obj) { return obj->GetOwner() ? obj->GetOwner()->GetTable() : nullptr; }

// The fields of `table` that `keep` accepts, in table order, then an empty entry.
template <class Keep>
CStringArray FieldList(const COTableDef* table, Keep keep) {
  // The empty entry at the end lets the user choose no field. With fields Name (text) and Born
  // (date), a filter refusing dates gives Name and the empty entry; a null table gives the empty
  // entry alone.
  CStringArray names;
  if (table) {
    for (int i = 0; i < table->GetFieldCount(); ++i) {
      const COField* field = table->GetField(i);
      if (keep(*field)) names.push_back(field->GetName());
    }
  }
  names.push_back(CString());
  return names;
}

// Check boxes offer exactly these logical fields and combo boxes leave out exactly these, so a
// change here moves fields between the two lists.
bool IsPlainLogical(const COField& f) { return f.GetType() == kFieldLogical && f.m_valueList.empty(); }

// Runs a sheet of the given pages; TRUE after OK.
bool RunSheet(CWndDesignCtrl* canvas, UINT title, std::initializer_list<CPropertyPage*> pages) {
  // Null pages are skipped, so a caller can pass an optional page without testing it first. The
  // pages belong to the caller and must outlive this call, because their values are read after the
  // sheet is gone.
  CPropertySheet sheet(LoadResString(title), canvas);
  for (CPropertyPage* page : pages) {
    if (page) sheet.AddPage(page);
  }
  return sheet.DoModal() == IDOK;
}

void EditButton(CWndDesignCtrl* canvas, CWndButton* button) {
  CBtnGenPage page;
  page.m_title = button->m_caption;
  page.m_command = button->m_command;
  if (!RunSheet(canvas, IDS_BUTTON_PROPERTIES, {&page})) return;
  button->m_caption = page.m_title;
  button->m_command = page.m_command;
}

// The caption and the formula are stored separately: the caption is kept after OK even if the
// table then refuses the formula. The formula page is held by the unique_ptr until the function
// ends, so it can still be asked for its formula after the sheet has closed.
void EditLabel(CWndDesignCtrl* canvas, CWndStaticText* label) {
  COTableDef* table = TableOf(label);
  CCtrlGenralPage general;
  general.m_title = label->m_caption;
  general.m_fieldList = {CString()};
  std::unique_ptr<IStatFormulaPage> formula;
  if (StatFactory()) formula = StatFactory()(table, label->m_formula);
  if (!RunSheet(canvas, IDS_LABEL_PROPERTIES, {&general, formula ? formula->GetPage() : nullptr})) return;
  label->m_caption = general.m_title;
  // Without a table or a formula page, the caption is all there is to store. Otherwise a stored,
  // non-empty formula replaces the caption just typed with its value. The preview row is raised to
  // at least 0, so a result of -1 evaluates record 0.
  if (!table || !formula) return;
  // The table judges the formula its window keeps: one reading a column hidden from the
  // user is not stored.
  if (!table->StoreDesignFormula(TableWrite::Label, label->m_formula, formula->GetFormula())) return;
  // The label shows the formula's value on the first record at once: the first the user
  // may see.
  if (!label->m_formula.IsEmpty())
    label->m_caption = EvaluateLabelFormula(table, std::max(LabelPreviewRow(table), 0), label->m_formula);
}

// Caption-only sheets: group box and radio button.
void EditCaption(CWndDesignCtrl* canvas, UINT title, CString& caption) {
  // The caption comes in by reference, so one body serves two classes, and it is written only
  // after OK. The field list holds just the empty entry because these objects are not bound to a
  // field here.
  CCtrlGenralPage page;
  page.m_title = caption;
  page.m_fieldList = {CString()};
  if (RunSheet(canvas, title, {&page})) caption = page.m_title;
}

// The table is needed to list the fields, so without one no sheet opens and the caption cannot be
// edited either.
void EditCheckbox(CWndDesignCtrl* canvas, CWndCheckbox* check) {
  COTableDef* table = TableOf(check);
  if (!table) return;
  CCtrlGenralPage page;
  page.m_title = check->m_caption;
  page.m_fieldName = check->m_fieldName;
  page.m_table = table;
  page.m_fieldList = FieldList(table, IsPlainLogical);
  if (!RunSheet(canvas, IDS_CHECKBOX_PROPERTIES, {&page})) return;
  check->m_caption = page.m_title;
  check->m_fieldName = page.m_fieldName;
}

// Every field type except date and time is offered, logical fields included. The style has a page
// of its own, filled by FromStyle and read back by ToStyle, which is also given the object's
// present style.
void EditEditBox(CWndDesignCtrl* canvas, CWndEditBox* edit) {
  COTableDef* table = TableOf(edit);
  if (!table) return;
  CCtrlGenralPage general;
  general.m_fieldName = edit->m_fieldName;
  general.m_subFieldName = edit->m_subFieldName;
  general.m_table = table;
  general.m_fieldList = FieldList(table, [](const COField& f) { return f.GetType() != kFieldDateTime; });
  CWndEditStylePage style;
  style.FromStyle(edit->m_style);
  if (!RunSheet(canvas, IDS_EDIT_PROPERTIES, {&general, &style})) return;
  edit->m_fieldName = general.m_fieldName;
  edit->m_subFieldName = general.m_subFieldName;
  edit->m_style = style.ToStyle(edit->m_style);
}

// A logical field with display texts passes the filter, while one without them, or a date field,
// does not. The sub-field name travels with the field name, so both are written back together.
void EditComboBox(CWndDesignCtrl* canvas, CWndComboBox* combo) {
  COTableDef* table = TableOf(combo);
  if (!table) return;
  CCtrlGenralPage page;
  page.m_fieldName = combo->m_fieldName;
  page.m_subFieldName = combo->m_subFieldName;
  page.m_table = table;
  // Logical fields with display texts are offered here, the others to the check box.
  page.m_fieldList =
      FieldList(table, [](const COField& f) { return f.GetType() != kFieldDateTime && !IsPlainLogical(f); });
  if (!RunSheet(canvas, IDS_COMBO_PROPERTIES, {&page})) return;
  combo->m_fieldName = page.m_fieldName;
  combo->m_subFieldName = page.m_subFieldName;
}

// This filter is the reverse of the edit box's: only date and time fields are offered, and there
// is no sub-field to carry.
void EditDateTime(CWndDesignCtrl* canvas, CWndDateTimeCtrl* date) {
  COTableDef* table = TableOf(date);
  if (!table) return;
  CCtrlGenralPage page;
  page.m_fieldName = date->m_fieldName;
  page.m_table = table;
  page.m_fieldList = FieldList(table, [](const COField& f) { return f.GetType() == kFieldDateTime; });
  if (!RunSheet(canvas, IDS_DATETIME_PROPERTIES, {&page})) return;
  date->m_fieldName = page.m_fieldName;
}

// Unlike the field editors, this one also works without a table, since a picture can be named by
// file. The field list then has only the empty entry, and an object without an owner gets an empty
// files folder.
void EditPicture(CWndDesignCtrl* canvas, CWndImageStatic* image) {
  CWndImagePage page;
  page.m_filesFolder = image->GetOwner() ? image->GetOwner()->m_filesFolder : CString();
  page.m_fileName = image->m_fileName;
  page.m_fieldName = image->m_fieldName;
  page.m_fieldList = FieldList(TableOf(image), [](const COField& f) { return f.GetType() == kFieldPicture; });
  if (!RunSheet(canvas, IDS_PICTURE_PROPERTIES, {&page})) return;
  image->m_fileName = page.m_fileName;
  image->m_fieldName = page.m_fieldName;
}

// One list mixes three kinds of source, in this order: the table itself, its sub-table fields and
// the related tables, then the empty entry. With a sub-table field Items and a related table
// Orders, it reads kThisTable, Items, Orders, empty. The choice is stored as a plain name in
// m_fieldName, whichever kind it is.
void EditGrid(CWndDesignCtrl* canvas, CWndDefGrid* grid) {
  COTableDef* table = TableOf(grid);
  if (!table) return;
  CWndSubTablePage page;
  page.m_fieldName = grid->m_fieldName;
  page.m_viewName = grid->m_viewName;
  table->GetViewNames(page.m_viewList);
  page.m_fieldList = {CString(CWndDefGrid::kThisTable)};
  for (int i = 0; i < table->GetFieldCount(); ++i) {
    if (table->GetFieldTypeAt(i) == kFieldSubTable) page.m_fieldList.push_back(table->GetFieldName(i));
  }
  // Related tables can be looked up only through the database, so a table without one offers just
  // itself and its own sub-table fields.
  if (CODatabase* database = table->GetDatabase()) {
    for (const CString& related : database->RelatedTablesToRead(table->GetName()))
      page.m_fieldList.push_back(related);
  }
  page.m_fieldList.push_back(CString());
  if (!RunSheet(canvas, IDS_GRID_PROPERTIES, {&page})) return;
  grid->m_fieldName = page.m_fieldName;
  grid->m_viewName = page.m_viewName;
}

// A tab with pages asks which one to design; a tab without any gets a first page, numbered 1, and
// goes straight on to it.
void EditTab(CWndDesignCtrl* canvas, CWndTabCtrl* tab) {
  CWndDesignData* page = nullptr;
  if (tab->GetPageCount() > 0) {
    CTabPagesDlg dialog(tab, canvas);
    if (dialog.DoModal() != IDOK) return;
    page = dialog.m_chosen;
  } else {
    auto first = std::make_unique<CWndDesignData>();
    first->SetName(FormatString(LoadResString(IDS_TAB_PAGE_NAME).GetString(), 1));
    tab->AddPage(std::move(first));
    // The pointer is fetched from the tab because the move has left first empty; the tab now owns
    // the page.
    page = tab->GetPage(0);
  }
  COTableDef* table = TableOf(tab);
  // OK in the pages dialog can still leave no page chosen, in which case no designer opens.
  if (!page || !table) return;
  page->SetTable(table);
  // The nested designer edits the page directly, so there is nothing to copy back and its result
  // is ignored. Its destructor resets the shared tool to selecting, so the outer designer also
  // comes back with the select tool.
  CWndDesignDlg designer(canvas);
  designer.m_design = page;
  designer.m_table = table;
  designer.m_database = table->GetDatabase();
  designer.m_tabPageMode = TRUE;
  designer.DoModal();
}

}  // namespace

// Affects sheets opened from now on; an empty factory takes the formula page away again.
void SetStatFormulaPageFactory(StatFormulaPageFactory factory) { StatFactory() = std::move(factory); }

// The first cast that succeeds decides the editor, so a class derived from another one listed here
// would have to be tested before its base. An object of none of these classes gets no sheet. The
// repaint at the end happens after Cancel as well, since the editors do not report whether
// anything changed.
void EditWndObjProperties(CWndDesignCtrl* canvas, CWndObj* obj) {
  if (!obj) return;
  if (auto* button = DynamicDowncast<CWndButton>(obj)) {
    EditButton(canvas, button);
  } else if (auto* label = DynamicDowncast<CWndStaticText>(obj)) {
    EditLabel(canvas, label);
  } else if (auto* group = DynamicDowncast<CWndGroupBox>(obj)) {
    EditCaption(canvas, IDS_GROUP_PROPERTIES, group->m_caption);
  } else if (auto* check = DynamicDowncast<CWndCheckbox>(obj)) {
    EditCheckbox(canvas, check);
  } else if (auto* radio = DynamicDowncast<CWndRadioButton>(obj)) {
    EditCaption(canvas, IDS_RADIO_PROPERTIES, radio->m_caption);
  } else if (auto* edit = DynamicDowncast<CWndEditBox>(obj)) {
    EditEditBox(canvas, edit);
  } else if (auto* combo = DynamicDowncast<CWndComboBox>(obj)) {
    EditComboBox(canvas, combo);
  } else if (auto* date = DynamicDowncast<CWndDateTimeCtrl>(obj)) {
    EditDateTime(canvas, date);
  } else if (auto* image = DynamicDowncast<CWndImageStatic>(obj)) {
    EditPicture(canvas, image);
  } else if (auto* grid = DynamicDowncast<CWndDefGrid>(obj)) {
    EditGrid(canvas, grid);
  } else if (auto* tab = DynamicDowncast<CWndTabCtrl>(obj)) {
    EditTab(canvas, tab);
  }
  canvas->InvalidateObj(obj);
}

// Returns true only when OK was pressed and the values were written to the design. Nothing is
// repainted here and the scroll ranges are not updated, so a caller must do that on true, as the
// size may have changed.
bool EditWindowProperties(CWndDesignCtrl* canvas) {
  CWndDesignData* design = canvas->GetDesign();
  if (!design) return false;
  CDlgGeneralPage page;
  page.m_title = design->GetName();
  page.m_width = design->m_width;
  page.m_height = design->m_height;
  page.m_picture = design->m_picture;
  page.m_pictureMode = design->m_pictureMode;
  page.m_filesFolder = design->m_filesFolder;
  if (!RunSheet(canvas, IDS_WINDOW_PROPERTIES, {&page})) return false;
  design->SetName(page.m_title);
  design->m_width = page.m_width;
  design->m_height = page.m_height;
  design->m_picture = page.m_picture;
  design->m_pictureMode = page.m_pictureMode;
  return true;
}
