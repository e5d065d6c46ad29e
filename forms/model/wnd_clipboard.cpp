/*
 * Turns a list of design objects into bytes and back. Writing puts down a count and then each
 * object; reading takes the same form through ReadObArray, then checks that the bytes are used up
 * and that CheckObject accepts each object, before the caller gets any of them.
 */
#include "forms/model/wnd_clipboard.h"

#include "forms/model/wnd_button.h"
#include "forms/model/wnd_def_grid.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_field_objects.h"
#include "forms/model/wnd_image_static.h"
#include "forms/model/wnd_static_objects.h"
#include "forms/model/wnd_tab_ctrl.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"

namespace {

const char kClipboardName[] = "WndDesObj";

// A tab object's pages are designs of their own; each of their objects must pass too.
void CheckObject(const CWndObj* obj) {
  // A null entry is refused like a foreign class, so the code below and the callers of
  // ReadDesignObjects need not expect one.
  if (!obj || !IsDesignObjectClass(obj->GetRuntimeClass())) {
    throw CArchiveException(CArchiveException::badClass, kClipboardName, "not a window object");
  }
  const auto* tab = DynamicDowncast<CWndTabCtrl>(obj);
  if (!tab) return;
  for (int p = 0; p < tab->GetPageCount(); ++p) {
    const CWndDesignData* page = tab->GetPage(p);
    // A tab object found on a page is walked in the same way, however deep the nesting goes.
    for (int i = 0; i < page->GetObjectCount(); ++i) CheckObject(page->GetItem(i));
  }
}

}  // namespace

BOOL IsDesignObjectClass(const CRuntimeClass* cls) {
  static const CRuntimeClass* const kClasses[] = {
      CWndButton::GetThisClass(),      CWndStaticText::GetThisClass(),   CWndCheckbox::GetThisClass(),
      CWndRadioButton::GetThisClass(), CWndEditBox::GetThisClass(),      CWndGroupBox::GetThisClass(),
      CWndComboBox::GetThisClass(),    CWndDateTimeCtrl::GetThisClass(), CWndImageStatic::GetThisClass(),
      CWndTabCtrl::GetThisClass(),     CWndDefGrid::GetThisClass(),
  };
  for (const CRuntimeClass* known : kClasses) {
    // The match is on the exact class: one derived from a listed class is refused until it is
    // listed itself.
    if (cls == known) return TRUE;
  }
  return FALSE;
}

std::vector<BYTE> WriteDesignObjects(const CWndObjList& objects) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  ar.WriteCount(static_cast<DWORD>(objects.size()));
  for (const CWndObj* obj : objects) ar.WriteObject(obj);
  // Closing comes before Detach so that the archive has finished writing when the file hands over
  // its bytes.
  ar.Close();
  return file.Detach();
}

std::vector<std::unique_ptr<CWndObj>> ReadDesignObjects(const std::vector<BYTE>& bytes) {
  CMemFile file(bytes);
  CArchive ar(&file, CArchive::load);
  ar.m_strFileName = kClipboardName;
  COwnedArray<CWndObj> read;
  ReadObArray(ar, read);
  if (ar.GetBytesLeft() != 0) {
    throw CArchiveException(CArchiveException::genericException, kClipboardName, "bytes after the objects");
  }
  // A throw here destroys the whole array, the accepted objects included.
  for (const auto& obj : read) CheckObject(obj.get());
  return read;
}
