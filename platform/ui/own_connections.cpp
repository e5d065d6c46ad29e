/*
 * Drops, sender by sender, the signal connections that end at one object.
 */
#include "platform/ui/own_connections.h"

#include <QCoreApplication>
#include <QObject>

void CutOwnConnections(QObject* receiver) {
  if (receiver == nullptr) return;
  QObject::disconnect(receiver, nullptr, receiver, nullptr);
  // findChildren recurses by default, so grandchildren are cut too.
  for (QObject* child : receiver->findChildren<QObject*>()) QObject::disconnect(child, nullptr, receiver, nullptr);
  if (QCoreApplication* app = QCoreApplication::instance()) QObject::disconnect(app, nullptr, receiver, nullptr);
}
