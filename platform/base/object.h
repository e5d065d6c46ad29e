#pragma once
// CObject and runtime classes: the root of every object that travels in an archive.
//
// A serializable class declares DECLARE_SERIAL(Class) in its body and
// IMPLEMENT_SERIAL(Class, Base, schema) in its source file. The runtime class registers
// itself by name when the program starts, so an archive can create the object by the
// class name it stores. Libraries holding such classes are linked whole (see
// cmake/tavelin.cmake), so a class that only an archive names still registers.
//
// Schemas: a class whose readers accept several stored schemas ORs VERSIONABLE_SCHEMA
// into its schema; without it, a stored schema other than the class's own is refused.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

class CArchive;
class CObject;

constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;

struct CRuntimeClass {
  // Registers the class under its name (the last registration of a name wins).
  CRuntimeClass(const char* name, int size, UINT schema, CObject* (*create)(),
                const CRuntimeClass* base);
  CRuntimeClass(const CRuntimeClass&) = delete;
  CRuntimeClass& operator=(const CRuntimeClass&) = delete;

  const char* m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;  // with VERSIONABLE_SCHEMA when any stored schema is accepted
  CObject* (*m_pfnCreateObject)();
  const CRuntimeClass* m_pBaseClass;

  // A new object of the class, owned by the caller; nullptr for an abstract class.
  std::unique_ptr<CObject> CreateObject() const;
  bool IsDerivedFrom(const CRuntimeClass* base) const;
  bool IsSerial() const { return m_pfnCreateObject != nullptr && m_wSchema != 0xFFFF; }
  // The schema without the versionable flag, as it is written.
  WORD StoredSchema() const { return static_cast<WORD>(m_wSchema & 0xFFFF); }
  bool IsVersionable() const { return (m_wSchema & VERSIONABLE_SCHEMA) != 0; }

  // The registered class of that name, or nullptr.
  static const CRuntimeClass* FromName(std::string_view name);
  // Every registered class, in no particular order: for checks that must cover them all.
  static std::vector<const CRuntimeClass*> Registered();
};

class CObject {
 public:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
  virtual ~CObject() = default;

  virtual const CRuntimeClass* GetRuntimeClass() const;
  // Writes or reads the object's own fields. The base writes and reads nothing.
  virtual void Serialize(CArchive& ar);

  bool IsKindOf(const CRuntimeClass* cls) const;
  bool IsSerializable() const;

  static const CRuntimeClass classCObject;
  static const CRuntimeClass* GetThisClass() { return &classCObject; }
};

#define RUNTIME_CLASS(cls) (&cls::class##cls)

#define DECLARE_DYNAMIC(cls)                           \
 public:                                               \
  static const CRuntimeClass class##cls;               \
  static const CRuntimeClass* GetThisClass() { return &class##cls; } \
  const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(cls) \
  DECLARE_DYNAMIC(cls)         \
  static CObject* CreateObject();

#define DECLARE_SERIAL(cls) DECLARE_DYNCREATE(cls)

#define IMPLEMENT_RUNTIMECLASS_(cls, base, schema, create)                                    \
  const CRuntimeClass cls::class##cls(#cls, static_cast<int>(sizeof(cls)), schema, create, \
                                      RUNTIME_CLASS(base));                                \
  const CRuntimeClass* cls::GetRuntimeClass() const { return RUNTIME_CLASS(cls); }

#define IMPLEMENT_DYNAMIC(cls, base) IMPLEMENT_RUNTIMECLASS_(cls, base, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(cls, base)               \
  CObject* cls::CreateObject() { return new cls; } \
  IMPLEMENT_RUNTIMECLASS_(cls, base, 0xFFFF, cls::CreateObject)

#define IMPLEMENT_SERIAL(cls, base, schema)          \
  CObject* cls::CreateObject() { return new cls; } \
  IMPLEMENT_RUNTIMECLASS_(cls, base, schema, cls::CreateObject)

// Downcast that checks the runtime class; nullptr when obj is not a T.
template <class T>
T* DynamicDowncast(CObject* obj) {
  return (obj && obj->IsKindOf(T::GetThisClass())) ? static_cast<T*>(obj) : nullptr;
}
template <class T>
const T* DynamicDowncast(const CObject* obj) {
  return (obj && obj->IsKindOf(T::GetThisClass())) ? static_cast<const T*>(obj) : nullptr;
}
