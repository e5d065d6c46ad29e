/*
 * Makes, stores, loads and copies a push button; the order of the steps in Serialize is the
 * archive form, so its storing and loading halves must change together.
 */
#include "forms/model/wnd_button.h"

#include "forms/model/system_look.h"
#include "platform/base/archive.h"
#include "platform/base/string_table.h"

IMPLEMENT_SERIAL(CWndButton, CWndObj, VERSIONABLE_SCHEMA | 2003)

namespace {
constexpr UINT kIdsButtonCaption = 34071;
}  // namespace

CWndButton::CWndButton()
    : CWndFontObj(GetWndSystemLook().buttonFace), m_caption(LoadResString(kIdsButtonCaption)) {
  m_style = kDefaultStyle | BS_DEFPUSHBUTTON;
}

void CWndButton::Serialize(CArchive& ar) {
  CWndObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_caption << m_command;
    SerializeFontFields(ar);
  } else {
    ar >> m_caption >> m_command;
    // A button stored before schema 2003 ends after its command: reading font fields there would
    // consume the bytes that follow it.
    if (ar.GetObjectSchema() >= 2003) SerializeFontFields(ar);
  }
}

void CWndButton::CopyFrom(const CWndObj* src) {
  CWndObj::CopyFrom(src);
  if (const auto* button = DynamicDowncast<CWndButton>(src)) {
    m_caption = button->m_caption;
    m_command = button->m_command;
    CopyFontFields(*button);
  }
}
