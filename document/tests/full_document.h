#pragma once
// A document in which every object a document's archive can hold appears, and in which
// one object of every such class (its sample) sets every member its archive form holds to
// a value other than the member's default: a save that leaves out or changes any member
// of any class stores other bytes than the document itself.

#include <map>
#include <memory>
#include <string>

#include "document/document_data.h"

class CObject;

struct FullDocument {
  std::unique_ptr<CDocumentData> doc;
  // Class name -> the sample of exactly that class, owned by `doc`.
  std::map<std::string, CObject*> samples;
};

// Users "Boss" (the administrator, kFullBossPassword) and "Li"; the last user is "Boss",
// so a login as "Boss" gives back the same document. The first table shown ("Plain") is
// a plain one; the sample table is "Orders", the table of every kind of cell value "Cells".
FullDocument MakeFullDocument();

constexpr const char* kFullBossPassword = "pw-Boss";
constexpr const char* kFullBossName = "Boss";
