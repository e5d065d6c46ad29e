#pragma once
// The bytes design objects travel in on the clipboard (and in any other exchange of loose
// objects): the object list in the framework's archive form, an element count followed by
// each object with its class, the same bytes a design writes for its objects.

#include <memory>
#include <vector>

#include "forms/model/wnd_undo.h"

// The bytes of `objects` in order.
std::vector<BYTE> WriteDesignObjects(const CWndObjList& objects);

// The objects that `bytes` hold, owned by the caller. The bytes come from outside the
// design (another program may have put them on the clipboard), so they are read aside
// and taken all or none: only the classes a window is made of are accepted (a tab
// object's pages may hold only those too), and nothing may follow the list. Throws
// CArchiveException for anything else.
std::vector<std::unique_ptr<CWndObj>> ReadDesignObjects(const std::vector<BYTE>& bytes);

// TRUE for the classes of the objects a window is made of (button, label, check box,
// radio button, edit box, group box, combo box, date-time object, picture, tab object,
// grid), not the base class itself.
BOOL IsDesignObjectClass(const CRuntimeClass* cls);
