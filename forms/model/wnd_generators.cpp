// The default input and query windows that a new window, or the designer's generate
// command, fills a design with.

#include <algorithm>

#include "forms/model/label_formula.h"
#include "forms/model/wnd_button.h"
#include "forms/model/wnd_def_grid.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_field_objects.h"
#include "forms/model/wnd_image_static.h"
#include "forms/model/wnd_static_objects.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"

namespace {

constexpr UINT kIdsCurrentRecord = 34336;  // "当前记录号"
constexpr UINT kIdsFirst = 34062;
constexpr UINT kIdsPrev = 34063;
constexpr UINT kIdsNext = 34064;
constexpr UINT kIdsLast = 34065;
constexpr UINT kIdsQuery = 34066;
constexpr UINT kIdsAdd = 34067;
constexpr UINT kIdsDelete = 34068;
constexpr UINT kIdsClose = 34070;
constexpr UINT kIdsManyFieldsTip = 34095;
constexpr UINT kIdsSave = 42762;  // "保  存(&S)"
constexpr UINT kIdsConditionQuery = 34214;
constexpr UINT kIdsClearConditions = 34215;
constexpr UINT kIdsRangeQueryTip = 34217;

// Rows of generated controls: a label 54 wide, the control 64 to the right of the label's
// left edge and 90 wide; the next field's label 164 to the right.
constexpr int kLabelWidth = 54;
constexpr int kControlLeft = 64;
constexpr int kControlRight = 154;
constexpr int kCellWidth = 164;
constexpr int kLineHeight = 18;

template <class T>
T* Place(CWndDesignData& design, int left, int top, int right, int bottom) {
  auto obj = std::make_unique<T>();
  obj->SetRect(left, top, right, bottom);
  T* placed = obj.get();
  design.AddObject(std::move(obj));
  return placed;
}

void AddLabel(CWndDesignData& design, const CRect& r, const CString& caption,
              const CString& formula = CString()) {
  auto* label = Place<CWndStaticText>(design, r.left, r.top, r.right, r.bottom);
  label->m_caption = caption;
  label->m_formula = formula;
}

void AddButton(CWndDesignData& design, int left, int top, int right, UINT caption, const char* command) {
  auto* button = Place<CWndButton>(design, left, top, right, top + 22);
  button->m_caption = LoadResString(caption);
  button->m_command = command;
}

// A drop-down's rectangle holds its list: one line per fixed value, 1 to 10 lines.
int ComboHeight(const COField& field) {
  return kLineHeight * std::clamp(static_cast<int>(field.m_valueList.size()), 1, 10);
}

CWndObj* AddComboBox(CWndDesignData& design, int x, int y, int height, const CString& field) {
  auto* combo = Place<CWndComboBox>(design, x + kControlLeft, y, x + kControlRight, y + height);
  combo->m_fieldName = field;
  return combo;
}

CWndObj* AddEditBox(CWndDesignData& design, int x, int y, const CString& field) {
  auto* edit = Place<CWndEditBox>(design, x + kControlLeft, y, x + kControlRight, y + kLineHeight);
  edit->m_fieldName = field;
  return edit;
}

CWndObj* AddDateTime(CWndDesignData& design, int x, int y, const CString& field) {
  auto* date = Place<CWndDateTimeCtrl>(design, x + kControlLeft, y, x + kControlRight, y + kLineHeight);
  date->m_fieldName = field;
  return date;
}

bool IsTextLike(FieldType type) {
  switch (type) {
    case kFieldByte:
    case kFieldLong:
    case kFieldDouble:
    case kFieldText:
    case kFieldMemo:
    case kFieldFloat:
    case kFieldExternalFile: return true;
    default: return false;
  }
}

bool IsNumberCompared(FieldType type) {
  return type == kFieldByte || type == kFieldLong || type == kFieldDouble || type == kFieldFloat;
}

// The design grows to hold every object, with room for the frame around the client area.
void FitSize(CWndDesignData& design) {
  int right = design.m_width, bottom = design.m_height;
  for (int i = 0; i < design.GetObjectCount(); ++i) {
    const CRect r = design.GetItem(i)->GetRect();
    right = std::max(right, static_cast<int>(r.right));
    bottom = std::max(bottom, static_cast<int>(r.bottom));
  }
  design.m_width = right + 18;
  design.m_height = bottom + 38;
}

}  // namespace

