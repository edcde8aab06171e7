#include "CsvFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <iconv.h>

#include <cerrno>

namespace {

// GB18030 to UTF-8 through the C library's converter (Qt's own codecs
// offer GB18030 only when Qt was built with ICU).  False when a byte
// sequence is not GB18030.
bool DecodeGb18030(const QByteArray& bytes, QString& text)
{
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    QByteArray out;
    out.resize(bytes.size() * 2 + 16);
    char* src = const_cast<char*>(bytes.constData());
    size_t srcLeft = static_cast<size_t>(bytes.size());
    char* dst = out.data();
    size_t dstLeft = static_cast<size_t>(out.size());
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    const bool ok = rc != static_cast<size_t>(-1) && srcLeft == 0 &&
                    iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (!ok)
        return false;
    out.resize(out.size() - static_cast<qsizetype>(dstLeft));
    text = QString::fromUtf8(out);
    return true;
}

bool StartsWith(const QByteArray& bytes, std::initializer_list<unsigned char> prefix)
{
    if (bytes.size() < static_cast<qsizetype>(prefix.size()))
        return false;
    int i = 0;
    for (unsigned char b : prefix)
        if (static_cast<unsigned char>(bytes[i++]) != b)
            return false;
    return true;
}

// Counts the well-formed multi-byte UTF-8 sequences and the bytes that
// start none, and the line of the first such byte.  Chinese text in GBK
// breaks UTF-8 at most of its characters; a UTF-8 file that was cut or
// pasted together breaks it at a few places among many good characters.
void Utf8Evidence(const QByteArray& bytes, int& good, int& bad, int& firstBadLine)
{
    good = bad = 0;
    firstBadLine = 0;
    int line = 1;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            line += b == '\n' ? 1 : 0;
            ++i;
            continue;
        }
        const int length = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
        bool ok = length > 0 && i + length <= n;
        for (int k = 1; ok && k < length; ++k)
            ok = (static_cast<unsigned char>(bytes[i + k]) & 0xC0) == 0x80;
        if (ok) {
            ++good;
            i += length;
        } else {
            if (bad++ == 0)
                firstBadLine = line;
            ++i;
        }
    }
}

}  // namespace

bool DecodeCsvBytes(const QByteArray& bytes, QString& text, QString& encoding, QString& error)
{
    if (StartsWith(bytes, {0xFF, 0xFE}) || StartsWith(bytes, {0xFE, 0xFF}) || bytes.contains('\0')) {
        error = QStringLiteral("文件不是UTF-8或GB18030(GBK)编码的文本，请在电子表格程序中另存为“CSV(逗号分隔)”或“CSV UTF-8”");
        return false;
    }
    const bool bom = StartsWith(bytes, {0xEF, 0xBB, 0xBF});
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(bom ? bytes.mid(3) : bytes);
    if (!utf8.hasError()) {
        text = asUtf8;
        encoding = QStringLiteral("UTF-8");
        return true;
    }
    // A UTF-8 file with a few broken bytes is not read as GBK (which would
    // turn every character into another one): it is refused, naming the line.
    int good = 0, bad = 0, firstBadLine = 0;
    Utf8Evidence(bytes, good, bad, firstBadLine);
    if (bom || good > 4 * bad) {
        error = QStringLiteral("文件是UTF-8编码，但第%1行有不是UTF-8的字节(文件可能被截断或拼接过)，"
                               "请在电子表格程序中重新另存为“CSV UTF-8”")
                    .arg(firstBadLine);
        return false;
    }
    if (DecodeGb18030(bytes, text)) {
        encoding = QStringLiteral("GB18030");
        return true;
    }
    error = QStringLiteral("文件的编码无法识别(既不是UTF-8也不是GB18030/GBK)，请在电子表格程序中另存为“CSV UTF-8”");
    return false;
}

QChar DetectSeparator(const QString& firstLine)
{
    int comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    for (QChar c : firstLine) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char(','))
            ++comma;
        else if (c == QLatin1Char(';'))
            ++semicolon;
        else if (c == QLatin1Char('\t'))
            ++tab;
    }
    if (tab > comma && tab >= semicolon)
        return QLatin1Char('\t');
    if (semicolon > comma)
        return QLatin1Char(';');
    return QLatin1Char(',');
}

