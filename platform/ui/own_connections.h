#pragma once
// A window's slots and connected lambdas use its own members, but Qt cuts the connections
// aimed at an object only in ~QObject. Before that, ~QWidget closes a window that still
// shows (its docks say visibilityChanged, a focused edit editingFinished) and deletes its
// children, which emit on their way out: the signals reach a receiver whose own part is
// gone, and a lambda that captured `this` reads freed members.

class QObject;

// Cuts every connection to `receiver` from itself, from its descendants and from the
// application object. Call it first in the destructor of a window whose slots or
// connected lambdas use its members; connections from other senders stay (they go with
// ~QObject as before).
void CutOwnConnections(QObject* receiver);
