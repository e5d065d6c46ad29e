#pragma once
// Idle-time updates: what the framework does when its message queue runs empty. Tool
// bars, status bars and other bars register an update here; every update runs each
// time the event loop is about to wait for new events, so command states follow the
// program within one round of the loop.

#include <functional>

class QObject;

// Runs `update` at every idle moment while `owner` lives (it is dropped when `owner`
// is destroyed). Needs a QCoreApplication.
void AddIdleUpdate(QObject* owner, std::function<void()> update);

// Runs every registered update now, as an idle moment does. Does nothing when called
// from inside an update.
void RunIdleUpdates();
