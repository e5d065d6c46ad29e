/*
 * Maps class names to runtime class records and answers type questions by walking from a record to
 * its base. Each record adds itself to the map as it is constructed, and FromName followed by
 * CreateObject turns a stored name into an object.
 */
#include "platform/base/object.h"

#include <string>
#include <unordered_map>

namespace {
// Built on first use, so records constructed during static initialization in other source files
// find it ready whatever their order.
std::unordered_map<std::string, const CRuntimeClass*>& Registry() {
  static std::unordered_map<std::string, const CRuntimeClass*> registry;
  return registry;
}
}  // namespace

const CRuntimeClass CObject::classCObject("CObject", static_cast<int>(sizeof(CObject)), 0xFFFF,
                                          nullptr, nullptr);

// Only the address of the base is stored, so the base record need not be constructed yet.
CRuntimeClass::CRuntimeClass(const char* name, int size, UINT schema, CObject* (*create)(),
                             const CRuntimeClass* base)
    : m_lpszClassName(name),
      m_nObjectSize(size),
      m_wSchema(schema),
      m_pfnCreateObject(create),
      m_pBaseClass(base) {
  Registry()[name] = this;
}

std::unique_ptr<CObject> CRuntimeClass::CreateObject() const {
  if (!m_pfnCreateObject) return nullptr;
  return std::unique_ptr<CObject>(m_pfnCreateObject());
}

// Starts at the class itself, so a class counts as derived from itself.
bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass) {
    if (c == base) return true;
  }
  return false;
}

const CRuntimeClass* CRuntimeClass::FromName(std::string_view name) {
  const auto& r = Registry();
  auto it = r.find(std::string(name));
  return it == r.end() ? nullptr : it->second;
}

std::vector<const CRuntimeClass*> CRuntimeClass::Registered() {
  std::vector<const CRuntimeClass*> classes;
  for (const auto& [name, cls] : Registry()) classes.push_back(cls);
  return classes;
}

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

bool CObject::IsKindOf(const CRuntimeClass* cls) const {
  return GetRuntimeClass()->IsDerivedFrom(cls);
}

bool CObject::IsSerializable() const { return GetRuntimeClass()->IsSerial(); }
