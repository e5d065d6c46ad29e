/*
 * Parses the dialog text file into a map on the first lookup and answers later lookups from
 * memory.
 */
#include "platform/ui/dialog_text.h"

#include <QFile>
#include <QStringList>
#include <cassert>

void CDialogTextTable::Load() const {
  // Set before the file is opened, so a failed load is not tried again: later lookups search an
  // empty map.
  m_loaded = true;
  if (m_init != nullptr) m_init();
  QFile file(m_path);
  if (!file.open(QIODevice::ReadOnly)) {
    assert(!"dialog text file missing");
    return;
  }
  const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
  for (QString line : lines) {
    if (line.endsWith('\r')) line.chop(1);
    if (line.isEmpty() || line.startsWith('#')) continue;
    QStringList fields = line.split('\t');
    if (fields.size() < 3) continue;
    // Rejoins what the split cut, so a text may itself hold tabs: fields 7, caption, a, b give
    // "a", tab, "b".
    QString text = fields.mid(2).join('\t');
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    m_texts[{fields[0].toUInt(), fields[1]}] = text;
  }
}

QString CDialogTextTable::Get(UINT dialogId, const char* key) const {
  if (!m_loaded) Load();
  auto it = m_texts.find({dialogId, QString::fromLatin1(key)});
  assert(it != m_texts.end() && "dialog text missing");
  return it != m_texts.end() ? it->second : QString();
}

QString CDialogTextTable::Get(UINT dialogId, UINT controlId) const {
  return Get(dialogId, QByteArray::number(controlId).constData());
}
