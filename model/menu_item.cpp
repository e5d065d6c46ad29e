#include "model/menu_item.h"

#include "model/copy_or_null.h"

IMPLEMENT_SERIAL(COMenuItem, CObject, VERSIONABLE_SCHEMA | 1)

void COMenuItem::Serialize(CArchive& ar) {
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
  m_children.clear();
  m_properties.RemoveAll();
  m_caption = source->m_caption;
  for (const auto& child : source->m_children) {
    auto copy = std::make_unique<COMenuItem>();
    copy->CopyFrom(child.get());
    copy->m_parent = this;
    m_children.push_back(std::move(copy));
  }
  source->m_properties.ForEach(
      [this](const CString& key, const CString& value) { m_properties.SetAt(key, value); });
}
