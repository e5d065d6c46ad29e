/*
 * Turns a cell's number into its shown text, rounds numbers to match, and stores, copies and
 * compares the settings behind both. The concrete classes share one pattern: Serialize, CopyFrom
 * and IsDifferent deal with the base part first, then with the class's own fields. Clone runs
 * through CopyFrom, so a setting left out there is missing from every clone. The storing and
 * loading branches must name the same fields in the same order, because the archive holds bare
 * values.
 */
#include "model/display_format.h"

#include "model/copy_or_null.h"
#include "model/number_text.h"
#include "model/text_utils.h"
#include "platform/base/archive.h"
#include "platform/base/string_table.h"

// The last argument is the schema number stored with the class. Percent adds VERSIONABLE_SCHEMA so
// that objects stored under the older number still reach its Serialize, which tells the layouts
// apart; by MFC's rules a differing number otherwise ends the load with an archive error.
IMPLEMENT_SERIAL(CCell_Attrib, CObject, 2000)
IMPLEMENT_SERIAL(CAttrib_Amount, CCell_Attrib, 2000)
IMPLEMENT_SERIAL(CAttrib_Money, CCell_Attrib, 2000)
IMPLEMENT_SERIAL(CAttrib_Accountant, CCell_Attrib, 2000)
IMPLEMENT_SERIAL(CAttrib_Percent, CCell_Attrib, VERSIONABLE_SCHEMA | 2001)
IMPLEMENT_SERIAL(CAttrib_Special, CCell_Attrib, 2000)

namespace {

constexpr UINT kIdCurrencySymbols = 34152;  // |无|￥|＄|US＄|\|￡|

// A copy of `self` made through the class's CopyFrom; nullptr when memory runs out.
template <class T>
std::unique_ptr<CCell_Attrib> CloneOf(const T& self) {
  // T is the static type of *this in the calling Clone, so each class needs its own override: an
  // inherited Clone would build the parent class and lose the derived fields.
  return NewCopyOrNull<T, CCell_Attrib>(&self);
}

// The number text of Amount, Money and Accountant: any negative decimals keep the
// decimals as entered.
CString FormatAmount(double value, int decimals) { return FormatNumber(value, decimals < 0 ? -1 : decimals); }

}  // namespace

// ---- CCell_Attrib

void CCell_Attrib::SerializeBase(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_typeCode << m_formatFlag;
    if (m_formatFlag) ar << m_formatText;
  } else {
    ar >> m_typeCode >> m_formatFlag;
    // Emptied first because nothing is read when the flag is 0, and an object loaded over would
    // otherwise keep its earlier text.
    m_formatText.Empty();
    if (m_formatFlag) ar >> m_formatText;
  }
}

void CCell_Attrib::Serialize(CArchive& ar) { SerializeBase(ar); }

std::unique_ptr<CCell_Attrib> CCell_Attrib::Clone() const { return CloneOf(*this); }

void CCell_Attrib::CopyFrom(const CCell_Attrib* other) {
  if (!other) return;
  m_typeCode = other->m_typeCode;
  m_formatFlag = other->m_formatFlag;
  m_formatText = other->m_formatText;
}

BOOL CCell_Attrib::BaseDiffers(const CCell_Attrib* other) const {
  // The null test must stay first, as the later terms dereference other. The runtime classes must
  // match exactly, which is what lets each IsDifferent use static_cast once this has returned
  // FALSE.
  return !other || other->GetRuntimeClass() != GetRuntimeClass() || other->m_typeCode != m_typeCode ||
         other->m_formatFlag != m_formatFlag || other->m_formatText != m_formatText;
}

BOOL CCell_Attrib::IsDifferent(const CCell_Attrib* other) const { return BaseDiffers(other); }

// Has a body rather than being pure virtual because IMPLEMENT_SERIAL needs a class it can create.
CString CCell_Attrib::Format(const COField*, double) const { return CString(); }

double CCell_Attrib::Round(double value) const { return value; }

// ---- CAttrib_Amount

