// Feeds arbitrary bytes to the document reader: the whole .odb layout with every class a
// document can hold, legacy users and roles, and the login (scripted to log in as
// the first user). Any outcome but an archive or file error, or a refused version, is a bug.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/document_file.h"
#include "document/login_prompt.h"
#include "platform/base/ui_sink.h"

namespace {

class CFirstUserPrompt : public ILoginPrompt {
 public:
  int AskLogin(const COwnedArray<CUser>&, const CString&) override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static CFirstUserPrompt prompt;
  SetLoginPrompt(&prompt);
  const std::vector<BYTE> bytes(data, data + size);
  CDocumentData doc;
  try {
    if (LoadDocumentBytes(bytes, "fuzz.odb", doc) == DocumentLoadResult::loaded) {
      // What was read must write again.
      StoreDocumentBytes(doc);
    }
  } catch (const CArchiveException&) {
  } catch (const CFileException&) {
  }
  DefaultUiSink().Clear();
  return 0;
}
