/*
 * Builds one document in memory with its members set to distinctive values, so that a member lost
 * or swapped in storing or copying can be noticed. MakeFullDocument creates the document and
 * passes its database and folders to CBuilder, whose methods make tables, windows, reports and
 * menus and hand each finished part to its owner. On the way, Sample notes raw pointers to objects
 * by runtime class name; the document owns those objects, so the pointers last only as long as it
 * does. Parts refer to each other by plain strings spread over several methods, which have to be
 * changed together.
 */
#include "document/tests/full_document.h"

#include <algorithm>

#include "forms/model/wnd_button.h"
#include "forms/model/wnd_def_grid.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_field_objects.h"
#include "forms/model/wnd_image_static.h"
#include "forms/model/wnd_static_objects.h"
#include "forms/model/wnd_tab_ctrl.h"
#include "model/cell.h"
#include "model/condition_format.h"
#include "model/dibmap.h"
#include "model/display_format.h"
#include "model/menu_item.h"
#include "model/table_def.h"
#include "model/trigger.h"
#include "model/user.h"
#include "platform/base/file.h"
#include "reports/model/report_line.h"
#include "reports/model/report_rect.h"
#include "reports/model/report_rgn.h"
#include "reports/model/reporter_data.h"
#include "reports/model/table_cell.h"
#include "reports/model/table_frame.h"
#include "reports/model/table_rc.h"

namespace {

// Literals with Chinese text go through here, because their bytes are UTF-8 and have to be
// converted to the encoding CString works in.
CString U(const char* utf8) { return CString::FromUtf8(utf8); }

// A second key for a map that holds `key`, in the same bucket: the order within a bucket
// is what a copy made key by key turns round. `stem` and the first number that lands there.
CString KeyBeside(const CString& key, const char* stem) {
  // The remainder is the bucket number, so the result is a neighbour of the key only in a map with
  // kHashTableSize buckets. Candidates run stem0, stem1, stem2 and so on with no upper limit; the
  // loop ends at the first one that falls into the bucket.
  const UINT bucket = CMapStringToString::HashKey(key) % CMapStringToString::kHashTableSize;
  for (int n = 0;; ++n) {
    CString candidate = FormatString("%s%d", stem, n);
    // The key itself is trivially in its own bucket, so it has to be ruled out, or SetTwo would
    // overwrite the first value instead of adding a second.
    if (candidate != key &&
        CMapStringToString::HashKey(candidate) % CMapStringToString::kHashTableSize == bucket)
      return candidate;
  }
}

// Sets `key` and then a second key in its bucket, so that the map's order is stored too.
void SetTwo(CMapStringToString& map, const CString& key, const CString& value, const char* stem,
            const CString& second) {
  map.SetAt(key, value);
  map.SetAt(KeyBeside(key, stem), second);
}

// Makes the parts of the document and owns none of them: a finished object moves to its parent or
// to the caller, and what stays behind is its address in the samples of m_out.
class CBuilder {
 public:
  explicit CBuilder(FullDocument& out) : m_out(out) {}

  // Records `object` as the sample of its class.
  template <class T>
  T* Sample(T* object) {
    // Keyed by the name of the object's runtime class, so a pointer to a base class still files
    // the object under its real class. A later object of the same class replaces the earlier one,
    // which makes the order of the calls decide which object ends up as the sample.
    m_out.samples[object->GetRuntimeClass()->m_lpszClassName] = object;
    return object;
  }

  // The fonts built here differ in face and height alone; the heights run from -10 to -30, so two
  // fonts stored in each other's place can be told apart. A negative height means character height
  // rather than cell height.
  static LOGFONT Font(const char* face, LONG height) {
    LOGFONT font;
    font.lfHeight = height;
    font.lfWidth = 7;
    font.lfEscapement = 1;
    font.lfOrientation = 2;
    font.lfWeight = 700;
    font.lfItalic = 1;
    font.lfUnderline = 1;
    font.lfStrikeOut = 1;
    font.lfCharSet = 134;
    font.lfOutPrecision = 3;
    font.lfClipPrecision = 2;
    font.lfQuality = 1;
    font.lfPitchAndFamily = 49;
    CString name = U(face);
    // At most LF_FACESIZE - 1 characters are copied, so a long name is cut and the last element of
    // the array is left alone. std::min<int> brings the length and the constant to one type.
    std::copy_n(name.GetString(), std::min<int>(name.GetLength(), LF_FACESIZE - 1), font.lfFaceName);
    return font;
  }

