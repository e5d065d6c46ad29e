#pragma once
// What the dialog tests do as the user: choose an entry of a drop-down list (which
// notifies as a user's choice does) and read the lines of a list.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QStringList>

// The user chooses the entry of `text` in a drop-down list.
inline void Choose(QComboBox* box, const char* text) {
  int index = box->findText(QString::fromUtf8(text));
  ASSERT_GE(index, 0) << text;
  box->setCurrentIndex(index);
  emit box->activated(index);
}

inline QStringList Items(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}
