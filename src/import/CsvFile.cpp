#include "CsvFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <iconv.h>

#include <cerrno>
#include <limits>
#include <optional>
#include <utility>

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

namespace {

// Splits CSV text into records as it arrives, in pieces of any size.  The
// last character of a piece is kept back until the next one (a quote or a
// carriage return needs the character after it).  Every field is cleaned
// of invisible characters.  The limits stop it early: a record longer than
// kMaxCsvRecordChars characters or with more than kMaxCsvColumns fields, or
// more than `maxRecords` records.
class CCsvParser {
public:
    CCsvParser(QChar separator, qsizetype maxRecords) : m_separator(separator), m_maxRecords(maxRecords) {}

    // False when a limit was passed (Error() says which).
    bool Feed(QStringView piece, bool last)
    {
        m_pending += piece;
        const qsizetype n = m_pending.size();
        const qsizetype stop = last ? n : n - 1;
        qsizetype i = 0;
        for (; i < stop && m_error.isEmpty(); ++i)
            Step(i);
        if (!m_error.isEmpty())
            return false;
        m_pending.remove(0, i);
        if (last && (!m_field.isEmpty() || !m_record.isEmpty()))
            EndRecord();
        return m_error.isEmpty();
    }

    QVector<QStringList> records;
    QVector<int> lines;
    int BadQuote() const { return m_badQuoteLine > 0 ? m_badQuoteLine : m_quoted ? m_quoteLine : 0; }
    const QString& Error() const { return m_error; }

private:
    QChar At(qsizetype i) const { return i < m_pending.size() ? m_pending.at(i) : QChar(); }

    void Step(qsizetype& i)
    {
        const QChar c = m_pending.at(i);
        const bool lineEnd = !m_quoted && (c == QLatin1Char('\r') || c == QLatin1Char('\n'));
        if (!lineEnd && ++m_recordChars > kMaxCsvRecordChars) {
            m_error = QStringLiteral("第%1行超过%2个字符，不是课表的一行(请检查是否选错了文件)")
                          .arg(m_recordLine)
                          .arg(kMaxCsvRecordChars);
            return;
        }
        if (m_quoted) {
            if (c == QLatin1Char('"')) {
                if (At(i + 1) == QLatin1Char('"')) {
                    m_field.append(c);
                    ++i;
                } else {
                    m_quoted = false;
                    // Only a separator or the line end may follow a closing
                    // quote; anything else means the quotes do not pair up
                    // and lines were taken into one field.
                    const QChar next = At(i + 1);
                    if (!next.isNull() && next != m_separator && next != QLatin1Char('\r') &&
                        next != QLatin1Char('\n') && m_badQuoteLine == 0)
                        m_badQuoteLine = m_quoteLine;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++m_line;
                m_field.append(c);
            }
            return;
        }
        if (c == QLatin1Char('"') && m_field.isEmpty() && !m_wasQuoted) {
            m_quoted = m_wasQuoted = true;
            m_quoteLine = m_line;
        } else if (c == m_separator) {
            EndField();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && At(i + 1) == QLatin1Char('\n'))
                ++i;
            EndRecord();
            ++m_line;
            m_recordLine = m_line;
        } else {
            m_field.append(c);
        }
    }

    void EndField()
    {
        if (m_record.size() >= kMaxCsvColumns) {
            m_error = QStringLiteral("第%1行超过%2列，不是课表的一行(请检查是否选错了文件)")
                          .arg(m_recordLine)
                          .arg(kMaxCsvColumns);
            return;
        }
        m_record << RemoveInvisible(m_field);
        m_field.clear();
        m_wasQuoted = false;
    }

    void EndRecord()
    {
        EndField();
        m_recordChars = 0;
        bool empty = true;
        for (const QString& f : std::as_const(m_record))
            empty = empty && f.trimmed().isEmpty();
        if (!empty && m_error.isEmpty()) {
            if (records.size() >= m_maxRecords) {
                m_error = QStringLiteral("文件超过%1行，一个学期的课表没有这么多行(请检查是否选错了文件)")
                              .arg(kMaxCsvRows);
                return;
            }
            // Trailing empty fields take no memory of their own.
            records << m_record;
            lines << m_recordLine;
        }
        m_record.clear();
    }