  // Returns a root item with one popup under it, which holds a nested item in turn. Parents are
  // raw pointers; they stay right through the moves because the items are on the heap and only
  // their unique_ptr changes hands.
  std::unique_ptr<COMenuItem> Menu(const char* caption) {
    auto root = std::make_unique<COMenuItem>(U("根"), nullptr);
    auto popup = std::make_unique<COMenuItem>(U(caption), root.get());
    // Orders, Plain, the window Entry and the report 报表1 are names given in other methods, so
    // renaming them there means changing these commands too.
    SetTwo(popup->m_properties, U("订单"), "OpenTable(Orders)", "Table", "OpenTable(Plain)");
    popup->m_properties.SetAt("Entry", "OpenInputWnd(Orders,Entry)");
    auto nested = std::make_unique<COMenuItem>(CString("More"), popup.get());
    SetTwo(nested->m_properties, "Print", U("OpenReport(Orders,报表1)"), "Report",
           U("OpenReport(Orders,报表2)"));
    popup->m_children.push_back(std::move(nested));
    // Records the popup. Orders() then records the root of its own menu over it, but the
    // department's menu is built later, so the popup captioned "Sales" is the sample that remains.
    Sample(popup.get());
    root->m_children.push_back(std::move(popup));
    return root;
  }

  // The members every window object stores, other than a new object's.
  static void Place(CWndObj& obj, int index) {
    // Stacks the objects downwards in steps of 30, each 25 high: index 0 spans 12 to 37, index 1
    // spans 42 to 67.
    obj.SetRect(11, 12 + 30 * index, 151, 37 + 30 * index);
    // Exclusive or flips the border bit whichever way the constructor left it, so the style
    // differs from a new object's in either case.
    obj.m_style ^= 0x00800000;  // WS_BORDER
  }

  // A template because it relies on member names, not on a common base class: T needs the eight
  // members set here.
  template <class T>
  static void SetFont(T& obj) {
    obj.m_fontName = U("黑体");
    obj.m_fontWeight = 700;
    obj.m_fontItalic = TRUE;
    obj.m_fontSize = 14;
    obj.m_fontStrikeOut = TRUE;
    obj.m_fontUnderline = TRUE;
    obj.m_textColor = RGB(10, 20, 30);
    obj.m_backColor = RGB(40, 50, 60);
  }

  template <class T>
  T* Add(CWndDesignData& window, std::unique_ptr<T> obj) {
    // The count is read before the object is added, so the first object gets index 0 and the next
    // one 1.
    Place(*obj, window.GetObjectCount());
    // obj is empty after the move below, so the pointer for the sample and the caller has to be
    // taken now.
    T* kept = obj.get();
    window.AddObject(std::move(obj));
    return Sample(kept);
  }

  // Makes a window with eleven controls and, at depth 0, a tab control as the twelfth, whose page
  // is another such window. The page is built at depth 1 and gets no tab control, which ends the
  // recursion. The tab control has index 11 and so spans 342 to 367, still inside the height of
  // 481.
  std::unique_ptr<CWndDesignData> Window(const CString& name, int depth = 0) {
    auto window = std::make_unique<CWndDesignData>();
    window->SetName(name);
    window->m_kind = CWndDesignData::kQueryWindow;
    window->m_width = 641;
    window->m_height = 481;
    window->m_picture = "back.bmp";
    window->m_pictureMode = CWndDesignData::kPictureTiled;
    window->SetAuthor("Li");
    // A bare CWndObj, so that the base class has a sample of its own beside the controls derived
    // from it.
    Add(*window, std::make_unique<CWndObj>());
    auto* button = Add(*window, std::make_unique<CWndButton>());
    button->m_caption = U("下一条");
    button->m_command = "NextRecord()";
    SetFont(*button);
    auto* label = Add(*window, std::make_unique<CWndStaticText>());
    label->m_caption = "Total";
    label->m_formula = "SUM([Price])";
    SetFont(*label);
    auto* group = Add(*window, std::make_unique<CWndGroupBox>());
    group->m_caption = U("分组");
    SetFont(*group);
    auto* check = Add(*window, std::make_unique<CWndCheckbox>());
    check->m_caption = "Done?";
    check->m_fieldName = "Done";
    // The compare kinds of the check box, edit box and combo box are 1, 2 and 3, so a mix-up
    // between controls would show.
    check->m_compareKind = 1;
    Add(*window, std::make_unique<CWndRadioButton>())->m_caption = "Choice";
    auto* edit = Add(*window, std::make_unique<CWndEditBox>());
    // Price, like the other field names given to the controls here, is a field of the table made
    // in Orders().
    edit->m_fieldName = "Price";
    edit->m_compareKind = 2;
    SetFont(*edit);
    auto* combo = Add(*window, std::make_unique<CWndComboBox>());
    combo->m_fieldName = U("名称");
    combo->m_compareKind = 3;
    Add(*window, std::make_unique<CWndDateTimeCtrl>())->m_fieldName = "When";
    auto* image = Add(*window, std::make_unique<CWndImageStatic>());
    image->m_fieldName = "Photo";
    image->m_fileName = "logo.bmp";
    auto* grid = Add(*window, std::make_unique<CWndDefGrid>());
    grid->m_fieldName = "Lines";
    grid->m_viewName = U("视图1");
    if (depth == 0) {
      auto* tab = Add(*window, std::make_unique<CWndTabCtrl>());
      // The page's controls are recorded after those of the outer window and replace them, so the
      // button sample, for one, lies on a page and not directly in the window.
      tab->AddPage(Window("Page1", depth + 1));
    }
    if (depth == 0) Sample(window.get());
    return window;
  }

