// Every member a document's archive holds, class by class, as its Serialize writes it:
// the full document sets each to a value other than its default, and a save, which
// writes a copy of the document, must keep each. A member added to a Serialize changes
// the size of the class's default archive below, and the member is to be listed here
// and set in the full document (document/tests/full_document.cpp).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "document/document_file.h"
#include "document/login_prompt.h"
#include "document/tests/full_document.h"
#include "forms/model/wnd_button.h"
#include "forms/model/wnd_def_grid.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_field_objects.h"
#include "forms/model/wnd_image_static.h"
#include "forms/model/wnd_static_objects.h"
#include "forms/model/wnd_tab_ctrl.h"
#include "model/app_settings.h"
#include "model/cell.h"
#include "model/condition_format.h"
#include "model/dibmap.h"
#include "model/display_format.h"
#include "model/menu_item.h"
#include "model/table_def.h"
#include "model/trigger.h"
#include "model/user.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "reports/model/report_line.h"
#include "reports/model/report_rect.h"
#include "reports/model/report_rgn.h"
#include "reports/model/reporter_data.h"
#include "reports/model/table_cell.h"
#include "reports/model/table_frame.h"
#include "reports/model/table_rc.h"

namespace {

// Puts one member of `target` back to the value it has in `defaults`, a new object of
// the same class (which may be left without it).
using Reset = std::function<void(CObject& target, CObject& defaults)>;

// One entry of a class's list. The tests apply `reset` to an object loaded from the sample's
// bytes, so the sample itself stays as it was, and print `name` when a comparison fails. The two
// objects handed to `reset` must be of the class the entry is listed under, since the casts inside
// are not checked at run time.
struct Member {
  const char* name;
  Reset reset;
  // Stored, but every reader puts the default back: no document keeps another value.
  bool alwaysDefault = false;
};

// Ties a class to the members its archive holds. The list order matters in the round that resets
// all members on one object: each reset then sees what the earlier ones left, both in the target
// and in the shared object of defaults.
struct ArchivedClass {
  // The name under which the class is registered. It creates the new object and also finds the
  // sample in the full document, so both must spell it alike.
  const char* name;
  // The announcement contains the class name, so sizes compare directly between names of equal
  // length. CDataObj has no members and takes 14 bytes; CBYTEObj and CLongObj, also eight letters
  // long, take 15 and 18, which leaves one byte and four bytes for their values. A changed size
  // shows that Serialize writes something else for a new object, even where the sample does not
  // set the new member.
  std::size_t defaultBytes;  // the archive of a new object, class announcement included
  std::vector<Member> members;
};

// A member the test can reach: `T` is the class listed, `Base` the one declaring it.
template <class T, class V, class Base>
Member Field(const char* name, V Base::*member) {
  // `T` has to be written out, while `V` and `Base` are deduced. A pointer such as
  // &CWndButton::m_rect has the type of the class that declares the member, so a single class
  // parameter would not fit inherited members. The pointer is captured by value and stays valid
  // for as long as the list does.
  return {name, [member](CObject& target, CObject& defaults) {
            // Moving lets members that own their objects, such as arrays of windows or cells, be
            // handed over without a copy. The price is that `defaults` may lose the value, so an
            // object of defaults can serve each member once.
            static_cast<T&>(target).*member = std::move(static_cast<T&>(defaults).*member);
          }};
}

// A member reached through the class's own operations.
template <class T>
Member Through(const char* name, std::function<void(T& target, T& defaults)> reset) {
  // For members that a plain assignment through a member pointer cannot reset: those behind a
  // getter and a setter, built-in arrays, and lists emptied by removing their entries. `T` must be
  // given explicitly, because it cannot be deduced from a lambda that is still to be converted to
  // std::function. The casts rely on the caller passing objects of class `T`.
  return {name, [reset](CObject& target, CObject& defaults) {
            reset(static_cast<T&>(target), static_cast<T&>(defaults));
          }};
}

// The part that report objects inherit, placed first in the lists of the region, rectangle, line,
// table frame and table cell, and the whole list of CReportObj itself. The values are copied
// through accessors, so `d` keeps its own and can be read again afterwards.
template <class T>
std::vector<Member> ReportObjMembers() {
  // MutableRect gives access to the rectangle inside the object, so assigning to its result
  // changes `t` directly; the other two go through a getter and a setter.
  return {Through<T>("m_rect", [](T& t, T& d) { t.MutableRect() = d.GetRect(); }),
          Through<T>("m_locked", [](T& t, T& d) { t.SetLocked(d.IsLocked()); }),
          Through<T>("m_printMode", [](T& t, T& d) { t.SetPrintMode(d.GetPrintMode()); })};
}

// The part that window objects inherit, and the whole list of CWndObj. CWndObj's 33 default bytes
// and the 39 of CWndTabCtrl, whose name is four letters longer, differ by those four letters and
// two bytes for its empty list of pages.
template <class T>
std::vector<Member> WndObjMembers() {
  return {Field<T>("m_rect", &T::m_rect), Field<T>("m_style", &T::m_style)};
}

// Used for the window classes listed with a font: static text, group box, edit box and button.
// Check boxes, radio buttons, combo boxes and date controls are listed without it. Since the
// members are named through `T`, adding this list to a class that lacks one of them fails to
// compile.
template <class T>
std::vector<Member> FontMembers() {
  return {Field<T>("m_fontName", &T::m_fontName),           Field<T>("m_fontWeight", &T::m_fontWeight),
          Field<T>("m_fontItalic", &T::m_fontItalic),       Field<T>("m_fontSize", &T::m_fontSize),
          Field<T>("m_fontStrikeOut", &T::m_fontStrikeOut), Field<T>("m_fontUnderline", &T::m_fontUnderline),
          Field<T>("m_textColor", &T::m_textColor),         Field<T>("m_backColor", &T::m_backColor)};
}

// The part shared by the display formats. CCell_Attrib has nothing more, and the amount, money,
// accountant, percent and special formats append their own members to it with Join.
template <class T>
std::vector<Member> AttribMembers() {
  return {Field<T>("m_typeCode", &T::m_typeCode), Field<T>("m_formatFlag", &T::m_formatFlag),
          Field<T>("m_formatText", &T::m_formatText)};
}

// Takes `first` by value so that it can grow in place and be returned, while `second` may be a
// braced list of entries written at the call. The entries of `first` stay in front, so inherited
// members are reset before the class's own. A nested call builds a list of three parts, as for
// CReportRect: the object, the shape and pen, then the text.
std::vector<Member> Join(std::vector<Member> first, const std::vector<Member>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// For the value objects, whose m_value has another type in each class; the type is deduced from
// the member, so one template serves numbers and text alike. The entry compares archives rather
// than values, so no comparison operator is needed for the type.
template <class T>
Member Value() {
  return Field<T>("m_value", &T::m_value);
}

// The members of the cell formats shared by boxes and table cells after the borders.
template <class T>
std::vector<Member> TextBoxMembers() {
  // The pointers are formed through `T`, so this works whether the class declares the members
  // itself or inherits them, and a member renamed in just one of the two classes stops the build.
  // The callers put their border or pen members in front of this list.
  return {Field<T>("m_contentKind", &T::m_contentKind),
          Field<T>("m_position", &T::m_position),
          Field<T>("m_text", &T::m_text),
          Field<T>("m_printCondition", &T::m_printCondition),
          Field<T>("m_printFormat", &T::m_printFormat),
          Field<T>("m_expression", &T::m_expression),
          Field<T>("m_backColor", &T::m_backColor),
          Field<T>("m_fontFace", &T::m_fontFace),
          Field<T>("m_weight", &T::m_weight),
          Field<T>("m_italic", &T::m_italic),
          Field<T>("m_size", &T::m_size),
          Field<T>("m_strikeOut", &T::m_strikeOut),
          Field<T>("m_underline", &T::m_underline),
          Field<T>("m_textColor", &T::m_textColor),
          Field<T>("m_textFlags", &T::m_textFlags),
          Field<T>("m_blankWhenZero", &T::m_blankWhenZero)};
}

// The table that drives the first two tests. A new member needs an entry here, a value other than
// its default in the full document, and the new size of the default archive. A new class needs a
// whole row and a sample under the same name, unless it belongs in ClassesOutsideDocuments.
const std::vector<ArchivedClass>& DocumentClasses() {
  using D = CODatabase;
  using T = COTableDef;
  using F = COField;
  using P = CGridPrintData;
  // Built at the first call and shared by the tests afterwards. The initializer names
  // private-looking details by pointer or accessor, so a member that is renamed or removed breaks
  // the build here, while one that is added is noticed when the tests run.
  static const std::vector<ArchivedClass> classes = {
      {"CODatabase",
       52,
       {Field<D>("m_tables", &D::m_tables), Field<D>("m_secondText", &D::m_secondText),
        Field<D>("m_name", &D::m_name),
        Through<D>("m_reservedTexts",
                   [](D& t, D& d) { std::copy(std::begin(d.m_reservedTexts), std::end(d.m_reservedTexts),
                                              std::begin(t.m_reservedTexts)); }),
        Field<D>("m_relations", &D::m_relations), Field<D>("m_firstTable", &D::m_firstTable),
        Field<D>("m_cascadeFlags", &D::m_cascadeFlags), Field<D>("m_navigationWindows", &D::m_navigationWindows),
        Field<D>("m_clientOnly", &D::m_clientOnly), Field<D>("m_triggers", &D::m_triggers),
        Field<D>("m_tableDeleteUsers", &D::m_tableDeleteUsers), Field<D>("m_users", &D::m_users),
        Field<D>("m_departments", &D::m_departments), Field<D>("m_reservedList1", &D::m_reservedList1),
        Field<D>("m_reservedList2", &D::m_reservedList2)}},
      {"COTableDef",
       413,
       {Field<T>("m_fields", &T::m_fields),
        Field<T>("m_rowInfos", &T::m_rowInfos),
        Field<T>("m_summaryRows", &T::m_summaryRows),
        Field<T>("m_reservedTexts", &T::m_reservedTexts),
        Field<T>("m_views", &T::m_views),
        Field<T>("m_namedConditions", &T::m_namedConditions),
        Field<T>("m_reports", &T::m_reports),
        Field<T>("m_name", &T::m_name),
        Field<T>("m_frozenColumns", &T::m_frozenColumns),
        Field<T>("m_rowHeight", &T::m_rowHeight),
        Field<T>("m_printData", &T::m_printData),
        Field<T>("m_description", &T::m_description),
        Field<T>("m_showDescription", &T::m_showDescription),
        Field<T>("m_displayMode", &T::m_displayMode),
        Field<T>("m_hideZero", &T::m_hideZero),
        Field<T>("m_inputWindows", &T::m_inputWindows),
        Field<T>("m_gridLines", &T::m_gridLines),
        Field<T>("m_alternateRowColour", &T::m_alternateRowColour),
        Field<T>("m_summaryRowColour", &T::m_summaryRowColour),
        Field<T>("m_backgroundColour", &T::m_backgroundColour),
        Field<T>("m_groupRowColour", &T::m_groupRowColour),
        Field<T>("m_headerFont", &T::m_headerFont),
        Field<T>("m_fontSize", &T::m_fontSize),
        Field<T>("m_groupSort", &T::m_groupSort),
        Field<T>("m_totalLabel", &T::m_totalLabel),
        Field<T>("m_subtotalLabel", &T::m_subtotalLabel),
        Field<T>("m_groupFields", &T::m_groupFields),
        Field<T>("m_dateUnits", &T::m_dateUnits),
        Field<T>("m_statFields", &T::m_statFields),
        Field<T>("m_statKinds", &T::m_statKinds),
        Field<T>("m_groupDisplayFields", &T::m_groupDisplayFields),
        Field<T>("m_groupDisplayOptions", &T::m_groupDisplayOptions),
        Field<T>("m_autoShowSubTable", &T::m_autoShowSubTable),
        Field<T>("m_autoShowRecord", &T::m_autoShowRecord),
        Field<T>("m_autoShowPicture", &T::m_autoShowPicture),
        Field<T>("m_autoShowMemo", &T::m_autoShowMemo),
        Field<T>("m_autoShowInputWindow", &T::m_autoShowInputWindow),
        Field<T>("m_sortText", &T::m_sortText),
        Field<T>("m_fillFormula", &T::m_fillFormula),
        Field<T>("m_mergedSubTables", &T::m_mergedSubTables),
        Field<T>("m_queryText", &T::m_queryText),
        Field<T>("m_businessMenu", &T::m_businessMenu),
        Field<T>("m_userFilter", &T::m_userFilter),
        Field<T>("m_defaultInputWindow", &T::m_defaultInputWindow),
        Field<T>("m_creator", &T::m_creator),
        Field<T>("m_allowedDepartments", &T::m_allowedDepartments),
        Field<T>("m_allowedUsers", &T::m_allowedUsers),
        Field<T>("m_userViews", &T::m_userViews),
        Field<T>("m_barredViewUsers", &T::m_barredViewUsers),
        Field<T>("m_barredModifyUsers", &T::m_barredModifyUsers),
        Field<T>("m_barredModifyDepartments", &T::m_barredModifyDepartments),
        Field<T>("m_barredDeleteUsers", &T::m_barredDeleteUsers),
        Field<T>("m_barredDeleteDepartments", &T::m_barredDeleteDepartments),
        Field<T>("m_barredDesignUsers", &T::m_barredDesignUsers),
        Field<T>("m_pauseCalculation", &T::m_pauseCalculation),
        Field<T>("m_definitionAuthors", &T::m_definitionAuthors)}},
      {"COField",
       113,
       {Field<F>("m_name", &F::m_name),
        Field<F>("m_type", &F::m_type),
        Field<F>("m_hidden", &F::m_hidden),
        Field<F>("m_formula", &F::m_formula),
        Field<F>("m_columnWidth", &F::m_columnWidth),
        Field<F>("m_flags", &F::m_flags),
        Field<F>("m_defaultData", &F::m_defaultData),
        Field<F>("m_required", &F::m_required),
        Field<F>("m_editStyle", &F::m_editStyle),
        Field<F>("m_dateStyle", &F::m_dateStyle),
        Field<F>("m_showInRecordGrid", &F::m_showInRecordGrid),
        Field<F>("m_candidateSource", &F::m_candidateSource),
        Field<F>("m_numberFormat", &F::m_numberFormat),
        Field<F>("m_spareText", &F::m_spareText),
        Field<F>("m_validationFormula", &F::m_validationFormula),
        Field<F>("m_pictureDisplay", &F::m_pictureDisplay),
        Field<F>("m_subTableCells", &F::m_subTableCells),
        Field<F>("m_valueList", &F::m_valueList),
        Field<F>("m_cellTexts", &F::m_cellTexts),
        Field<F>("m_refreshFormulas", &F::m_refreshFormulas),
        Field<F>("m_subTableTemplate", &F::m_subTableTemplate),
        Field<F>("m_lockAfterInput", &F::m_lockAfterInput),
        Field<F>("m_customSortOrder", &F::m_customSortOrder),
        Field<F>("m_headerAlignment", &F::m_headerAlignment),
        Field<F>("m_cellAlignment", &F::m_cellAlignment),
        Field<F>("m_font", &F::m_font),
        Field<F>("m_textColour", &F::m_textColour),
        Field<F>("m_conditionFormats", &F::m_conditionFormats),
        Field<F>("m_multiLine", &F::m_multiLine),
        Field<F>("m_matchInput", &F::m_matchInput),
        Field<F>("m_textSize", &F::m_textSize),
        Field<F>("m_candidateFormula", &F::m_candidateFormula),
        Field<F>("m_candidateKind", &F::m_candidateKind),
        Field<F>("m_contentViewers1", &F::m_contentViewers1),
        Field<F>("m_contentViewers2", &F::m_contentViewers2),
        Field<F>("m_spareText2", &F::m_spareText2),
        Field<F>("m_fieldId", &F::m_fieldId),
        Field<F>("m_duplicatesAllowed", &F::m_duplicatesAllowed),
        Field<F>("m_authors", &F::m_authors)}},
      {"CORowInfo",
       38,
       {Field<CORowInfo>("m_filteredOut", &CORowInfo::m_filteredOut),
        Field<CORowInfo>("m_height", &CORowInfo::m_height),
        Field<CORowInfo>("m_reserved", &CORowInfo::m_reserved),
        Through<CORowInfo>("m_cellFormulas",
                           [](CORowInfo& t, CORowInfo&) {
                             // The keys are gathered before anything is changed, because
                             // SetAttribute works on the formulas that ForEach is walking through.
                             // With formulas under two keys, the walk collects both and the loop
                             // below then makes two calls.
                             std::vector<CString> keys;
                             t.GetCellFormulas().ForEach(
                                 [&keys](const CString& key, const CString&) { keys.push_back(key); });
                             // An empty text stands for no formula, which is the state of a new
                             // row, so the object of defaults is not needed and its parameter has
                             // no name.
                             for (const CString& key : keys) t.SetAttribute(key, CString());
                           }),
        Field<CORowInfo>("m_right", &CORowInfo::m_right),
        Through<CORowInfo>("m_cellFormulaAuthors",
                           [](CORowInfo& t, CORowInfo&) {
                             // The authors are reached through the keys of the formulas. When this
                             // entry runs alone, the formulas are still present and just their
                             // authors are emptied. When all entries run in turn, the formulas
                             // were reset earlier, so once that has emptied their map there is no
                             // key left to visit; for the archive to equal a new row's, the
                             // authors must have gone along with the formulas. Keep m_cellFormulas
                             // in front of this entry.
                             std::vector<CString> keys;
                             t.GetCellFormulas().ForEach(
                                 [&keys](const CString& key, const CString&) { keys.push_back(key); });
                             for (const CString& key : keys) t.SetFormulaAuthor(key, CString());
                           })}},
      {"CCollectRow",
       24,
       {Field<CCollectRow>("m_statements", &CCollectRow::m_statements),
        Field<CCollectRow>("m_rowKey", &CCollectRow::m_rowKey),
        Field<CCollectRow>("m_caption", &CCollectRow::m_caption)}},
      {"CCollectStatement",
       25,
       {Field<CCollectStatement>("m_fieldName", &CCollectStatement::m_fieldName),
        Field<CCollectStatement>("m_keyword", &CCollectStatement::m_keyword)}},
      {"CDatabaseView",
       22,
       {Field<CDatabaseView>("m_columns", &CDatabaseView::m_columns),
        Field<CDatabaseView>("m_name", &CDatabaseView::m_name)}},
      {"CGridPrintData",
       257,
       {Field<P>("m_paperWidth", &P::m_paperWidth),
        Field<P>("m_paperLength", &P::m_paperLength),
        Field<P>("m_paperSize", &P::m_paperSize),
        Field<P>("m_orientation", &P::m_orientation),
        Field<P>("m_headerLeft", &P::m_headerLeft),
        Field<P>("m_headerCentre", &P::m_headerCentre),
        Field<P>("m_headerRight", &P::m_headerRight),
        Field<P>("m_headerLine", &P::m_headerLine),
        Field<P>("m_footerLeft", &P::m_footerLeft),
        Field<P>("m_footerCentre", &P::m_footerCentre),
        Field<P>("m_footerRight", &P::m_footerRight),
        Field<P>("m_title", &P::m_title),
        Field<P>("m_subtitleLeft", &P::m_subtitleLeft),
        Field<P>("m_subtitleCentre", &P::m_subtitleCentre),
        Field<P>("m_subtitleRight", &P::m_subtitleRight),
        Field<P>("m_footerLine", &P::m_footerLine),
        Field<P>("m_titleFont", &P::m_titleFont),
        Field<P>("m_subtitleFont", &P::m_subtitleFont),
        Field<P>("m_headerFooterFont", &P::m_headerFooterFont),
        Field<P>("m_titleAreaHeight", &P::m_titleAreaHeight),
        Field<P>("m_titleGap", &P::m_titleGap)}},
      {"CConditionFormat",
       32,
       {Field<CConditionFormat>("m_condition", &CConditionFormat::m_condition),
        Field<CConditionFormat>("m_colour", &CConditionFormat::m_colour),
        Field<CConditionFormat>("m_font", &CConditionFormat::m_font),
        Field<CConditionFormat>("m_author", &CConditionFormat::m_author)}},
      {"CCell_Attrib", 24, AttribMembers<CCell_Attrib>()},
      {"CAttrib_Amount",
       36,
       Join(AttribMembers<CAttrib_Amount>(),
            {Field<CAttrib_Amount>("m_thousands", &CAttrib_Amount::m_thousands),
             Field<CAttrib_Amount>("m_decimals", &CAttrib_Amount::m_decimals),
             Field<CAttrib_Amount>("m_negativeStyle", &CAttrib_Amount::m_negativeStyle)})},
      {"CAttrib_Money",
       33,
       Join(AttribMembers<CAttrib_Money>(),
            {Field<CAttrib_Money>("m_currencyIndex", &CAttrib_Money::m_currencyIndex),
             Field<CAttrib_Money>("m_decimals", &CAttrib_Money::m_decimals),
             Field<CAttrib_Money>("m_negativeStyle", &CAttrib_Money::m_negativeStyle)})},
      {"CAttrib_Accountant",
       36,
       Join(AttribMembers<CAttrib_Accountant>(),
            {Field<CAttrib_Accountant>("m_currencyIndex", &CAttrib_Accountant::m_currencyIndex),
             Field<CAttrib_Accountant>("m_decimals", &CAttrib_Accountant::m_decimals)})},
      {"CAttrib_Percent",
       31,
       Join(AttribMembers<CAttrib_Percent>(), {Field<CAttrib_Percent>("m_decimals", &CAttrib_Percent::m_decimals)})},
      {"CAttrib_Special",
       29,
       Join(AttribMembers<CAttrib_Special>(), {Field<CAttrib_Special>("m_style", &CAttrib_Special::m_style)})},
      {"COTrigger",
       33,
       {Field<COTrigger>("m_name", &COTrigger::m_name),
        Field<COTrigger>("m_kind", &COTrigger::m_kind),
        Field<COTrigger>("m_activeTable", &COTrigger::m_activeTable),
        Field<COTrigger>("m_passiveTable", &COTrigger::m_passiveTable),
        Field<COTrigger>("m_passiveFieldType", &COTrigger::m_passiveFieldType),
        Field<COTrigger>("m_activeField", &COTrigger::m_activeField),
        Field<COTrigger>("m_passiveField", &COTrigger::m_passiveField),
        Field<COTrigger>("m_passiveResult", &COTrigger::m_passiveResult),
        Field<COTrigger>("m_autoAdd", &COTrigger::m_autoAdd),
        Field<COTrigger>("m_alarmConditions", &COTrigger::m_alarmConditions),
        Field<COTrigger>("m_alarmTexts", &COTrigger::m_alarmTexts)}},
      {"CUser",
       23,
       {Field<CUser>("m_name", &CUser::m_name), Field<CUser>("m_password", &CUser::m_password),
        Field<CUser>("m_title", &CUser::m_title), Field<CUser>("m_superior", &CUser::m_superior),
        Field<CUser>("m_navigationWindow", &CUser::m_navigationWindow),
        Field<CUser>("m_department", &CUser::m_department),
        Field<CUser>("m_columnRights", &CUser::m_columnRights)}},
      {"CDepartmen",
       22,
       {Field<CDepartmen>("m_name", &CDepartmen::m_name), Field<CDepartmen>("m_heads", &CDepartmen::m_heads),
        Field<CDepartmen>("m_navigationWindow", &CDepartmen::m_navigationWindow),
        Field<CDepartmen>("m_menu", &CDepartmen::m_menu)}},
      {"COMenuItem",
       21,
       {Field<COMenuItem>("m_properties", &COMenuItem::m_properties),
        Field<COMenuItem>("m_children", &COMenuItem::m_children),
        Field<COMenuItem>("m_caption", &COMenuItem::m_caption)}},
      {"COCell", 14, {Field<COCell>("m_value", &COCell::m_value)}},
      {"CDataObj", 14, {}},
      {"CIntObj", 17, {Value<CIntObj>()}},
      {"CLongObj", 18, {Value<CLongObj>()}},
      {"CFloatObj", 19, {Value<CFloatObj>()}},
      {"CDoubleObj", 24, {Value<CDoubleObj>()}},
      {"CBYTEObj", 15, {Value<CBYTEObj>()}},
      {"CStrObj", 14, {Value<CStrObj>()}},
      {"CDibmapObj", 18, {Field<CDibmapObj>("m_dibmap", &CDibmapObj::m_dibmap)}},
      {"CInTableDefObj", 22, {Field<CInTableDefObj>("m_table", &CInTableDefObj::m_table)}},
      {"CDibmap", 17, {Through<CDibmap>("m_block", [](CDibmap& t, CDibmap& d) { t = CDibmap(&d); })}},
      {"CFolder",
       23,
       {Field<CFolder>("m_entries", &CFolder::m_entries), Field<CFolder>("m_subFolders", &CFolder::m_subFolders),
        Field<CFolder>("m_name", &CFolder::m_name),
        Field<CFolder>("m_rightDepartments", &CFolder::m_rightDepartments),
        Field<CFolder>("m_rightUsers", &CFolder::m_rightUsers), Field<CFolder>("m_creator", &CFolder::m_creator)}},
      {"CReporterData",
       62,
       {Through<CReporterData>("m_bands",
                               [](CReporterData& t, CReporterData&) {
                                 // RemoveBand is given a band type, not a position, so the loop
                                 // can count upwards through the types without one removal
                                 // shifting the next. The lists that are addressed by position,
                                 // such as the pages of a tab control, are emptied by removing the
                                 // first entry until none remains.
                                 for (int type = 0; type < kBandTypeCount; ++type) t.RemoveBand(type);
                               }),
        Through<CReporterData>("m_name", [](CReporterData& t, CReporterData& d) { t.SetName(d.GetName()); }),
        Field<CReporterData>("m_leftMargin", &CReporterData::m_leftMargin),
        Field<CReporterData>("m_topMargin", &CReporterData::m_topMargin),
        Field<CReporterData>("m_rightMargin", &CReporterData::m_rightMargin),
        Field<CReporterData>("m_bottomMargin", &CReporterData::m_bottomMargin),
        Field<CReporterData>("m_paperCode", &CReporterData::m_paperCode),
        Field<CReporterData>("m_paperWidth", &CReporterData::m_paperWidth),
        Field<CReporterData>("m_paperHeight", &CReporterData::m_paperHeight),
        Field<CReporterData>("m_orientation", &CReporterData::m_orientation),
        Field<CReporterData>("m_columnCount", &CReporterData::m_columnCount),
        Field<CReporterData>("m_columnSpacing", &CReporterData::m_columnSpacing),
        Field<CReporterData>("m_backgroundPicture", &CReporterData::m_backgroundPicture),
        Through<CReporterData>("m_author",
                               [](CReporterData& t, CReporterData& d) { t.SetAuthor(d.GetAuthor()); })}},
      {"CReportObj", 40, ReportObjMembers<CReportObj>()},
      {"CReportRgn",
       46,
       Join(ReportObjMembers<CReportRgn>(),
            {Through<CReportRgn>("m_objects",
                                 [](CReportRgn& t, CReportRgn&) {
                                   while (t.GetObjectCount() > 0) t.RemoveObject(t.GetObject(0));
                                 }),
             Through<CReportRgn>("m_type", [](CReportRgn& t, CReportRgn& d) { t.SetType(d.GetType()); })})},
      {"CReportRect",
       119,
       Join(Join(ReportObjMembers<CReportRect>(),
                 {Field<CReportRect>("m_shape", &CReportRect::m_shape),
                  Field<CReportRect>("m_cornerWidth", &CReportRect::m_cornerWidth),
                  Field<CReportRect>("m_cornerHeight", &CReportRect::m_cornerHeight),
                  Field<CReportRect>("m_penStyle", &CReportRect::m_penStyle),
                  Field<CReportRect>("m_penColor", &CReportRect::m_penColor),
                  Field<CReportRect>("m_penWidth", &CReportRect::m_penWidth)}),
            TextBoxMembers<CReportRect>())},
      {"CReportLine",
       53,
       Join(ReportObjMembers<CReportLine>(),
            {Field<CReportLine>("m_penStyle", &CReportLine::m_penStyle),
             Field<CReportLine>("m_penColor", &CReportLine::m_penColor),
             Field<CReportLine>("m_penWidth", &CReportLine::m_penWidth)})},
      {"CTableFrame",
       77,
       Join(ReportObjMembers<CTableFrame>(),
            {Through<CTableFrame>("m_rows",
                                  [](CTableFrame& t, CTableFrame& d) {
                                    // A copy of the table without cells, all else kept.
                                    CTableFrame kept;
                                    // The sample's state has to be saved before the next line
                                    // overwrites it. The copy is a separate table, so it is not
                                    // affected by what happens to `t`.
                                    kept.CopyFrom(t);
                                    // Brings in the rows of a new table, but the rest of the new
                                    // table's state comes with them. The assignments that follow
                                    // exist because of that side effect. `d` is copied from and
                                    // not moved from, so the later entries can still take their
                                    // defaults from it.
                                    t.CopyFrom(d);
                                    // Written back from the saved copy so that a rectangle, border
                                    // or line differing from its default does not by itself change
                                    // the archive when the rows are reset. In the round that
                                    // resets all members, the rectangle, lock and print mode were
                                    // reset before this entry, so `kept` holds their defaults by
                                    // then and the reset is not undone.
                                    t.MutableRect() = kept.GetRect();
                                    t.SetLocked(kept.IsLocked());
                                    t.SetPrintMode(kept.GetPrintMode());
                                    // The entries for the borders and the line come after this one
                                    // in the list. The round that resets all members therefore
                                    // gets the sample's values back here first and has them
                                    // replaced by the defaults afterwards.
                                    t.m_borderLeft = kept.m_borderLeft;
                                    t.m_borderTop = kept.m_borderTop;
                                    t.m_borderRight = kept.m_borderRight;
                                    t.m_borderBottom = kept.m_borderBottom;
                                    t.m_lineStyle = kept.m_lineStyle;
                                    t.m_lineColor = kept.m_lineColor;
                                    t.m_lineWidth = kept.m_lineWidth;
                                    t.m_reserved32 = kept.m_reserved32;
                                  }),
             Field<CTableFrame>("m_borderLeft", &CTableFrame::m_borderLeft),
             Field<CTableFrame>("m_borderTop", &CTableFrame::m_borderTop),
             Field<CTableFrame>("m_borderRight", &CTableFrame::m_borderRight),
             Field<CTableFrame>("m_borderBottom", &CTableFrame::m_borderBottom),
             Field<CTableFrame>("m_lineStyle", &CTableFrame::m_lineStyle),
             Field<CTableFrame>("m_lineColor", &CTableFrame::m_lineColor),
             Field<CTableFrame>("m_lineWidth", &CTableFrame::m_lineWidth),
             Field<CTableFrame>("m_reserved16", &CTableFrame::m_reserved16),
             Field<CTableFrame>("m_reserved32", &CTableFrame::m_reserved32)})},
      {"CTableRC", 16, {Through<CTableRC>("m_cells", [](CTableRC& t, CTableRC&) { t.Clear(); })}},
      {"CTableCell",
       112,
       Join(Join(ReportObjMembers<CTableCell>(),
                 {Field<CTableCell>("m_rightStyle", &CTableCell::m_rightStyle),
                  Field<CTableCell>("m_bottomStyle", &CTableCell::m_bottomStyle),
                  Field<CTableCell>("m_rightColor", &CTableCell::m_rightColor),
                  Field<CTableCell>("m_bottomColor", &CTableCell::m_bottomColor)}),
            TextBoxMembers<CTableCell>())},
      {"CWndDesignData",
       47,
       {Through<CWndDesignData>("m_objects", [](CWndDesignData& t, CWndDesignData&) { t.DeleteAllObjects(); }),
        Field<CWndDesignData>("m_width", &CWndDesignData::m_width),
        Field<CWndDesignData>("m_height", &CWndDesignData::m_height),
        Through<CWndDesignData>("m_name", [](CWndDesignData& t, CWndDesignData& d) { t.SetName(d.GetName()); }),
        Field<CWndDesignData>("m_kind", &CWndDesignData::m_kind),
        Field<CWndDesignData>("m_picture", &CWndDesignData::m_picture),
        Field<CWndDesignData>("m_pictureMode", &CWndDesignData::m_pictureMode),
        Through<CWndDesignData>("m_author",
                                [](CWndDesignData& t, CWndDesignData& d) { t.SetAuthor(d.GetAuthor()); })}},
      {"CWndObj", 33, WndObjMembers<CWndObj>()},
      {"CWndStaticText",
       81,
       Join(Join(WndObjMembers<CWndStaticText>(),
                 {Field<CWndStaticText>("m_caption", &CWndStaticText::m_caption),
                  Field<CWndStaticText>("m_formula", &CWndStaticText::m_formula)}),
            FontMembers<CWndStaticText>())},
      {"CWndGroupBox",
       78,
       Join(Join(WndObjMembers<CWndGroupBox>(), {Field<CWndGroupBox>("m_caption", &CWndGroupBox::m_caption)}),
            FontMembers<CWndGroupBox>())},
      {"CWndCheckbox",
       52,
       Join(WndObjMembers<CWndCheckbox>(),
            {Field<CWndCheckbox>("m_caption", &CWndCheckbox::m_caption),
             Field<CWndCheckbox>("m_fieldName", &CWndCheckbox::m_fieldName),
             Field<CWndCheckbox>("m_compareKind", &CWndCheckbox::m_compareKind)})},
      {"CWndRadioButton",
       47,
       Join(WndObjMembers<CWndRadioButton>(), {Field<CWndRadioButton>("m_caption", &CWndRadioButton::m_caption)})},
      {"CWndEditBox",
       75,
       Join(Join(WndObjMembers<CWndEditBox>(), {Field<CWndEditBox>("m_fieldName", &CWndEditBox::m_fieldName),
                                                Field<CWndEditBox>("m_compareKind", &CWndEditBox::m_compareKind)}),
            FontMembers<CWndEditBox>())},
      {"CWndComboBox",
       43,
       Join(WndObjMembers<CWndComboBox>(), {Field<CWndComboBox>("m_fieldName", &CWndComboBox::m_fieldName),
                                            Field<CWndComboBox>("m_compareKind", &CWndComboBox::m_compareKind)})},
      {"CWndDateTimeCtrl",
       43,
       Join(WndObjMembers<CWndDateTimeCtrl>(),
            {Field<CWndDateTimeCtrl>("m_fieldName", &CWndDateTimeCtrl::m_fieldName)})},
      {"CWndButton",
       75,
       Join(Join(WndObjMembers<CWndButton>(), {Field<CWndButton>("m_caption", &CWndButton::m_caption),
                                               Field<CWndButton>("m_command", &CWndButton::m_command)}),
            FontMembers<CWndButton>())},
      {"CWndDefGrid",
       39,
       Join(WndObjMembers<CWndDefGrid>(), {Field<CWndDefGrid>("m_fieldName", &CWndDefGrid::m_fieldName),
                                           Field<CWndDefGrid>("m_viewName", &CWndDefGrid::m_viewName)})},
      {"CWndTabCtrl",
       39,
       Join(WndObjMembers<CWndTabCtrl>(),
            {Through<CWndTabCtrl>("m_pages",
                                  [](CWndTabCtrl& t, CWndTabCtrl&) {
                                    while (t.GetPageCount() > 0) t.RemovePage(0);
                                  })})},
      {"CWndImageStatic",
       47,
       Join(WndObjMembers<CWndImageStatic>(),
            {Field<CWndImageStatic>("m_fileName", &CWndImageStatic::m_fileName),
             Field<CWndImageStatic>("m_fieldName", &CWndImageStatic::m_fieldName),
             {"m_pictureMode",
              [](CObject& t, CObject& d) {
                // Written as a plain Member because Field offers no way to set the third value,
                // alwaysDefault, which is true here. The check of single members skips this entry:
                // the loaded sample already has the default, so resetting it would leave the bytes
                // unchanged and look like a failure. The round that resets all members still runs
                // it.
                static_cast<CWndImageStatic&>(t).m_pictureMode = static_cast<CWndImageStatic&>(d).m_pictureMode;
              },
              true}})},
  };
  return classes;
}

// Registered classes that no document's archive holds, and where they are kept instead.
const std::vector<std::pair<std::string, const char*>>& ClassesOutsideDocuments() {
  // The first test takes just the names from here; the texts are reasons for the reader and are
  // not printed. Unlike the names in DocumentClasses, these are not looked up among the registered
  // classes, so a class that exists in another test program may be listed without failing this
  // one.
  static const std::vector<std::pair<std::string, const char*>> classes = {
      {"COWorkspace", "a list of databases of old archives; no document holds one"},
      {"COUser", "users and roles of documents before version 2011: read and converted, never written"},
      {"CMetaFile", "no object of a document holds one"},
      {"CDBLink", "kept in a database link file of its own"},
      {"CCheckInfo", "the check records of kept files, in the hidden columns of a database table"},
      {"CCheckHistory", "part of a check record"},
      {"CDBExpression", "a formula's context while it is evaluated"},
      {"CFlowMachine", "flows are stored in the database's flow tables"},
      {"CFlowItem", "a step of a flow"},
      {"CUnwritableWindow", "a test's own window that cannot be stored"},
  };
  return classes;
}

// Each call starts a new archive on an empty memory file, so the class is announced afresh and
// nothing depends on objects stored before. That is what makes the results of two calls comparable
// byte by byte. The object is passed as const and stays with the caller.
std::vector<BYTE> StoreObject(const CObject& object) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  ar.WriteObject(&object);
  // The archive must be closed before the file gives up its bytes, since closing writes out what
  // the archive still holds in its buffer. Detaching first could return a shortened block, and the
  // comparisons would then be made on incomplete data.
  ar.Close();
  return file.Detach();
}

// Asks for CObject as the class, so an object of whichever class the bytes announce is accepted;
// the result has that class and belongs to the caller. The member resets depend on this, because
// they cast the object to the listed class. A loading archive has nothing to write out, so there
// is no explicit Close here.
std::unique_ptr<CObject> LoadObject(const std::vector<BYTE>& bytes) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  return ar.ReadObject(CObject::GetThisClass());
}

