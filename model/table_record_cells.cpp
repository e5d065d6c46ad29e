// The database side of cell writes and reads. An archive document keeps its cells in
// memory only, so these do nothing and answer FALSE there; a database-backed table
// writes and reads its record set here once the database rows are attached.

#include "model/table_def.h"