  // Makes a report whose detail band holds one object of each drawable kind: a plain object, a
  // rectangle, a line and a table frame. Each is recorded before it moves into the band, because
  // the local pointer is empty afterwards.
  std::unique_ptr<CReporterData> Report() {
    auto report = std::make_unique<CReporterData>();
    report->SetName(U("报表1"));
    // Has to come before FindBand below, whose result is used without a check for null.
    report->CreateDefaultBands();
    // The margins 61 to 64 are all different, so two of them read in the wrong order would not go
    // unnoticed.
    report->m_leftMargin = 61;
    report->m_topMargin = 62;
    report->m_rightMargin = 63;
    report->m_bottomMargin = 64;
    report->m_paperCode = CReporterData::kPaperUser;
    report->m_paperWidth = 2500;
    report->m_paperHeight = 1800;
    report->m_orientation = CReporterData::kLandscape;
    report->m_columnCount = 2;
    report->m_columnSpacing = 44;
    report->m_backgroundPicture = "paper.bmp";
    report->SetAuthor("Li");
    CReportRgn* detail = report->FindBand(kBandDetail);
    detail->SetLocked(1);
    detail->SetPrintMode(2);

    auto plain = std::make_unique<CReportObj>(CRect(1, 2, 30, 40));
    plain->SetLocked(1);
    plain->SetPrintMode(1);
    Sample(plain.get());
    detail->AddObject(std::move(plain));

    auto box = std::make_unique<CReportRect>(CRect(10, 10, 300, 60));
    box->SetLocked(1);
    box->SetPrintMode(3);
    box->m_shape = kShapeRoundRect;
    // Width and height differ by one, enough to reveal the two being exchanged; the pen's width
    // and colour parts are kept distinct in the same way.
    box->m_cornerWidth = 21;
    box->m_cornerHeight = 22;
    box->m_penStyle = kPenDash;
    box->m_penColor = RGB(1, 2, 3);
    box->m_penWidth = 4;
    box->m_contentKind = 1;
    box->m_position = 2;
    box->m_text = "[Price]";
    box->m_printCondition = "[Price]>0";
    box->m_printFormat = "0.00";
    box->m_expression = 1;
    box->m_backColor = RGB(200, 201, 202);
    box->m_fontFace = U("楷体");
    box->m_weight = 700;
    box->m_italic = 1;
    box->m_size = 15;
    box->m_strikeOut = 1;
    box->m_underline = 1;
    box->m_textColor = RGB(7, 8, 9);
    box->m_textFlags = 1;
    box->m_blankWhenZero = 1;
    Sample(box.get());
    detail->AddObject(std::move(box));

    auto line = std::make_unique<CReportLine>(0, 70, 800, 71);
    line->SetLocked(1);
    line->SetPrintMode(1);
    line->SetPenStyle(kPenDot);
    line->SetPenColor(RGB(9, 9, 9));
    line->SetPenWidth(5);
    Sample(line.get());
    detail->AddObject(std::move(line));

    auto frame = std::make_unique<CTableFrame>(10, 80, 610, 200, 2, 3);
    frame->SetLocked(1);
    frame->SetPrintMode(1);
    frame->m_borderLeft = 2;
    frame->m_borderTop = 3;
    frame->m_borderRight = 4;
    frame->m_borderBottom = 5;
    frame->m_lineStyle = kPenDashDot;
    frame->m_lineColor = RGB(3, 3, 3);
    frame->m_lineWidth = 3;
    frame->m_reserved16 = 6;
    frame->m_reserved32 = 7;
    // The cell belongs to the frame; this pointer only borrows it to fill in its members.
    CTableCell* cell = frame->GetCellAt(0, 0);
    cell->SetLocked(1);
    cell->SetPrintMode(2);
    cell->m_rightStyle = kPenDash;
    cell->m_bottomStyle = kPenDot;
    cell->m_rightColor = RGB(4, 5, 6);
    cell->m_bottomColor = RGB(6, 5, 4);
    cell->m_contentKind = 1;
    cell->m_position = 3;
    cell->m_text = U("合计");
    cell->m_printCondition = "1";
    cell->m_printFormat = "#";
    cell->m_expression = 1;
    cell->m_backColor = RGB(100, 100, 100);
    cell->m_fontFace = U("仿宋");
    cell->m_weight = 600;
    cell->m_italic = 1;
    cell->m_size = 13;
    cell->m_strikeOut = 1;
    cell->m_underline = 1;
    cell->m_textColor = RGB(50, 60, 70);
    cell->m_textFlags = 2;
    cell->m_blankWhenZero = 1;
    Sample(cell);
    // Runs after the cell has been changed. The sample already holds the cell's address, so the
    // frame must keep this same cell object through the call.
    frame->Rebuild();
    Sample(frame->GetRow(0));
    Sample(frame.get());
    detail->AddObject(std::move(frame));
    Sample(detail);
    // Recorded while the report is still local; moving the unique_ptr to the caller does not
    // change the address.
    Sample(report.get());
    return report;
  }