// Gives an object in the state its class creates it in, which is the meaning of "default" in these
// tests. The name must belong to a registered class, because the result of the lookup is used at
// once; the first test checks this for the names in DocumentClasses.
std::unique_ptr<CObject> NewObject(const char* className) {
  return CRuntimeClass::FromName(className)->CreateObject();
}

// Compares the two lists with the class registry in both directions. A listed document class that
// is not registered points to a wrong or outdated name, and a registered class that can be stored
// but is in neither list fails with its own name. EXPECT is used instead of ASSERT, so one run
// reports all the differences.
TEST(ArchivedMembers, EveryClassThatTheProgramCanStoreIsListed) {
  std::set<std::string> listed;
  for (const ArchivedClass& cls : DocumentClasses()) {
    EXPECT_NE(CRuntimeClass::FromName(cls.name), nullptr) << cls.name;
    listed.insert(cls.name);
  }
  // Both lists go into one set, so the loop below does not care which of them accounts for a
  // class.
  for (const auto& [name, reason] : ClassesOutsideDocuments()) listed.insert(name);
  for (const CRuntimeClass* cls : CRuntimeClass::Registered()) {
    // A class that is registered but not serial cannot be written to an archive as an object, so
    // it has no members to list.
    if (!cls->IsSerial()) continue;
    EXPECT_TRUE(listed.count(cls->m_lpszClassName))
        << cls->m_lpszClassName
        << " is stored by Serialize: list its members here, or say why no document holds it";
  }
}