void CAttrib_Amount::Serialize(CArchive& ar) {
  SerializeBase(ar);
  if (ar.IsStoring()) {
    // The archive stores a short and an int at their own widths, so changing a member's type
    // alters the layout as much as reordering the fields does.
    ar << m_thousands << m_decimals << m_negativeStyle;
  } else {
    ar >> m_thousands >> m_decimals >> m_negativeStyle;
  }
}

std::unique_ptr<CCell_Attrib> CAttrib_Amount::Clone() const { return CloneOf(*this); }

void CAttrib_Amount::CopyFrom(const CCell_Attrib* other) {
  CCell_Attrib::CopyFrom(other);
  // A source of another class hands over its base fields only; the own settings here stay as they
  // were.
  if (const auto* o = DynamicDowncast<CAttrib_Amount>(other)) {
    m_thousands = o->m_thousands;
    m_decimals = o->m_decimals;
    m_negativeStyle = o->m_negativeStyle;
  }
}

BOOL CAttrib_Amount::IsDifferent(const CCell_Attrib* other) const {
  if (BaseDiffers(other)) return TRUE;
  const auto* o = static_cast<const CAttrib_Amount*>(other);
  return o->m_thousands != m_thousands || o->m_decimals != m_decimals ||
         o->m_negativeStyle != m_negativeStyle;
}

CString CAttrib_Amount::Format(const COField*, double value) const {
  CString text = FormatAmount(value, m_decimals);
  if (m_thousands) InsertThousandsSeparators(text);
  return text;
}

double CAttrib_Amount::Round(double value) const { return RoundDecimals(value, m_decimals); }

// ---- CAttrib_Money

void CAttrib_Money::Serialize(CArchive& ar) {
  SerializeBase(ar);
  if (ar.IsStoring()) {
    ar << m_currencyIndex << m_decimals << m_negativeStyle;
  } else {
    ar >> m_currencyIndex >> m_decimals >> m_negativeStyle;
  }
}

std::unique_ptr<CCell_Attrib> CAttrib_Money::Clone() const { return CloneOf(*this); }

void CAttrib_Money::CopyFrom(const CCell_Attrib* other) {
  CCell_Attrib::CopyFrom(other);
  if (const auto* o = DynamicDowncast<CAttrib_Money>(other)) {
    m_currencyIndex = o->m_currencyIndex;
    m_decimals = o->m_decimals;
    m_negativeStyle = o->m_negativeStyle;
  }
}

BOOL CAttrib_Money::IsDifferent(const CCell_Attrib* other) const {
  if (BaseDiffers(other)) return TRUE;
  const auto* o = static_cast<const CAttrib_Money*>(other);
  return o->m_currencyIndex != m_currencyIndex || o->m_decimals != m_decimals ||
         o->m_negativeStyle != m_negativeStyle;
}

CString CAttrib_Money::CurrencySymbol(int currencyIndex) {
  // Index 0 is the choice "无" (none): it shows no symbol rather than the word itself.
  if (currencyIndex <= 0) return CString();
  // Item 1 of the list is the "none" entry, hence the + 1: index 1 asks for item 2, the ￥, and
  // index 3 for item 4, US＄.
  return GetListItem(LoadResString(kIdCurrencySymbols), currencyIndex + 1);
}

CString CAttrib_Money::Format(const COField*, double value) const {
  CString text = FormatAmount(value, m_decimals);
  // Separators go in before the symbol is joined on, so that step sees number text alone. The
  // symbol then stands before the whole text, any minus sign included.
  InsertThousandsSeparators(text);
  return CurrencySymbol(m_currencyIndex) + text;
}

double CAttrib_Money::Round(double value) const { return RoundDecimals(value, m_decimals); }

// ---- CAttrib_Accountant

void CAttrib_Accountant::Serialize(CArchive& ar) {
  SerializeBase(ar);
  if (ar.IsStoring()) {
    ar << m_currencyIndex << m_decimals;
  } else {
    // The currency index has no effect on Format, but it precedes the decimals in the stored form
    // and must be read to reach them.
    ar >> m_currencyIndex >> m_decimals;
  }
}

std::unique_ptr<CCell_Attrib> CAttrib_Accountant::Clone() const { return CloneOf(*this); }

