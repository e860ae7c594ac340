/*
 * Copies text and spreadsheet resources into vectors of strings that outlive the resource. The
 * Acquire functions do the copying and report a missing resource as false; the Required ones call
 * them and turn that into an exception.
 */
#include "foundation/tables/TableResources.h"

#include "foundation/RuntimeError.h"

#include "Libraries/ResourceManager/Resource.h"
#include "Libraries/ResourceManager/TextResource.h"

using namespace ResourceManager;

bool AcquireTextLines(const char* name, TTextLines& lines) {
  TResourcePtr<TTextResource> text(AcquireText(name));
  if (!text)
    return false;
  lines.assign(text->GetLines().begin(), text->GetLines().end());
  return true;
}

TTextLines RequiredTextLines(const char* name) {
  TTextLines lines;
  if (!AcquireTextLines(name, lines))
    throw TRuntimeError();
  return lines;
}

bool AcquireTableRows(const char* name, TTableRows& rows) {
  TResourcePtr<TSpreadsheetResource> table(AcquireSpreadsheet(name));
  // Returning before the clear leaves the caller's rows untouched.
  if (!table)
    return false;
  rows.clear();
  for (const auto& row : table->GetRows())
    rows.emplace_back(row.begin(), row.end());
  return true;
}

TTableRows RequiredTableRows(const char* name) {
  TTableRows rows;
  if (!AcquireTableRows(name, rows))
    throw TRuntimeError();
  return rows;
}