// Each listed member, put back to its default alone, changes the sample's archive (the
// full document sets it); all of them put back give the archive of a new object (no
// member is left out of the list).
TEST(ArchivedMembers, TheFullDocumentSetsEveryMemberOfEveryClass) {
  // Kept for the whole test, because the samples are looked up in it for each class in turn. The
  // work on members is done on objects loaded from a sample's bytes, so a reset in one round
  // cannot affect the sample of a later class.
  FullDocument full = MakeFullDocument();
  for (const ArchivedClass& cls : DocumentClasses()) {
    SCOPED_TRACE(cls.name);
    auto found = full.samples.find(cls.name);
    // Stops the test here, since the next line uses the sample that was found.
    ASSERT_NE(found, full.samples.end()) << "the full document has no sample of this class";
    const std::vector<BYTE> sample = StoreObject(*found->second);
    // The later comparisons set a loaded and changed object against the bytes of the sample. If
    // loading and storing alone altered the bytes, each member would seem to differ from its
    // default and the checks below would show nothing. This is why the round trip is required to
    // be exact before going on.
    ASSERT_EQ(StoreObject(*LoadObject(sample)), sample) << "read back, the sample writes other bytes";

    std::unique_ptr<CObject> fresh = NewObject(cls.name);
    // Stored before any reset, because `fresh` supplies the defaults in the last round and may be
    // emptied by the moves there. Taken later, these bytes might no longer be those of a new
    // object.
    const std::vector<BYTE> defaults = StoreObject(*fresh);
    // Catches a member added to Serialize that the full document leaves at its default, which the
    // comparison at the end of the loop could not see. The test goes on after a failure, so the
    // members are still examined.
    EXPECT_EQ(defaults.size(), cls.defaultBytes) << "the class's archive changed: list its members anew";
    for (const Member& member : cls.members) {
      if (member.alwaysDefault) continue;
      // Loaded again for each member, so that exactly one is at its default when the bytes are
      // compared. With one object for all of them, the change made by an earlier reset would hide
      // a later member that the sample does not set.
      std::unique_ptr<CObject> object = LoadObject(sample);
      // A new one for each member as well, since the reset may move the value out of it.
      std::unique_ptr<CObject> blank = NewObject(cls.name);
      member.reset(*object, *blank);
      // If the sample of CLongObj held the same number as a new object, its reset would change
      // nothing, both archives would be the same 18 bytes, and the test would name m_value. The
      // member then needs another value in the full document.
      EXPECT_NE(StoreObject(*object), sample) << member.name << " is at its default in the full document";
    }
    // The second half of the proof turns the question round: after all listed members are reset,
    // nothing of the sample may remain. A member that Serialize writes and the sample sets, but
    // that has no entry, would keep its value here and make the bytes differ from those of a new
    // object.
    std::unique_ptr<CObject> object = LoadObject(sample);
    // One object of defaults is enough for this round, because each entry takes its own member
    // from it once. Entries with alwaysDefault are included, which does no harm as they put back
    // the value already there.
    for (const Member& member : cls.members) member.reset(*object, *fresh);
    EXPECT_EQ(StoreObject(*object), defaults) << "Serialize writes a member that is not listed";
  }
}

