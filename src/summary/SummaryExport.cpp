/*
 * ExportGrid chooses the writer by the file's suffix, and both writers walk the same data: the
 * grid's column titles as the first row, then each of GetViewRowCount rows through GetItemText, so
 * only the rows the grid currently shows are written. Each writer fails as a whole and reports
 * only through the optional error string, which WriteError builds from the file name and the
 * reason the system or library gave.
 */
#include "SummaryExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include "VEKGrid.h"

namespace {

// The reason shown to the user: the file and what the system said.
QString WriteError(const QString& fileName, const QString& reason)
{
    return QStringLiteral("无法写入文件%1：%2").arg(QDir::toNativeSeparators(fileName), reason);
}

// Quotes a field only when it holds a comma, a quote or a line break, doubling each inner quote:
// a"b,c becomes "a""b,c". Any other text, including an empty one, passes unchanged.
QString CsvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool ExportCsv(const CVEKGrid& grid, const QString& fileName, QString* error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = WriteError(fileName, file.errorString());
        return false;
    }
    const int columns = grid.GetColumnCount();
    // The byte-order mark comes first so spreadsheet programs read the file as UTF-8. The whole
    // file is built in memory and written in one call.
    QString text = QString(QChar(0xFEFF));
    QStringList fields;
    for (int c = 0; c < columns; ++c)
        fields << CsvField(grid.GetColumnTitle(c));
    text += fields.join(QLatin1Char(',')) + QLatin1String("\r\n");
    for (int r = 0; r < grid.GetViewRowCount(); ++r) {
        fields.clear();
        for (int c = 0; c < columns; ++c)
            fields << CsvField(grid.GetItemText(c, r));
        text += fields.join(QLatin1Char(',')) + QLatin1String("\r\n");
    }
    const QByteArray bytes = text.toUtf8();
    // A short write or a failed flush is a failure, reported with the device's error text.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        if (error)
            *error = WriteError(fileName, file.errorString());
        return false;
    }
    return true;
}

bool ExportXlsx(const CVEKGrid& grid, const QString& fileName, QString* error)
{
    // The C library takes a byte path, so the name is converted to the local file-name encoding.
    const QByteArray path = QFile::encodeName(fileName);
    lxw_workbook* workbook = workbook_new(path.constData());
    if (!workbook) {
        if (error)
            *error = WriteError(fileName, QStringLiteral("无法创建文件"));
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* header = workbook_add_format(workbook);
    format_set_bold(header);
    format_set_bg_color(header, 0xE0E0E0);
    format_set_border(header, LXW_BORDER_THIN);
    lxw_format* cell = workbook_add_format(workbook);
    format_set_text_wrap(cell);
    format_set_align(cell, LXW_ALIGN_VERTICAL_TOP);
    format_set_border(cell, LXW_BORDER_THIN);

    const int columns = grid.GetColumnCount();
    for (int c = 0; c < columns; ++c) {
        // Grid widths are pixels; a spreadsheet character is about 7.
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::max(4.0, grid.GetColumnWidth(c) / 7.0),
                             nullptr);
        // Titles fill sheet row 0, so grid row r goes to sheet row r + 1 below.
        worksheet_write_string(sheet, 0, lxw_col_t(c), grid.GetColumnTitle(c).toUtf8().constData(), header);
    }
    for (int r = 0; r < grid.GetViewRowCount(); ++r)
        for (int c = 0; c < columns; ++c) {
            const QString text = grid.GetItemText(c, r);
            // Empty texts are not written, so those sheet cells stay blank and get no border
            // format.
            if (!text.isEmpty())
                worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), text.toUtf8().constData(), cell);
        }
    // Freezes the first row and the first column so the titles and room names stay visible while
    // scrolling.
    worksheet_freeze_panes(sheet, 1, 1);
    // The workbook is only written to disk here, so file-system errors show up in this result.
    const lxw_error rc = workbook_close(workbook);
    if (rc != LXW_NO_ERROR) {
        if (error)
            *error = WriteError(fileName, QString::fromUtf8(lxw_strerror(rc)));
        return false;
    }
    return true;
}

}  // namespace

bool ExportGrid(const CVEKGrid& grid, const QString& fileName, QString* error)
{
    // The suffix is compared without case, so "X.XLSX" also gives a workbook; a name with no
    // suffix gives CSV.
    if (QFileInfo(fileName).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        return ExportXlsx(grid, fileName, error);
    return ExportCsv(grid, fileName, error);
}