  // A small bitmap file: the header, a 1 x 1 picture of 24 bits.
  static std::unique_ptr<CDibmap> Picture() {
    // The sizes must add up: 14 bytes of file header and 40 of info header put the pixels at 54.
    // One pixel of 24 bits takes 3 bytes and is padded to 4, since bitmap rows end on a multiple
    // of four, which gives 58 in all.
    std::vector<BYTE> bmp = {'B', 'M', 58, 0, 0, 0, 0, 0, 0,    0,    54,   0, 0, 0,         //
                             40,  0,   0,  0, 1, 0, 0, 0, 1,    0,    0,    0, 1, 0, 24, 0,  //
                             0,   0,   0,  0, 4, 0, 0, 0, 0,    0,    0,    0, 0, 0, 0,  0,  //
                             0,   0,   0,  0, 0, 0, 0, 0, 0x10, 0x20, 0x30, 0};
    auto picture = std::make_unique<CDibmap>();
    CMemFile file(bmp.data(), static_cast<UINT>(bmp.size()));
    picture->ReadFromFile(&file);
    return picture;
  }

  // Makes a sub-table with row + 1 rows, so the ones made for different rows differ in size as
  // well as in text. SubTable(0) has the row "item 0-0", 1; SubTable(1) has "item 1-0", 1 and
  // "item 1-1", 2.
  std::unique_ptr<COTableDef> SubTable(int row) {
    auto sub = std::make_unique<COTableDef>(CString("Lines"));
    sub->AddField("Item", kFieldText, FALSE);
    sub->AddField("Qty", kFieldInteger, FALSE);
    sub->m_queryText = FormatString("SELECT %d", row);
    sub->m_fields[0]->m_refreshFormulas = {FormatString("[Qty]*%d", row)};
    for (int r = 0; r <= row; ++r) {
      // AppendRow takes a number counted from 1, while the cells are addressed by an index from 0.
      // The row comes first, so that index r exists when the texts are set.
      sub->AppendRow(r + 1);
      sub->m_fields[0]->SetCellText(r, FormatString("item %d-%d", row, r));
      sub->m_fields[1]->SetCellText(r, FormatString("%d", r + 1));
    }
    return sub;
  }

  // A number format of class T whose members shared by all formats differ from T's own.
  template <class T>
  std::unique_ptr<T> Format() {
    auto format = std::make_unique<T>();
    // Moves the type code away from the one T's constructor sets, so a code merely left over from
    // construction cannot pass for one that was stored. The sum is an int, hence the cast back to
    // short.
    format->m_typeCode = static_cast<short>(format->m_typeCode + 40);
    format->m_formatFlag = 1;
    format->m_formatText = "#,##0.0";
    Sample(format.get());
    return format;
  }

