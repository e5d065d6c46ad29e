#pragma once
// The progress function the engines of tabletools take. It lives in platform/base, so
// that the data model's own long writes (a dBASE export, a table added to a database)
// hear of it in the same way.

#include "platform/base/progress.h"
