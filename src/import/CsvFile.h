#pragma once
// Reading the CSV files that spreadsheet programs save: UTF-8 with or
// without byte-order mark, or GB18030/GBK (the default of spreadsheet
// programs on Chinese systems), told apart by the content; fields separated
// by commas, semicolons or tabs (the separator that the header line uses
// most); quoted fields may hold separators, doubled quotes and line breaks.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// Files above this size are refused before they are read: a term's
// timetable of a large university is a few megabytes.
inline constexpr qint64 kMaxCsvBytes = 16 * 1024 * 1024;
// A file is read piece by piece and given up as soon as it has more rows
// (records below the header), or a record more characters or fields, than
// a timetable has: what is kept of a file stays small whatever it holds.
inline constexpr qsizetype kMaxCsvRows = 50000;
inline constexpr qsizetype kMaxCsvRecordChars = 2000;
inline constexpr qsizetype kMaxCsvColumns = 64;

struct CsvTable {
    QString encoding;  // "UTF-8" or "GB18030"
    QChar separator;
    QStringList header;
    QVector<QStringList> rows;
    // Line number in the file of the first line of each row (header is 1).
    QVector<int> lines;
    // The title lines above the header ("2026-2027学年第一学期课表"), each
    // as its filled fields joined by blanks: they are not rows, but may say
    // which term the file is for.
    QStringList titles;
};

// The text of a file's bytes: UTF-8 (a byte-order mark is dropped) when the
// bytes are valid UTF-8, else GB18030 when they decode as that.  False with
// `error` set when they are neither (UTF-16 files, binary files).
bool DecodeCsvBytes(const QByteArray& bytes, QString& text, QString& encoding, QString& error);

// The separator a header line uses most, outside quotes: ',', ';' or '\t'.
QChar DetectSeparator(const QString& firstLine);

// Splits CSV text into records of fields.  `lines` receives the line number
// of each record's first line; `badQuote` the line where the first quoted
// field began whose quotes do not pair up (never closed, or closed with
// more text after it), 0 when none.  Records that hold only empty fields
// are dropped.
QVector<QStringList> ParseCsvText(const QString& text, QChar separator, QVector<int>* lines = nullptr,
                                  int* badQuote = nullptr);

// The text without invisible characters: byte-order marks, zero-width
// spaces and joiners, direction marks, soft hyphens and control characters
// other than tab and line breaks.  Every field read is cleaned so.
QString RemoveInvisible(const QString& text);

// The columns the import adds to its file of rejected rows; a file ending
// with them is read without them.
QStringList RejectedColumns();

// Reads a file into `table`: size check, decoding, separator, header and
// rows.  False with `error` set when the file cannot be used at all (cannot
// be opened, too large, empty, unknown encoding, damaged UTF-8, quotes
// that do not pair up, only a header line, more rows, characters or
// fields than a timetable has).  The file is read piece by piece.
bool ReadCsvFile(const QString& path, CsvTable& table, QString& error);
bool ReadCsvBytes(const QByteArray& bytes, CsvTable& table, QString& error);

// "逗号分隔", "分号分隔" or "制表符分隔": how a file's fields are separated.
QString SeparatorName(QChar separator);

// One CSV line of fields, quoted where needed, without line end.
QString CsvLine(const QStringList& fields, QChar separator = QLatin1Char(','));