void CWndDesignData::GenerateInputWindow() {
  COTableDef* table = GetTable();
  if (!table) return;
  int x = 15, y = 8, h = kLineHeight;
  for (int i = 0; i < table->GetFieldCount(); ++i) {
    const COField* field = table->GetField(i);
    // Four fields to a row, counted by index: a field without a control keeps its place.
    if (i % 4 == 0 && i > 2) {
      y += h + 10;
      h = kLineHeight;
      x = 15;
    }
    const CString name = field->GetName();
    AddLabel(*this, CRect(x, y, x + kLabelWidth, y + kLineHeight), name);
    int controlHeight = kLineHeight;
    switch (field->GetType()) {
      case kFieldLogical:
      case kFieldInteger:
        if (!field->m_valueList.empty()) {
          AddComboBox(*this, x, y, 54, name);
        } else {
          auto* check = Place<CWndCheckbox>(*this, x + kControlLeft, y, x + kControlRight, y + kLineHeight);
          check->m_fieldName = name;
          check->m_caption = name;
        }
        break;
      case kFieldByte:
      case kFieldLong:
      case kFieldDouble:
      case kFieldText:
      case kFieldMemo:
      case kFieldFloat:
      case kFieldExternalFile:
      case kFieldInternalFile:
        if (field->m_editStyle == 1) {
          AddComboBox(*this, x, y, ComboHeight(*field), name);
        } else {
          AddEditBox(*this, x, y, name);
        }
        break;
      case kFieldDateTime: AddDateTime(*this, x, y, name); break;
      case kFieldPicture: {
        auto* picture = Place<CWndImageStatic>(*this, x + kControlLeft, y, x + kControlRight, y + 54);
        picture->m_fieldName = name;
        controlHeight = 54;
        break;
      }
      case kFieldSubTable: {
        auto* grid = Place<CWndDefGrid>(*this, x + kControlLeft, y, x + kControlRight, y + 108);
        grid->m_fieldName = name;
        controlHeight = 108;
        break;
      }
      default:
        // No control: the next label follows the control column's left edge.
        x += kControlLeft;
        continue;
    }
    x += kCellWidth;
    h = std::max(h, controlHeight);
  }
  y += h + 10;
  AddLabel(*this, CRect(10, y, 70, y + 15), LoadResString(kIdsCurrentRecord));
  auto* row = Place<CWndStaticText>(*this, 72, y, 92, y + 15);
  row->m_formula = "Row";
  // The designer shows a label's value on the first record, as the label's properties
  // leave it, rather than the default caption "static" cut to its 20 pixels.
  row->m_caption = EvaluateLabelFormula(table, 0, row->m_formula, GetAuthor());
  AddButton(*this, 90, y, 170, kIdsFirst, "HeadRecord()");
  AddButton(*this, 190, y, 270, kIdsPrev, "PrevRecord()");
  AddButton(*this, 290, y, 370, kIdsNext, "NextRecord()");
  AddButton(*this, 390, y, 470, kIdsLast, "EndRecord()");
  // A table with triggers is changed by Save() alone (the record buttons refuse to save
  // there): its window gets a button for it.
  if (const CODatabase* db = table->GetDatabase(); db && db->HasTrigger(table->GetName()))
    AddButton(*this, 490, y, 570, kIdsSave, "Save()");
  y += 32;
  AddButton(*this, 90, y, 170, kIdsAdd, "NewRecord()");
  AddButton(*this, 190, y, 270, kIdsDelete, "Delete()");
  AddButton(*this, 290, y, 370, kIdsQuery, "Query()");
  AddButton(*this, 390, y, 470, kIdsClose, "OK()");
  AddLabel(*this, CRect(490, y, 660, y + 36), LoadResString(kIdsManyFieldsTip));
  FitSize(*this);
}

void CWndDesignData::GenerateQueryWindow() {
  COTableDef* table = GetTable();
  if (!table) return;
  int x = 15, y = 8;
  for (int i = 0; i < table->GetFieldCount(); ++i) {
    const COField* field = table->GetField(i);
    if (i % 4 == 0 && i > 2) {
      y += 28;
      x = 15;
    }
    const CString name = field->GetName();
    const FieldType type = field->GetType();
    const CRect label(x, y, x + kLabelWidth, y + kLineHeight);
    if (type == kFieldLogical || type == kFieldInteger) {
      // Only a fixed list makes a condition a user can pick.
      if (field->m_valueList.empty()) continue;
      AddLabel(*this, label, name);
      AddComboBox(*this, x, y, 54, name);
    } else if (IsTextLike(type)) {
      AddLabel(*this, label, name);
      CWndObj* control = field->m_editStyle == 1 ? AddComboBox(*this, x, y, ComboHeight(*field), name)
                                                 : AddEditBox(*this, x, y, name);
      if (IsNumberCompared(type)) control->SetCompareKind(kCompareEqual);
    } else if (type == kFieldDateTime) {
      AddLabel(*this, label, name);
      AddDateTime(*this, x, y, name);
    } else {
      continue;
    }
    x += kCellWidth;
  }
  const int y2 = y + 28;
  auto* grid = Place<CWndDefGrid>(*this, 15, y2, 560, y2 + 200);
  grid->m_fieldName = CWndDefGrid::kThisTable;
  AddButton(*this, 580, y2, 660, kIdsConditionQuery, "ConQuery()");
  AddButton(*this, 580, y2 + 32, 660, kIdsClearConditions, "ConEmpty()");
  AddButton(*this, 580, y2 + 64, 660, kIdsClose, "Cancel()");
  AddLabel(*this, CRect(580, y2 + 96, 660, y2 + 206), LoadResString(kIdsRangeQueryTip));
  FitSize(*this);
  m_kind = kQueryWindow;
}