    QChar m_separator;
    qsizetype m_maxRecords;
    QString m_pending;
    QStringList m_record;
    QString m_field;
    QString m_error;
    bool m_quoted = false;     // inside a quoted field
    bool m_wasQuoted = false;  // the current field began with a quote
    int m_line = 1, m_recordLine = 1;
    int m_quoteLine = 0;     // line where the last quoted field began
    int m_badQuoteLine = 0;  // the first quoted field whose quotes do not pair up
    qsizetype m_recordChars = 0;
};

// Reads the device in pieces of this many bytes.
constexpr qint64 kPiece = 1024 * 1024;

// The next piece, up to the end of a line: no character of UTF-8 or
// GB18030 holds a line-feed byte, so no character is cut.
QByteArray ReadPiece(QIODevice& device)
{
    QByteArray piece = device.read(kPiece);
    if (!piece.isEmpty() && !piece.endsWith('\n') && !device.atEnd())
        piece += device.readLine();
    return piece;
}

// GB18030 to UTF-16 piece by piece: a character cut at the end of a piece
// waits for the next.
class CGb18030Stream {
public:
    CGb18030Stream() : m_cd(iconv_open("UTF-8", "GB18030")) {}
    ~CGb18030Stream()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    CGb18030Stream(const CGb18030Stream&) = delete;
    CGb18030Stream& operator=(const CGb18030Stream&) = delete;

    // False when the bytes are not GB18030 (or a character is cut at the end).
    bool Decode(const QByteArray& bytes, bool last, QString& text)
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            return false;
        m_carry += bytes;
        QByteArray out;
        out.resize(m_carry.size() * 2 + 16);
        char* src = m_carry.data();
        size_t srcLeft = static_cast<size_t>(m_carry.size());
        char* dst = out.data();
        size_t dstLeft = static_cast<size_t>(out.size());
        const size_t rc = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
        if (rc == static_cast<size_t>(-1) && (errno != EINVAL || last))
            return false;
        out.resize(out.size() - static_cast<qsizetype>(dstLeft));
        m_carry = m_carry.right(static_cast<qsizetype>(srcLeft));
        text = QString::fromUtf8(out);
        return true;
    }

private:
    iconv_t m_cd;
    QByteArray m_carry;
};

// Looks at the whole device once, piece by piece, for its encoding: UTF-8
// unless the bytes are not, GB18030 when they are neither broken UTF-8
// nor another encoding.  Leaves the device at its start.
bool DetectEncoding(QIODevice& device, QString& encoding, bool& bom, QString& error)
{
    const QByteArray head = device.peek(4);
    bom = StartsWith(head, {0xEF, 0xBB, 0xBF});
    int good = 0, bad = 0, firstBadLine = 0, lines = 0;
    while (!device.atEnd()) {
        const QByteArray piece = ReadPiece(device);
        if (piece.contains('\0') || (lines == 0 && (StartsWith(piece, {0xFF, 0xFE}) || StartsWith(piece, {0xFE, 0xFF})))) {
            error = QStringLiteral("文件不是UTF-8或GB18030(GBK)编码的文本，请在电子表格程序中另存为“CSV(逗号分隔)”或“CSV UTF-8”");
            return false;
        }
        int g = 0, b = 0, first = 0;
        Utf8Evidence(piece, g, b, first);
        good += g;
        if (b > 0 && bad == 0)
            firstBadLine = lines + first;
        bad += b;
        lines += int(piece.count('\n'));
    }
    const bool valid = bad == 0;
    device.seek(0);
    if (valid) {
        encoding = QStringLiteral("UTF-8");
        return true;
    }
    // A UTF-8 file with a few broken bytes is not read as GBK (which would
    // turn every character into another one): it is refused, naming the line.
    if (bom || good > 4 * bad) {
        error = QStringLiteral("文件是UTF-8编码，但第%1行有不是UTF-8的字节(文件可能被截断或拼接过)，"
                               "请在电子表格程序中重新另存为“CSV UTF-8”")
                    .arg(firstBadLine);
        return false;
    }
    encoding = QStringLiteral("GB18030");
    return true;
}

}  // namespace

QString RemoveInvisible(const QString& text)
{
    auto invisible = [](QChar c) {
        const char16_t u = c.unicode();
        if (u < 0x20)
            return u != '\t' && u != '\n' && u != '\r';
        if (u < 0xAD)
            return u == 0x7F;
        // Format characters: byte-order mark, zero-width space and joiners,
        // direction marks, soft hyphen, word joiner.
        return c.category() == QChar::Other_Format || u == 0x3164 || u == 0xFFA0;
    };
    qsizetype first = 0;
    while (first < text.size() && !invisible(text.at(first)))
        ++first;
    if (first == text.size())
        return text;
    QString out = text.left(first);
    for (qsizetype i = first; i < text.size(); ++i)
        if (!invisible(text.at(i)))
            out += text.at(i);
    return out;
}