// Follows the same document along two paths, the copy made for a save and the bytes read back, and
// expects the bytes of the original from both. Together with the test above, which shows that the
// samples set the listed members, equal bytes mean that neither path drops or alters one of those
// values.
TEST(ArchivedMembers, ACopyForSavingStoresTheFullDocumentsBytesAndSoDoesTheDocumentReadBack) {
  FullDocument full = MakeFullDocument();
  // Taken before the copy is made, so the comparison is with the document as it was built.
  const std::vector<BYTE> bytes = StoreDocumentBytes(*full.doc);
  std::unique_ptr<CDocumentData> copy = CopyDocumentForSave(*full.doc, "full.odb");
  EXPECT_EQ(StoreDocumentBytes(*copy), bytes);

  // Reading the full document asks for a login. A prompt of the test's own keeps the attempts and
  // records of the process-wide scripted one untouched.
  CScriptedLoginPrompt login;
  // Declared after `login`, so it is destroyed first and the previous prompt is installed again
  // while `login` still exists. In the other order the global pointer would for a moment refer to
  // a destroyed prompt.
  CScopedLoginPrompt scope(&login);
  // A single attempt is enough when the name is listed and the password matches. If either were
  // wrong, the attempt would be used up, the queue would be empty and the prompt would answer as
  // if the user had cancelled.
  login.QueueAttempt(kFullBossName, kFullBossPassword);
  CDocumentData read;
  // The result must be `loaded` before the bytes are compared, since a document that was refused
  // or read in part has nothing useful to store.
  ASSERT_EQ(LoadDocumentBytes(bytes, "full.odb", read), DocumentLoadResult::loaded);
  EXPECT_EQ(StoreDocumentBytes(read), bytes);
  // The default charset belongs to the whole process and not to `read`, so it would outlast this
  // test and be in force for those that run after it.
  SetDefaultCharset(CDocumentData::kDefaultCharset);  // the read made the document's the program's
}

}  // namespace