  // Every member of a field other than a new field's; a sub-table field keeps its cells.
  void RichField(COField& field) {
    field.m_hidden = 1;
    field.m_formula = "[Qty]+1";
    field.m_columnWidth = 123;
    field.m_flags = 8;
    field.m_defaultData = "\"new\"";
    field.m_required = 1;
    field.m_editStyle = 1;
    field.m_dateStyle = 4;
    field.m_showInRecordGrid = 0;
    field.m_candidateSource = U("Items@OrderID");
    auto format = std::make_unique<CCell_Attrib>();
    format->m_typeCode = 5;
    format->m_formatFlag = 1;
    format->m_formatText = "0.000";
    Sample(format.get());
    // This is the base class CCell_Attrib itself; the classes derived for single kinds of format
    // go to other fields in Orders().
    field.m_numberFormat = std::move(format);
    field.m_spareText = "spare";
    field.m_validationFormula = "LEN([Lines])<10";
    field.m_pictureDisplay = 2;
    field.m_valueList = {"a", "b"};
    // Replaces the formula made of the field's own name that Orders() has given the field just
    // before.
    field.m_refreshFormulas = {"[Qty]*2", U("[数量]")};
    field.m_subTableTemplate = SubTable(0);
    // The template starts as SubTable(0), the same content as the first row's sub-table, and the
    // new name tells the two apart.
    field.m_subTableTemplate->m_name = "Template";
    field.m_lockAfterInput = 1;
    field.m_customSortOrder = {"z", "y"};
    field.m_headerAlignment = 2;
    field.m_cellAlignment = 1;
    field.m_font = std::make_unique<LOGFONT>(Font("宋体", -15));
    field.m_textColour = RGB(1, 1, 1);
    auto condition = std::make_unique<CConditionFormat>();
    condition->m_condition = "[Qty]>5";
    condition->m_colour = RGB(255, 0, 0);
    condition->m_font = std::make_unique<LOGFONT>(Font("Arial", -12));
    condition->m_author = "Li";
    Sample(condition.get());
    field.m_conditionFormats.push_back(std::move(condition));
    field.m_multiLine = 1;
    field.m_matchInput = 0;
    field.m_textSize = 77;
    field.m_candidateFormula = "|a|b|";
    field.m_candidateKind = 3;
    field.m_contentViewers1 = {"Li"};
    field.m_contentViewers2 = {kFullBossName};
    field.m_spareText2 = "spare 2";
    // Above 32767, so it would come back negative if it passed through a signed 16-bit number.
    field.m_fieldId = 54321;
    field.m_duplicatesAllowed = 0;
    field.SetAuthor(COField::kFormulaAuthor, "Li");
  }