QVector<QStringList> ParseCsvText(const QString& text, QChar separator, QVector<int>* lines, int* badQuote)
{
    CCsvParser parser(separator, std::numeric_limits<qsizetype>::max());
    parser.Feed(text, true);
    if (lines)
        *lines = parser.lines;
    if (badQuote)
        *badQuote = parser.BadQuote();
    return parser.records;
}

namespace {

bool ReadCsvDevice(QIODevice& device, CsvTable& table, QString& error)
{
    table = CsvTable();
    bool bom = false;
    if (!DetectEncoding(device, table.encoding, bom, error))
        return false;
    const bool gb = table.encoding != QLatin1String("UTF-8");
    QStringDecoder utf8(QStringDecoder::Utf8);
    CGb18030Stream gb18030;
    if (bom && !gb)
        device.read(3);

    // The separator is the one the first line with any candidate uses (a
    // title line above the header may have none), in the first 64K
    // characters.
    QString head;
    std::optional<CCsvParser> parser;
    bool blank = true;
    // Title lines and the header come on top of the rows.
    constexpr qsizetype kHeadRecords = 10;
    for (;;) {
        const QByteArray piece = ReadPiece(device);
        const bool last = device.atEnd() || piece.isEmpty();
        QString text;
        if (gb) {
            if (!gb18030.Decode(piece, last, text)) {
                error = QStringLiteral("文件的编码无法识别(既不是UTF-8也不是GB18030/GBK)，请在电子表格程序中另存为“CSV UTF-8”");
                return false;
            }
        } else {
            text = utf8.decode(piece);
        }
        blank = blank && text.trimmed().isEmpty();
        if (!parser) {
            head += text;
            if (head.size() < 64 * 1024 && !last)
                continue;
            table.separator = QLatin1Char(',');
            for (const QStringView line : QStringView(head).left(64 * 1024).split(QLatin1Char('\n'))) {
                if (line.contains(QLatin1Char(',')) || line.contains(QLatin1Char(';')) || line.contains(QLatin1Char('\t'))) {
                    table.separator = DetectSeparator(line.toString());
                    break;
                }
            }
            parser.emplace(table.separator, kMaxCsvRows + kHeadRecords);
            text = std::exchange(head, QString());
        }
        if (!parser->Feed(text, last)) {
            error = parser->Error();
            return false;
        }
        if (last)
            break;
    }
    if (blank) {
        error = QStringLiteral("文件是空的");
        return false;
    }
    // Quotes that do not pair up take the following lines into one field.
    if (parser->BadQuote() > 0) {
        error = QStringLiteral("第%1行的引号不成对，后面的行会被当作一个单元格").arg(parser->BadQuote());
        return false;
    }
    QVector<QStringList> records = std::move(parser->records);
    QVector<int> lines = std::move(parser->lines);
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
        QStringList title;
        for (const QString& f : records.first())
            if (!f.trimmed().isEmpty())
                title << f.trimmed();
        if (!title.isEmpty())
            table.titles << title.join(QLatin1Char(' '));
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
    if (records.size() > kMaxCsvRows) {
        error = QStringLiteral("文件超过%1行，一个学期的课表没有这么多行(请检查是否选错了文件)").arg(kMaxCsvRows);
        return false;
    }
    // A file the import wrote with its rejected rows is read as the rows
    // it came from: the columns the import added are left out.
    // (Files of earlier versions added "行号", "未导入的时间", "原因".)
    for (const QStringList& added :
         {RejectedColumns(), QStringList{QStringLiteral("行号"), QStringLiteral("未导入的时间"), QStringLiteral("原因")}}) {
        if (table.header.size() < added.size() || table.header.mid(table.header.size() - added.size()) != added)
            continue;
        const qsizetype width = table.header.size() - added.size();
        table.header.resize(width);
        for (QStringList& record : records)
            if (record.size() > width)
                record.resize(width);
        break;
    }
    table.rows = std::move(records);
    table.lines = std::move(lines);
    return true;
}

}  // namespace

bool ReadCsvBytes(const QByteArray& bytes, CsvTable& table, QString& error)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return ReadCsvDevice(buffer, table, error);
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
    return ReadCsvDevice(file, table, error);
}

QStringList RejectedColumns()
{
    return {QStringLiteral("未导入的原因"), QStringLiteral("未导入的上课时间"), QStringLiteral("原文件行号")};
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
