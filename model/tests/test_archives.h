#pragma once
// Helpers of the model tests: objects to archive bytes and back, archives of older
// schemas, and Chinese texts written as UTF-8 in the test sources.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/archive.h"
#include "platform/base/cstring.h"
#include "platform/base/file.h"
#include "platform/base/tests/golden.h"
#include "platform/base/tests/object_bytes.h"

// A code page 936 text from a UTF-8 literal.
inline CString G(const char* utf8) { return CString::FromUtf8(utf8); }

// A stand-in whose header is replaced by the real class's (see OldSchemaObject).
class CSchemaPlaceholder : public CObject {
  DECLARE_SERIAL(CSchemaPlaceholder)
};

// An object of `className` stored with `schema`, whose fields `body` writes. Nested
// objects that `body` writes get the archive indexes they would have behind the real
// header, so back-references inside stay right.
std::vector<BYTE> OldSchemaObject(const char* className, WORD schema,
                                  const std::function<void(CArchive&)>& body);

// The bytes of a golden file of model/tests/golden.
inline std::vector<BYTE> LoadModelGolden(const std::string& name) {
  return LoadGoldenFile(std::string(TV_SOURCE_DIR) + "/model/tests/golden/" + name);
}

// True when `needle` occurs in `bytes`.
inline bool ContainsBytes(const std::vector<BYTE>& bytes, const std::string& needle) {
  return std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()) != bytes.end();
}