  std::unique_ptr<COTableDef> Orders() {
    // The position of an entry matters: the code below picks fields by number, such as 4 for
    // Price, 7 for Ratio and 12 for Lines. Add new entries at the end, or adjust those numbers.
    // Some texts sit at the limit of their type, such as 255 for a byte and 2147483647 for a long.
    struct FieldSample {
      const char* name;
      FieldType type;
      const char* rows[2];
    };
    // One field of every type, with the texts its two rows store.
    static constexpr FieldSample kFields[] = {
        {"Done", kFieldLogical, {"1", "0"}},
        {"Small", kFieldByte, {"7", "255"}},
        {"Count", kFieldInteger, {"-12", "30000"}},
        {"Big", kFieldLong, {"2147483647", "-5"}},
        {"Price", kFieldDouble, {"3.25", "-0.5"}},
        {"名称", kFieldText, {"苹果\t红", "back\\slash"}},
        {"Memo", kFieldMemo, {"line one\nline two", ""}},
        {"Ratio", kFieldFloat, {"0.125", "1e+20"}},
        {"When", kFieldDateTime, {"2024-3-5 14:05:00", "1999-12-31"}},
        {"Blob", kFieldBinary, {"", ""}},
        {"Path", kFieldExternalFile, {"/data/a.txt", "b.doc"}},
        {"Photo", kFieldPicture, {"photo.bmp", "图片.jpg"}},
        {"Lines", kFieldSubTable, {"Lines", "Lines"}},
        {"Kept", kFieldInternalFile, {"report.zip", "*held.doc"}},
    };
    auto table = std::make_unique<COTableDef>(CString("Orders"));
    for (const FieldSample& f : kFields) table->AppendField(std::make_unique<COField>(U(f.name), f.type));
    for (int row = 0; row < 2; ++row) {
      table->AppendRow(row + 1);
      for (std::size_t i = 0; i < std::size(kFields); ++i) {
        table->m_fields[i]->SetCellText(row, U(kFields[i].rows[row]));
      }
      // Field 12 is Lines, the sub-table field. Its cells first get their text in the loop above,
      // and then row 0 receives a sub-table of one row and row 1 a sub-table of two.
      table->m_fields[12]->SetSubTable(row, SubTable(row));
    }
    // Gives each field a formula naming itself, such as "[Price]", so a formula that lands on the
    // wrong field is recognisable.
    for (auto& field : table->m_fields) field->m_refreshFormulas = {"[" + field->GetName() + "]"};
    // A number format of every kind, each with every member set.
    auto amount = Format<CAttrib_Amount>();
    amount->m_thousands = 1;
    amount->m_decimals = 3;
    amount->m_negativeStyle = 2;
    // The five formats go to five numeric fields: amount to Price, money to Big, accountant to
    // Count, percent to Ratio and special to Small. Format() has recorded each one, so moving it
    // away here does not lose the sample.
    table->m_fields[4]->SetNumberFormat(std::move(amount));
    auto money = Format<CAttrib_Money>();
    money->m_currencyIndex = 2;
    money->m_decimals = 4;
    money->m_negativeStyle = 1;
    table->m_fields[3]->SetNumberFormat(std::move(money));
    auto accountant = Format<CAttrib_Accountant>();
    accountant->m_currencyIndex = 3;
    accountant->m_decimals = 0;
    table->m_fields[2]->SetNumberFormat(std::move(accountant));
    auto percent = Format<CAttrib_Percent>();
    percent->m_decimals = 1;
    table->m_fields[7]->SetNumberFormat(std::move(percent));
    auto special = Format<CAttrib_Special>();
    special->m_style = 2;
    table->m_fields[1]->SetNumberFormat(std::move(special));
    COField* lines = table->m_fields[12].get();
    // Comes after the rows are filled and adds to the field without touching its cells; the cell
    // of row 1 is recorded right after.
    RichField(*lines);
    Sample(lines);
    Sample(lines->m_subTableCells[1].get());
    Sample(lines->m_subTableCells[1]->m_value.get());

    // The second of the two rows; the first keeps its row information as AppendRow left it, so the
    // table has both a plain and a filled one.
    CORowInfo* info = table->m_rowInfos[1].get();
    info->SetAttribute("Price", "[Count]*2");
    // A second attribute in the bucket of "Price", for the same reason as in SetTwo: the order
    // within the bucket then counts as well.
    info->SetAttribute(KeyBeside("Price", "Column"), "[Count]*3");
    info->SetFormulaAuthor("Price", "Li");
    info->m_filteredOut = 1;
    info->m_height = 33;
    info->m_reserved = 5;
    info->m_right = "ReadOnly";
    Sample(info);

    auto summary = std::make_unique<CCollectRow>();
    // A negative key cannot be confused with the numbers 1 and 2 passed to AppendRow for the data
    // rows.
    summary->m_rowKey = -2;
    summary->m_caption = U("合计");
    summary->AddStatement(std::make_unique<CCollectStatement>("Price", "SUM"));
    Sample(summary->GetStatement(0));
    Sample(summary.get());
    table->m_summaryRows.push_back(std::move(summary));
    table->m_reservedTexts = {"Items"};
    auto view = std::make_unique<CDatabaseView>();
    view->m_name = U("视图1");
    view->m_columns = {"Price", "Count"};
    Sample(view.get());
    table->m_views.push_back(std::move(view));
    SetTwo(table->m_namedConditions, U("贵"), "[Price]>100", "Cheap", "[Price]<10");
    table->m_reports.push_back(Report());
    table->m_frozenColumns = 2;
    table->m_rowHeight = 21;
    // Nothing here creates the print data, so a new COTableDef has to come with one already.
    CGridPrintData& print = *table->m_printData;
    print.m_paperWidth = 2000;
    print.m_paperLength = 2500;
    print.m_paperSize = 256;
    print.m_orientation = 2;
    print.m_headerLeft = "HL";
    print.m_headerCentre = "HC";
    print.m_headerRight = "HR";
    print.m_headerLine = 1;
    print.m_footerLeft = "FL";
    print.m_footerCentre = "FC";
    print.m_footerRight = "FR";
    print.m_title = U("订单表");
    print.m_subtitleLeft = "SL";
    print.m_subtitleCentre = "SC";
    print.m_subtitleRight = "SR";
    print.m_footerLine = 0;
    print.m_titleFont = Font("黑体", -30);
    print.m_subtitleFont = Font("楷体", -20);
    print.m_headerFooterFont = Font("宋体", -10);
    print.m_titleAreaHeight = 7;
    print.m_titleGap = 0.75f;
    Sample(&print);
    table->m_description = U("订单");
    table->m_showDescription = 0;
    table->m_displayMode = 1;
    table->m_hideZero = 1;
    table->m_inputWindows.push_back(Window("Entry"));
    table->m_gridLines = 1;
    table->m_alternateRowColour = RGB(250, 250, 200);
    table->m_summaryRowColour = RGB(200, 250, 250);
    table->m_backgroundColour = RGB(240, 240, 240);
    table->m_groupRowColour = RGB(1, 2, 3);
    table->m_headerFont = std::make_unique<LOGFONT>(Font("宋体", -14));
    table->m_fontSize = 120;
    table->m_groupSort = -1;
    table->m_totalLabel = U("总数");
    table->m_subtotalLabel = U("分数");
    // From here to the display options the lists go in pairs, a field list and its settings, and
    // both lists of a pair hold one entry.
    table->m_groupFields = {"When"};
    table->m_dateUnits = {2};
    table->m_statFields = {"Price"};
    table->m_statKinds = {"SUM"};
    table->m_groupDisplayFields = {"When"};
    table->m_groupDisplayOptions = {3};
    table->m_autoShowSubTable = 0;
    table->m_autoShowRecord = 1;
    table->m_autoShowPicture = 1;
    table->m_autoShowMemo = 1;
    table->m_autoShowInputWindow = 1;
    table->m_sortText = "Price DESC";
    table->m_fillFormula = "[Count]*3";
    table->m_mergedSubTables = {"Lines1"};
    table->m_queryText = "SELECT * FROM Items WHERE Amount > 1";
    table->m_businessMenu = Menu("Orders menu");
    // Takes the place of the popup that Menu() recorded a moment ago, since both are of class
    // COMenuItem.
    Sample(table->m_businessMenu.get());
    table->m_userFilter = "[Count]>0";
    // Must match the name passed to Window() when the input window was added above.
    table->m_defaultInputWindow = "Entry";
    table->m_creator = kFullBossName;
    table->m_allowedDepartments = {U("销售部")};
    table->m_allowedUsers = {"Li"};
    // Both users get the same view because the table has just one.
    SetTwo(table->m_userViews, "Li", U("视图1"), "User", U("视图1"));
    table->m_barredViewUsers = {"Wang"};
    table->m_barredModifyUsers = {"Zhao"};
    table->m_barredModifyDepartments = {U("仓库")};
    table->m_barredDeleteUsers = {"Qian"};
    table->m_barredDeleteDepartments = {U("财务")};
    table->m_barredDesignUsers = {"Sun"};
    table->m_pauseCalculation = 1;
    table->SetDefinitionAuthor(COTableDef::kFillAuthor, "Li");
    // SubTable() and Cells() do not record their tables, so this table remains the COTableDef
    // sample.
    Sample(table.get());
    return table;
  }

