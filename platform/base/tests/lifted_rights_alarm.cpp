// Linked into every test program: a message box or dialog opened while a scope lifting
// the rights is open fails the running test, wherever the test program reaches it.

#include <gtest/gtest.h>

#include "platform/base/lifted_rights.h"

namespace {

void FailTheRunningTest(const char* what) {
  ADD_FAILURE() << "a " << what << " opened while a scope lifting the rights is open";
}

[[maybe_unused]] const bool g_installed = (SetLiftedRightsAlarm(&FailTheRunningTest), true);

}  // namespace
