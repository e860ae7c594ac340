#pragma once
// Acquires a text or spreadsheet resource, copies it into the plain shapes the parsers
// take and releases it at once. False when the resource is missing (the resource
// library has shown its box already).
#include "foundation/tables/TableText.h"

bool AcquireTextLines(const char* name, TTextLines& lines);
bool AcquireTableRows(const char* name, TTableRows& rows);
// The same for a text or table the start-up cannot do without: a missing one raises
// TRuntimeError (empty message), which ends the start-up.
TTextLines RequiredTextLines(const char* name);
TTableRows RequiredTableRows(const char* name);