  // A sub-table field whose cells hold every kind of value a cell can hold.
  std::unique_ptr<COTableDef> Cells() {
    // Cells holds eight values, one of each class, and a ninth cell with none. The rows are built
    // by hand: every AppendCell is matched by one entry in m_rowInfos, so both end up at nine.
    auto table = std::make_unique<COTableDef>(CString("Cells"));
    auto field = std::make_unique<COField>(CString("Values"), kFieldSubTable);
    std::vector<std::unique_ptr<CDataObj>> values;
    values.push_back(std::make_unique<CDataObj>());
    auto number = std::make_unique<CIntObj>();
    number->m_value = -7;
    values.push_back(std::move(number));
    auto longNumber = std::make_unique<CLongObj>();
    longNumber->m_value = 1234567;
    values.push_back(std::move(longNumber));
    auto single = std::make_unique<CFloatObj>();
    // 1.5, like -2.25 below, has an exact binary form, so storing it and reading it back can be
    // compared for equality.
    single->m_value = 1.5f;
    values.push_back(std::move(single));
    auto real = std::make_unique<CDoubleObj>();
    real->m_value = -2.25;
    values.push_back(std::move(real));
    auto byte = std::make_unique<CBYTEObj>();
    // Above 127, so treating the byte as signed would change it to -56.
    byte->m_value = 200;
    values.push_back(std::move(byte));
    auto text = std::make_unique<CStrObj>();
    text->m_value = U("文本");
    values.push_back(std::move(text));
    auto picture = std::make_unique<CDibmapObj>();
    picture->m_dibmap = Picture();
    Sample(picture->m_dibmap.get());
    values.push_back(std::move(picture));
    for (auto& value : values) {
      // Must come before the move into the cell, which leaves value empty. The pointer type is the
      // common base CDataObj, yet each object is filed under its own class.
      Sample(value.get());
      auto cell = std::make_unique<COCell>();
      cell->SetValue(std::move(value));
      field->AppendCell("value", std::move(cell));
      // Adds an empty pointer, so these rows have a place in the list but no row information
      // behind it.
      table->m_rowInfos.emplace_back();
    }
    field->AppendCell("", std::make_unique<COCell>());  // a cell without a value
    table->m_rowInfos.emplace_back();
    table->AppendField(std::move(field));
    return table;
  }

