#pragma once
// COMenuItem: a node of a business menu tree. Departments and tables own one root each;
// the root's children are the pop-up menus. Each node's property map holds its items
// (item text -> automatic command text).

#include <memory>

#include "platform/base/collections.h"
#include "platform/base/object.h"
#include "platform/base/string_map.h"

class COMenuItem : public CObject {
  DECLARE_SERIAL(COMenuItem)
 public:
  COMenuItem() = default;
  COMenuItem(const CString& caption, COMenuItem* parent) : m_caption(caption), m_parent(parent) {}
  COMenuItem(const COMenuItem&) = delete;
  COMenuItem& operator=(const COMenuItem&) = delete;

  // Map, children, caption; loading sets each child's parent to this item.
  void Serialize(CArchive& ar) override;

  // A deep copy without a parent, owned by the caller; nullptr when memory runs out.
  std::unique_ptr<COMenuItem> Clone() const;
  // Replaces this item's caption, children and properties with deep copies of the
  // source's. Null is ignored.
  void CopyFrom(const COMenuItem* source);

  const CString& GetCaption() const { return m_caption; }

  CMapStringToString m_properties;
  COwnedArray<COMenuItem> m_children;
  CString m_caption;
  COMenuItem* m_parent = nullptr;  // not owned, not stored
};
