#pragma once
// The texts of dialogs built in code, kept per library in a Qt resource file of lines
// "dialog<TAB>key<TAB>text": key "caption" for the title, a control id for a control, a
// word for a label. "\n" in a text stands for a line break; "#" starts a comment line.

#include <QString>
#include <map>
#include <utility>

#include "platform/base/types.h"

class CDialogTextTable {
 public:
  // `resourcePath` names the file; `init` (may be null) makes the library's compiled
  // resources available and runs before the file is first read.
  CDialogTextTable(QString resourcePath, void (*init)()) : m_path(std::move(resourcePath)), m_init(init) {}

  // The text; empty (and asserted: a programming error) when missing.
  QString Get(UINT dialogId, const char* key) const;
  QString Get(UINT dialogId, UINT controlId) const;

 private:
  void Load() const;

  QString m_path;
  void (*m_init)();
  mutable bool m_loaded = false;
  mutable std::map<std::pair<UINT, QString>, QString> m_texts;
};
