#pragma once
// Ids of the data-access layer's texts in the string table (resources/strings/platform_data.txt).

#include "platform/base/cstring.h"
#include "platform/base/types.h"

constexpr UINT IDS_DATA_NO_DATA_SOURCE = 40101;
constexpr UINT IDS_DATA_NO_PROVIDER = 40102;
constexpr UINT IDS_DATA_BAD_PROVIDER = 40103;  // %s provider
constexpr UINT IDS_DATA_JET_FILE = 40104;      // %s path
constexpr UINT IDS_DATA_WRONG_PASSWORD = 40105;
constexpr UINT IDS_DATA_NO_FILE = 40106;      // %s path
constexpr UINT IDS_DATA_FILE_EXISTS = 40107;  // %s path
constexpr UINT IDS_DATA_READ_ONLY = 40108;
constexpr UINT IDS_DATA_NO_CURRENT_RECORD = 40109;
constexpr UINT IDS_DATA_NO_FIELD = 40110;  // %s field
constexpr UINT IDS_DATA_ROW_GONE = 40111;
constexpr UINT IDS_DATA_CLOSED = 40112;
constexpr UINT IDS_DATA_TYPE_MISMATCH = 40113;        // %s field
constexpr UINT IDS_DATA_NAME_TOO_LONG = 40114;        // %s name, %d bytes
constexpr UINT IDS_DATA_NOT_READ_ONLY_QUERY = 40115;  // for callers that refuse a query (IsReadOnlyQuery)
constexpr UINT IDS_DATA_NO_TABLE = 40116;             // %s table
constexpr UINT IDS_DATA_NOT_A_DATABASE = 40117;       // %s path
constexpr UINT IDS_DATA_NOT_SUPPORTED = 40118;
constexpr UINT IDS_DATA_EMPTY_NAME = 40119;
constexpr UINT IDS_DATA_DUPLICATE_COLUMN = 40120;  // %s column
constexpr UINT IDS_DATA_NO_COLUMNS = 40121;
constexpr UINT IDS_DATA_FILE_BUSY = 40122;          // %s path
constexpr UINT IDS_DATA_FAILED_ON = 40123;          // %s database, %s reason
constexpr UINT IDS_DATA_NOT_KEPT = 40124;           // %s database, %s reason: a commit failed
constexpr UINT IDS_DATA_LOCKED = 40125;             // %s path: another session holds the file
constexpr UINT IDS_DATA_BUSY = 40126;               // the connection waits on a statement the user may stop
constexpr UINT IDS_DATA_STOPPED = 40127;            // the user stopped the statement
constexpr UINT IDS_DATA_RUNNING_STATEMENT = 40128;  // the progress window's text while one runs
// The engines' common reasons (ExplainEngineReason); a table that does not exist is 40116.
constexpr UINT IDS_DATA_SYNTAX_NEAR = 40129;        // %s the word
constexpr UINT IDS_DATA_INCOMPLETE = 40130;         // the statement ends too early
constexpr UINT IDS_DATA_NO_COLUMN = 40131;          // %s column
constexpr UINT IDS_DATA_NO_FUNCTION = 40132;        // %s function
constexpr UINT IDS_DATA_READ_REFUSED = 40133;       // %s what the read names
constexpr UINT IDS_DATA_STATEMENT_REFUSED = 40134;  // a statement refused as a whole
constexpr UINT IDS_DATA_LAYER_SOURCE = 40295;       // the source of the errors the layer raises itself
// The system's messages for the result codes the layer raises (ErrorCodeMeaning).
constexpr UINT IDS_DATA_MEANING_FAIL = 40296;
constexpr UINT IDS_DATA_MEANING_OUT_OF_MEMORY = 40297;
constexpr UINT IDS_DATA_MEANING_INVALID_ARG = 40298;
constexpr UINT IDS_DATA_MEANING_TYPE_MISMATCH = 40299;

// The source named in error reports that this layer raises itself (string
// IDS_DATA_LAYER_SOURCE, a name in the user's language).
CString LayerSource();
