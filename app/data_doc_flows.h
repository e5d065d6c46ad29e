#pragma once
// The document's flow commands (33490, 33510, 33472, 33479, 33538), shown in the
// document's active window through the workflow library's views.

class CDataDoc;

// Maps the commands on `doc`; the document's flow store lives as long as the mapping.
void MapDocumentFlowCommands(CDataDoc* doc);
