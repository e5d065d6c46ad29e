#pragma once
// The one path by which a running window moves values: what every host (the modal
// window, the input view, a flow form) calls for its data exchange.

#include "platform/base/cstring.h"

class CWndDesignData;

// Load (save FALSE): every object shows the current record. Save: every object
// validates, then every object writes, then the record's column formulas are
// recomputed. Objects store values tentatively while they validate, so the record's
// cells are kept first and, when any object refuses, put back as they were (a
// database-backed table is written back too): a refused save leaves the record
// unchanged. FALSE for a refused save and for a save without a bound table.
BOOL RunDataExchange(CWndDesignData& design, BOOL save);
