/*
 * Keeps a tree in which each item owns its children and a child points back through a raw pointer.
 * Loading, copying, AddChild and RemoveChild maintain that pointer themselves, so code that edits
 * m_children directly must do so too. Copying walks the tree recursively and builds new nodes
 * throughout.
 */
#include "model/menu_item.h"

#include "model/copy_or_null.h"

IMPLEMENT_SERIAL(COMenuItem, CObject, VERSIONABLE_SCHEMA | 1)

void COMenuItem::Serialize(CArchive& ar) {
  // Reading must follow the order of writing, or stored items no longer load.
  m_properties.Serialize(ar);
  if (ar.IsStoring()) {
    WriteObArray(ar, m_children);
    ar << m_caption;
  } else {
    ReadObArray(ar, m_children);
    ar >> m_caption;
    for (auto& child : m_children) child->m_parent = this;
  }
}

std::unique_ptr<COMenuItem> COMenuItem::Clone() const { return NewCopyOrNull<COMenuItem>(this); }

void COMenuItem::CopyFrom(const COMenuItem* source) {
  if (!source || source == this) return;
  // The source must not lie below this item, since clearing the children would destroy it before
  // it is read.
  m_children.clear();
  m_properties.RemoveAll();
  m_caption = source->m_caption;
  for (const auto& child : source->m_children) {
    auto copy = std::make_unique<COMenuItem>();
    copy->CopyFrom(child.get());
    copy->m_parent = this;
    m_children.push_back(std::move(copy));
  }
  // Copied whole: refilled key by key, each bucket would turn round, and the copy a
  // save writes would list the entries in another order than the document.
  m_properties = source->m_properties;
}

BOOL COMenuItem::HasCaption(const CString& text) const {
  return !text.IsEmpty() && text.CompareNoCase(m_caption) == 0 ? TRUE : FALSE;
}

BOOL COMenuItem::HasProperty(const CString& key) const { return m_properties.PLookup(key) ? TRUE : FALSE; }

void COMenuItem::SetProperty(const CString& key, const CString& value) {
  if (!key.IsEmpty()) m_properties.SetAt(key, value);
}

void COMenuItem::SetOrRemoveProperty(const CString& key, const CString& value) {
  if (key.IsEmpty()) return;
  if (value.IsEmpty()) {
    m_properties.RemoveKey(key);
  } else {
    m_properties.SetAt(key, value);
  }
}

void COMenuItem::RemoveProperty(const CString& key) { m_properties.RemoveKey(key); }

CString COMenuItem::GetProperty(const CString& key) {
  if (key == m_caption) return CString();
  // operator[] inserts a missing key, so this method cannot be const; HasProperty asks without
  // adding.
  return m_properties[key];
}

void COMenuItem::AddChild(std::unique_ptr<COMenuItem> child) {
  if (!child) return;
  child->m_parent = this;
  m_children.push_back(std::move(child));
}

std::unique_ptr<COMenuItem> COMenuItem::RemoveChild(COMenuItem* child, BOOL remove) {
  for (auto it = m_children.begin(); it != m_children.end(); ++it) {
    if (it->get() != child) continue;
    // Ownership leaves the slot first, because erase would otherwise delete the child; with
    // `remove`, `taken` deletes it on return.
    std::unique_ptr<COMenuItem> taken = std::move(*it);
    m_children.erase(it);
    taken->m_parent = nullptr;
    if (remove) return nullptr;
    return taken;
  }
  return nullptr;
}
