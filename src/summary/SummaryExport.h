#pragma once
// Export of what a grid shows (after its filter) to a spreadsheet file: one
// row per grid row, the column titles as the header row, the texts as shown.
// The file type decides the format: ".xlsx" writes an Excel workbook (column
// widths from the grid, frozen header row and first column), anything else
// CSV in UTF-8 with a byte-order mark, so spreadsheet programs read the
// Chinese text.

#include <QString>

class CVEKGrid;

// Writes the file; false with a reason in `error` when it could not.
bool ExportGrid(const CVEKGrid& grid, const QString& fileName, QString* error = nullptr);
