#pragma once
// A saved view of a table: a name and the names of the fields it shows. The table owns
// its views and reads and changes both members directly.

#include "platform/base/archive.h"
#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/base/object.h"

class CDatabaseView : public CObject {
  DECLARE_SERIAL(CDatabaseView)
 public:
  // A copy of `source`'s name and columns; an empty view for nullptr.
  explicit CDatabaseView(const CDatabaseView* source = nullptr);

  // Archive form: the column names (string array), then the name.
  void Serialize(CArchive& ar) override;

  CString GetName() const { return m_name; }

  CString m_name;
  CStringArray m_columns;  // field names shown, in order
};
