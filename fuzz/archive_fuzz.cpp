// Feeds arbitrary bytes to the archive reader: texts, counts, arrays, maps and objects
// of a small class tree with nested children. Any outcome but an archive error is a bug.
// The seed in fuzz/corpus/archive holds two texts, a number and an object of CFuzzNode
// with a child and a map, so the object and map readers are reached from the start:
//   archive_fuzz -dict=fuzz/archive_fuzz.dict fuzz/corpus/archive
#include <cstddef>
#include <cstdint>

#include "platform/base/collections.h"
#include "platform/base/string_map.h"

class CFuzzNode : public CObject {
  DECLARE_SERIAL(CFuzzNode)
 public:
  void Serialize(CArchive& ar) override {
    ar >> name;
    if (ar.GetObjectSchema() >= 2) ReadObArray(ar, children, NullElements::keep);
    map.Serialize(ar);
  }
  CString name;
  COwnedArray<CFuzzNode> children;
  CMapStringToString map;
};
IMPLEMENT_SERIAL(CFuzzNode, CObject, 2 | VERSIONABLE_SCHEMA)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CMemFile file(data, static_cast<UINT>(size));
  CArchive ar(&file, CArchive::load);
  try {
    CStringArray strings;
    ReadStringArray(ar, strings);
    CDWordArray numbers;
    ReadDWordArray(ar, numbers);
    while (ar.GetBytesLeft() > 0) {
      std::unique_ptr<CObject> obj = ar.ReadObject(RUNTIME_CLASS(CObject));
      (void)obj;
    }
  } catch (const CArchiveException&) {
  }
  return 0;
}