void CAttrib_Accountant::CopyFrom(const CCell_Attrib* other) {
  CCell_Attrib::CopyFrom(other);
  if (const auto* o = DynamicDowncast<CAttrib_Accountant>(other)) {
    m_currencyIndex = o->m_currencyIndex;
    m_decimals = o->m_decimals;
  }
}

BOOL CAttrib_Accountant::IsDifferent(const CCell_Attrib* other) const {
  if (BaseDiffers(other)) return TRUE;
  const auto* o = static_cast<const CAttrib_Accountant*>(other);
  // Two formats differing only in currency index count as different although they show the same
  // text, since the index is stored too.
  return o->m_currencyIndex != m_currencyIndex || o->m_decimals != m_decimals;
}

CString CAttrib_Accountant::Format(const COField*, double value) const {
  CString text = FormatAmount(value, m_decimals);
  InsertThousandsSeparators(text);
  return text;
}

double CAttrib_Accountant::Round(double value) const { return RoundDecimals(value, m_decimals); }

// ---- CAttrib_Percent

void CAttrib_Percent::Serialize(CArchive& ar) {
  SerializeBase(ar);
  if (ar.IsStoring()) {
    ar << m_decimals;
  } else {
    // Set before the schema test, so an object stored with schema 2000 gets -1, decimals as
    // entered, whatever this object held before.
    m_decimals = -1;
    // In MFC GetObjectSchema gives the number once per object and then resets it, so call it a
    // single time per load and keep the result if another field needs it.
    if (ar.GetObjectSchema() > 2000) ar >> m_decimals;
  }
}

std::unique_ptr<CCell_Attrib> CAttrib_Percent::Clone() const { return CloneOf(*this); }

void CAttrib_Percent::CopyFrom(const CCell_Attrib* other) {
  CCell_Attrib::CopyFrom(other);
  if (const auto* o = DynamicDowncast<CAttrib_Percent>(other)) m_decimals = o->m_decimals;
}

BOOL CAttrib_Percent::IsDifferent(const CCell_Attrib* other) const {
  if (BaseDiffers(other)) return TRUE;
  return static_cast<const CAttrib_Percent*>(other)->m_decimals != m_decimals;
}

CString CAttrib_Percent::Format(const COField*, double value) const {
  // Scaling comes before formatting, so the decimals count places of the percentage: 0.126 with 1
  // decimal is formatted as 12.6 and then gets its sign.
  return FormatNumber(value * 100, m_decimals) + "%";
}

// The shown number is value x 100, so that is what the decimals round; rounding the
// fraction itself at those decimals would turn 12.6% into 0.
double CAttrib_Percent::Round(double value) const {
  // Leaves before the scaling, since multiplying and dividing by 100 could change the last bits of
  // a value meant to stay as entered.
  if (m_decimals < 0) return value;
  // With 1 decimal, 0.1264 becomes 12.64, rounds to 12.6 and returns as 0.126.
  return RoundDecimals(value * 100, m_decimals) / 100;
}

// ---- CAttrib_Special

void CAttrib_Special::Serialize(CArchive& ar) {
  SerializeBase(ar);
  if (ar.IsStoring()) {
    ar << m_style;
  } else {
    ar >> m_style;
  }
}

std::unique_ptr<CCell_Attrib> CAttrib_Special::Clone() const { return CloneOf(*this); }

void CAttrib_Special::CopyFrom(const CCell_Attrib* other) {
  CCell_Attrib::CopyFrom(other);
  if (const auto* o = DynamicDowncast<CAttrib_Special>(other)) m_style = o->m_style;
}

BOOL CAttrib_Special::IsDifferent(const CCell_Attrib* other) const {
  if (BaseDiffers(other)) return TRUE;
  return static_cast<const CAttrib_Special*>(other)->m_style != m_style;
}

CString CAttrib_Special::Format(const COField*, double value) const {
  // This class overrides neither Round nor GetDecimals, so the style alone is passed on and the
  // value arrives here unrounded by the format.
  return FormatChineseMoney(value, m_style);
}