  void Database(CODatabase& db) {
    db.m_name = U("全样");
    db.m_secondText = "second";
    for (int i = 0; i < CODatabase::kReservedTexts; ++i)
      db.m_reservedTexts[i] = FormatString("summary %d", i);
    auto plain = std::make_unique<COTableDef>(CString("Plain"));
    plain->AddField("Name", kFieldText, FALSE);
    plain->AppendRow(1);
    plain->m_fields[0]->SetCellText(0, "one");
    db.m_tables.push_back(std::move(plain));
    db.m_tables.push_back(Orders());
    auto items = std::make_unique<COTableDef>(CString("Items"));
    items->AddField("OrderID", kFieldInteger, FALSE);
    items->AddField("Amount", kFieldDouble, FALSE);
    for (int r = 0; r < 3; ++r) {
      items->AppendRow(r + 1);
      // Gives the order numbers 1, 2, 1 for the three rows, so the first value occurs twice; the
      // amounts beside them are 0.5, 1.5 and 2.5.
      items->m_fields[0]->SetCellText(r, FormatString("%d", r % 2 + 1));
      items->m_fields[1]->SetCellText(r, FormatString("%d.5", r));
    }
    db.m_tables.push_back(std::move(items));
    db.m_tables.push_back(Cells());
    // Waits until all the tables are in the list. Each table keeps a pointer back to db, which
    // therefore has to stay where it is.
    for (auto& table : db.m_tables) table->SetDatabase(&db);

    // The ends are written as table@field and name fields made above. One relation passes TRUE and
    // the other FALSE, so both settings occur.
    db.AddRelation("Orders@Count", "Items@OrderID", TRUE);
    db.AddRelation("Orders@Big", "Items@Amount", FALSE);
    db.m_firstTable = "Plain";
    // The last window built, so its controls are the final samples of their classes. Its name is
    // used again below for the user and the department.
    db.AddNavigationWindow(Window(U("导航")));
    db.m_clientOnly = 1;

    auto trigger = std::make_unique<COTrigger>();
    trigger->m_name = "stock";
    trigger->m_kind = 2;
    trigger->m_activeTable = "Orders";
    trigger->m_passiveTable = "Items";
    trigger->m_passiveFieldType = 10;
    trigger->m_activeField = "Count";
    trigger->m_passiveField = "Amount";
    trigger->m_passiveResult = "Reduce";
    trigger->m_autoAdd = 1;
    trigger->m_alarmConditions = {"[Amount]<0"};
    trigger->m_alarmTexts = {U("库存不足")};
    Sample(trigger.get());
    db.AddTrigger(std::move(trigger));
    db.m_tableDeleteUsers = {"Li"};

    // The order of the two AddUser calls matters: the second user is looked up as m_users[1] just
    // below.
    db.AddUser(kFullBossName, kFullBossPassword);
    db.AddUser("Li", "pw-Li");
    CUser& li = *db.m_users[1];
    li.m_title = "Clerk";
    li.m_superior = kFullBossName;
    li.m_navigationWindow = U("导航");
    li.m_department = U("销售部");
    // Uses the table@field form for the column whose right is limited; the second key is chosen
    // for its bucket and names no real field.
    SetTwo(li.m_columnRights, "Orders@Price", "ReadOnly", "Orders@Note", "StarHide");
    Sample(&li);
    db.AddDepartment(U("销售部"));
    CDepartmen& sales = *db.m_departments[0];
    sales.m_heads = {"Li"};
    sales.m_navigationWindow = U("导航");
    sales.m_menu = Menu("Sales");
    Sample(&sales);
    db.m_reservedList1 = {"r1"};
    db.m_reservedList2 = {"r2"};
    Sample(&db);
  }

  void Folders(CDocumentData& doc) {
    // The folders are made without a parent; AddSubFolder sets the link when one folder goes into
    // another.
    auto favourites = std::make_unique<CFolder>(U("收藏夹"), nullptr);
    // Every table is in a folder: the program puts one that is in none in the first.
    favourites->AddTable("Plain");
    favourites->AddTable("Orders");
    favourites->AddTable("Items");
    auto sub = std::make_unique<CFolder>(CString("Archive"), nullptr);
    sub->AddTable("Empty");
    sub->m_rightDepartments = {U("销售部")};
    sub->m_rightUsers = {"Li"};
    sub->m_creator = kFullBossName;
    auto inner = std::make_unique<CFolder>(CString("Inner"), nullptr);
    // Cells lies two levels below the top folder, so finding it takes a search that goes through
    // sub-folders of sub-folders.
    inner->AddTable("Cells");
    sub->AddSubFolder(std::move(inner));
    // The sample is this folder and not the top one, because it has entries, rights, a creator, a
    // parent and a sub-folder all at once.
    Sample(sub.get());
    favourites->AddSubFolder(std::move(sub));
    doc.m_folders.push_back(std::move(favourites));
    // A second top-level folder with nothing in it, so the list has more than one entry and an
    // empty folder is covered.
    doc.m_folders.push_back(std::make_unique<CFolder>(U("收藏夹1"), nullptr));
  }

 private:
  // A reference to the caller's result, which has to outlive the builder.
  FullDocument& m_out;
};

}  // namespace

// Callers must keep the returned document alive while they use the samples. Returning the result
// is harmless to those pointers: the document is on the heap, and at most its unique_ptr moves.
FullDocument MakeFullDocument() {
  FullDocument out;
  out.doc = std::make_unique<CDocumentData>();
  CBuilder builder(out);
  CDocumentData& doc = *out.doc;
  doc.m_charset = 136;
  // The same name is added as the first user in Database(), so the current user is one the
  // document knows.
  doc.m_currentUser = kFullBossName;
  builder.Database(*doc.GetDatabase());
  builder.Folders(doc);
  doc.m_loginHint = U("请用工号登录");
  doc.m_lastUser = kFullBossName;
  return out;
}
