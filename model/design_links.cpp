/*
 * IMPLEMENT_DYNAMIC gives both design bases runtime type information, without creation by name.
 */
#include "model/design_links.h"

IMPLEMENT_DYNAMIC(CWndDesignDataBase, CObject)
IMPLEMENT_DYNAMIC(CReporterDataBase, CObject)
