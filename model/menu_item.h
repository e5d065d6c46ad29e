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
  // FALSE for an empty text; else TRUE when the text equals the caption ignoring case.
  BOOL HasCaption(const CString& text) const;
  BOOL HasProperty(const CString& key) const;
  // Stores the value under the key; an empty key is ignored.
  void SetProperty(const CString& key, const CString& value);
  // As SetProperty, but an empty value removes the key.
  void SetOrRemoveProperty(const CString& key, const CString& value);
  void RemoveProperty(const CString& key);
  // "" for the caption itself (compared exactly); else the key's value, where a key that
  // is absent is added with an empty value (it is listed and stored from then on).
  CString GetProperty(const CString& key);
  // Makes this item the child's parent and appends it; null is ignored.
  void AddChild(std::unique_ptr<COMenuItem> child);
  // Unlinks the child when it is one of this item's. With `remove` it is deleted and
  // nullptr comes back; otherwise the caller receives it (its parent cleared). nullptr
  // and nothing changed when it is not a child.
  std::unique_ptr<COMenuItem> RemoveChild(COMenuItem* child, BOOL remove);

  CMapStringToString m_properties;
  COwnedArray<COMenuItem> m_children;
  CString m_caption;
  COMenuItem* m_parent = nullptr;  // not owned, not stored
};