QVector<QStringList> ParseCsvText(const QString& text, QChar separator, QVector<int>* lines, int* badQuote)
{
    int quoteLine = 0;     // line where the last quoted field began
    int badQuoteLine = 0;  // the first quoted field whose quotes do not pair up
    QVector<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;      // inside a quoted field
    bool wasQuoted = false;   // the current field began with a quote
    int line = 1, recordLine = 1;
    auto endRecord = [&]() {
        record << field;
        field.clear();
        wasQuoted = false;
        bool empty = true;
        for (const QString& f : record)
            empty = empty && f.trimmed().isEmpty();
        if (!empty) {
            records << record;
            if (lines)
                lines->append(recordLine);
        }
        record.clear();
    };
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    field.append(c);
                    ++i;
                } else {
                    quoted = false;
                    // Only a separator or the line end may follow a closing
                    // quote; anything else means the quotes do not pair up
                    // and lines were taken into one field.
                    if (i + 1 < n && text.at(i + 1) != separator && text.at(i + 1) != QLatin1Char('\r') &&
                        text.at(i + 1) != QLatin1Char('\n') && badQuoteLine == 0)
                        badQuoteLine = quoteLine;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                field.append(c);
            }
            continue;
        }
        if (c == QLatin1Char('"') && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
            quoteLine = line;
        } else if (c == separator) {
            record << field;
            field.clear();
            wasQuoted = false;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endRecord();
            ++line;
            recordLine = line;
        } else {
            field.append(c);
        }
    }
    if (!field.isEmpty() || !record.isEmpty())
        endRecord();
    if (badQuote)
        *badQuote = badQuoteLine > 0 ? badQuoteLine : quoted ? quoteLine : 0;
    return records;
}

bool ReadCsvBytes(const QByteArray& bytes, CsvTable& table, QString& error)
{
    table = CsvTable();
    if (bytes.trimmed().isEmpty()) {
        error = QStringLiteral("文件是空的");
        return false;
    }
    QString text;
    if (!DecodeCsvBytes(bytes, text, table.encoding, error))
        return false;
    // The separator is the one the first line with any candidate uses (a
    // title line above the header may have none).
    table.separator = QLatin1Char(',');
    for (const QString& line : QStringView(text).left(64 * 1024).toString().split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1Char(',')) || line.contains(QLatin1Char(';')) || line.contains(QLatin1Char('\t'))) {
            table.separator = DetectSeparator(line);
            break;
        }
    }
    QVector<int> lines;
    int badQuote = 0;
    QVector<QStringList> records = ParseCsvText(text, table.separator, &lines, &badQuote);
    // Quotes that do not pair up take the following lines into one field.
    if (badQuote > 0) {
        error = QStringLiteral("第%1行的引号不成对，后面的行会被当作一个单元格").arg(badQuote);
        return false;
    }
    if (records.isEmpty()) {
        error = QStringLiteral("文件是空的");
        return false;
    }
    // Title lines above the header ("2026-2027学年第一学期课表", a merged
    // cell saved as one field) are skipped: the header is the first record
    // with more than one field filled.
    auto filled = [](const QStringList& record) {
        int n = 0;
        for (const QString& f : record)
            n += f.trimmed().isEmpty() ? 0 : 1;
        return n;
    };
    while (records.size() > 1 && filled(records.first()) < 2) {
        records.removeFirst();
        lines.removeFirst();
    }
    table.header = records.takeFirst();
    for (QString& h : table.header)
        h = h.trimmed();
    lines.removeFirst();
    if (records.isEmpty()) {
        error = QStringLiteral("文件只有标题行，没有课程");
        return false;
    }
    table.rows = std::move(records);
    table.lines = std::move(lines);
    return true;
}

bool ReadCsvFile(const QString& path, CsvTable& table, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("无法打开文件%1：%2").arg(path, file.errorString());
        return false;
    }
    if (file.size() > kMaxCsvBytes) {
        error = QStringLiteral("文件太大(%1 MB)：一个学期的课表不会超过%2 MB，请检查是否选错了文件")
                    .arg(file.size() / (1024 * 1024))
                    .arg(kMaxCsvBytes / (1024 * 1024));
        return false;
    }
    return ReadCsvBytes(file.readAll(), table, error);
}

QString SeparatorName(QChar separator)
{
    if (separator == QLatin1Char('\t'))
        return QStringLiteral("制表符分隔");
    if (separator == QLatin1Char(';'))
        return QStringLiteral("分号分隔");
    return QStringLiteral("逗号分隔");
}

QString CsvLine(const QStringList& fields, QChar separator)
{
    QStringList out;
    for (const QString& f : fields) {
        if (f.contains(separator) || f.contains(QLatin1Char('"')) || f.contains(QLatin1Char('\n')) ||
            f.contains(QLatin1Char('\r'))) {
            QString q = f;
            q.replace(QLatin1String("\""), QLatin1String("\"\""));
            out << QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            out << f;
        }
    }
    return out.join(separator);
}
