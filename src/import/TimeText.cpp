/*
 * Parses the free-text time fields of a timetable export into meetings, each with a weekday,
 * period ids and a list of weeks. Every parser first runs the text through NormalizeImportText,
 * which turns full-width forms, dash variants and square brackets into ASCII '-', '{' and '}', so
 * later steps need to match only those. SplitMeetings cuts a time cell into one piece per meeting.
 * ParseTimeText then reads each piece's weekday and hands the period and week parts to
 * ParsePeriods and ParseWeeks; ParseMeetingColumns does the same from three separate columns.
 * WeekRuns and FormatWeeks turn a week list back into short text such as "1-7单,8-16".
 */
#include "TimeText.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Week and period numbers longer than this are not numbers of a timetable;
// reading stops before they could overflow or be expanded.
constexpr int kMaxNumberDigits = 6;

// A character's index plus one is its weekday number: "一" is 1, "日" is 7.
const QString kWeekdayDigits = QStringLiteral("一二三四五六日");

bool IsBlank(QChar c) { return c.isSpace(); }

QString WithoutBlanks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!IsBlank(c))
            out.append(c);
    return out;
}

// Splits at "," and "、", dropping empty items.
QStringList ListItems(const QString& text)
{
    QStringList items;
    QString current;
    for (QChar c : text) {
        // Consecutive separators add no empty item, because only a non-empty current item is kept.
        if (c == QLatin1Char(',') || c == QChar(0x3001)) {
            if (!current.isEmpty())
                items << current;
            current.clear();
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty())
        items << current;
    return items;
}

// The text with blanks (and the `gaps` characters) dropped, except that a
// gap between the end of one item (a digit, "节", "单", "双") and the start
// of the next (a digit, "第") separates them with ",": "1周 3周" are weeks
// 1 and 3, not week 13; "第1节 第2节" are two periods.
QString SeparateItems(const QString& text, const QString& gaps)
{
    auto endsItem = [](QChar c) {
        return c.isDigit() || c == QChar(0x8282) || c == QChar(0x5355) || c == QChar(0x53CC);  // 节 单 双
    };
    auto startsItem = [](QChar c) { return c.isDigit() || c == QChar(0x7B2C); };  // 第
    QString out;
    out.reserve(text.size());
    bool gap = false;
    for (QChar c : text) {
        if (IsBlank(c) || gaps.contains(c)) {
            gap = true;
            continue;
        }
        // The comma goes in only after a gap that falls between an item's end and the next item's
        // start. "1 - 3" stays "1-3", because '-' neither ends nor starts an item.
        if (gap && !out.isEmpty() && endsItem(out.back()) && startsItem(c))
            out.append(QLatin1Char(','));
        gap = false;
        out.append(c);
    }
    return out;
}

// "a" or "a-b" of decimal numbers of at most kMaxNumberDigits digits.
bool ParseRange(const QString& item, int& from, int& to)
{
    // The match is anchored, so "1-3-5", "-2" and "1a" fail, and the digit cap keeps toInt far
    // from overflow. from <= to is not checked here; the callers check it.
    static const QRegularExpression range(QStringLiteral("^(\\d{1,%1})(?:-(\\d{1,%1}))?$").arg(kMaxNumberDigits));
    const QRegularExpressionMatch m = range.match(item);
    if (!m.hasMatch())
        return false;
    from = m.captured(1).toInt();
    to = m.captured(2).isEmpty() ? from : m.captured(2).toInt();
    return true;
}

}  // namespace

// Full-width ASCII forms U+FF01 to U+FF5E move down by 0xFEE0 to their ASCII twins, and the
// ideographic space becomes a plain space. Both results then go through the switch, so a
// full-width '～' ends as '-' and '［' as '{'.
QString NormalizeImportText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFEE0));
        else if (u == 0x3000)
            c = QLatin1Char(' ');
        switch (c.unicode()) {
        case '~':
        case 0x2010:  // hyphen
        case 0x2013:  // en dash
        case 0x2014:  // em dash
        case 0x2212:  // minus sign
        case 0x301C:  // wave dash
            c = QLatin1Char('-');
            break;
        case '[':
        case 0x3010:  // 【
            c = QLatin1Char('{');
            break;
        case ']':
        case 0x3011:  // 】
            c = QLatin1Char('}');
            break;
        default:
            break;
        }
        out.append(c);
    }
    return out;
}

// Rooms are compared by this key, blanks dropped and letters upper-cased after normalising, so "a
// 101" and "Ａ101" both give "A101".
QString RoomKey(const QString& name) { return WithoutBlanks(NormalizeImportText(name)).toUpper(); }

// Gives 1 to 7, or 0 when the text is not one weekday. After at most one prefix is removed,
// exactly one character must be left: a digit 1-7, "天" (7), or one of kWeekdayDigits. "星期三" gives
// 3, "周日" 7, "周10" 0.
int ParseWeekday(const QString& text)
{
    QString t = WithoutBlanks(NormalizeImportText(text));
    for (const char* prefix : {"星期", "礼拜", "周"}) {
        const QString p = QString::fromUtf8(prefix);
        if (t.startsWith(p)) {
            t = t.mid(p.size());
            break;
        }
    }
    if (t.size() != 1)
        return 0;
    const QChar c = t.at(0);
    if (c >= QLatin1Char('1') && c <= QLatin1Char('7'))
        return c.unicode() - '0';
    if (c == QChar(0x5929))  // 天
        return 7;
    const int i = kWeekdayDigits.indexOf(c);
    return i < 0 ? 0 : i + 1;
}

// Each item is first looked up whole in periods.names. Otherwise a leading "第" and a trailing "节"
// are stripped and the rest is read as one 1-based position or a range of them. Flags per position
// make duplicates and overlaps collapse, and the ids come out in the order of periods.ids, not the
// order written. With eight periods, "第3节,1-2" gives positions 1, 2, 3, and "9" is out of range.
// Any bad item fails the whole text, and ids stays empty.
bool ParsePeriods(const QString& text, const PeriodList& periods, QVector<int>& ids, QString& error)
{
    ids.clear();
    // Only blanks are gaps here, so "第1节 第2节" becomes "第1节,第2节" and splits into two items.
    const QStringList items = ListItems(SeparateItems(NormalizeImportText(text), {}));
    if (items.isEmpty()) {
        error = QStringLiteral("没有节次");
        return false;
    }
    QVector<bool> chosen(periods.ids.size(), false);
    for (QString item : items) {
        const int named = periods.names.indexOf(item);
        if (named >= 0) {
            chosen[named] = true;
            continue;
        }
        if (item.startsWith(QChar(0x7B2C)))  // 第
            item.remove(0, 1);
        if (item.endsWith(QChar(0x8282)))  // 节
            item.chop(1);
        int from = 0, to = 0;
        if (!ParseRange(item, from, to) || from > to) {
            error = QStringLiteral("无法识别的节次“%1”").arg(text.trimmed());
            return false;
        }
        if (from < 1 || to > periods.ids.size()) {
            // The error names the lower bound when it is below 1, else the upper bound.
            error = QStringLiteral("节次%1超出范围(共%2节)").arg(from < 1 ? from : to).arg(periods.ids.size());
            return false;
        }
        for (int i = from; i <= to; ++i)
            chosen[i - 1] = true;
    }
    for (int i = 0; i < chosen.size(); ++i)
        if (chosen[i])
            ids << periods.ids[i];
    return true;
}

// Gives the distinct weeks from 1 to weekCount in ascending order. "第", "周", braces, parentheses
// and '|' count as gaps, so "{第1-16周}" reads as "1-16" and "1周 3周" as "1,3". "单" keeps only the
// odd weeks of an item and "双" only the even ones. One item with both marks, or a lone mark that
// disagrees with its neighbour, is an error. On any error weeks stays empty.
bool ParseWeeks(const QString& text, int weekCount, QVector<int>& weeks, QString& error)
{
    weeks.clear();
    const QString written = text.trimmed();
    // The items without their decorations; "单"/"双" stay with the item
    // they follow or precede.
    const QStringList list = ListItems(SeparateItems(NormalizeImportText(text), QStringLiteral("第周{}()|")));
    struct Item {
        int from = 0, to = 0, parity = 0;
    };
    QVector<Item> items;
    // A lone mark waits here for the next item: "单周1-15" separates into "单,1-15", and 1-15 takes
    // the odd mark.
    int pendingParity = 0;
    for (QString item : list) {
        Item it;
        if (item.contains(QChar(0x5355)))  // 单
            it.parity = 1;
        if (item.contains(QChar(0x53CC))) {  // 双
            if (it.parity != 0) {
                error = QStringLiteral("周次“%1”同时写了单周和双周").arg(written);
                return false;
            }
            it.parity = 2;
        }
        item.remove(QChar(0x5355));
        item.remove(QChar(0x53CC));
        // A mark standing alone belongs to the next item ("单周1-15"), or
        // to the one before when it comes last.
        if (item.isEmpty() && it.parity != 0) {
            if (pendingParity != 0 && pendingParity != it.parity) {
                error = QStringLiteral("周次“%1”同时写了单周和双周").arg(written);
                return false;
            }
            pendingParity = it.parity;
            continue;
        }
        if (pendingParity != 0) {
            if (it.parity != 0 && it.parity != pendingParity) {
                error = QStringLiteral("周次“%1”同时写了单周和双周").arg(written);
                return false;
            }
            it.parity = pendingParity;
            pendingParity = 0;
        }
        if (!ParseRange(item, it.from, it.to) || it.from > it.to) {
            error = QStringLiteral("无法识别的周次“%1”").arg(written);
            return false;
        }
        if (it.from < 1 || it.to > weekCount) {
            error = QStringLiteral("周次%1超出学期(共%2周)").arg(it.from < 1 ? it.from : it.to).arg(weekCount);
            return false;
        }
        items << it;
    }
    // A lone mark after every item goes to the last item.
    if (pendingParity != 0 && !items.isEmpty()) {
        if (items.last().parity != 0 && items.last().parity != pendingParity) {
            error = QStringLiteral("周次“%1”同时写了单周和双周").arg(written);
            return false;
        }
        items.last().parity = pendingParity;
    }
    if (items.isEmpty()) {
        // "没有周次" only when the text is blank. Text made only of marks or gap characters is "无法识别".
        error = written.isEmpty() ? QStringLiteral("没有周次") : QStringLiteral("无法识别的周次“%1”").arg(written);
        return false;
    }
    // "1-8,10-16周(单)": a mark on the last item only is the list's mark.
    // Otherwise each mark is its item's own: "1-7单,8-16" is weeks 1, 3, 5,
    // 7 and 8 to 16.
    bool onlyLast = items.size() > 1 && items.last().parity != 0;
    for (int i = 0; i + 1 < items.size(); ++i)
        onlyLast = onlyLast && items[i].parity == 0;
    // Sized weekCount + 1 so that a week number indexes it directly; index 0 is never set.
    QVector<bool> chosen(weekCount + 1, false);
    for (const Item& it : items) {
        const int parity = onlyLast ? items.last().parity : it.parity;
        bool any = false;
        for (int w = it.from; w <= it.to; ++w) {
            // Parity 1 keeps odd weeks and 2 keeps even ones: week 3 passes under 1, week 4 under
            // 2.
            if (parity == 0 || (parity == 1) == (w % 2 == 1)) {
                chosen[w] = true;
                any = true;
            }
        }
        // A range without a week of its parity fails: "2单" has no odd week.
        if (!any) {
            error = QStringLiteral("周次“%1”中没有%2").arg(written, parity == 1 ? QStringLiteral("单周") : QStringLiteral("双周"));
            return false;
        }
    }
    for (int w = 1; w <= weekCount; ++w)
        if (chosen[w])
            weeks << w;
    return true;
}

// ';' and line breaks always end a meeting. After a '}', commas, '、' and blanks are held instead
// of copied. If the next other character is '{', they join the same meeting's weeks; otherwise the
// meeting ends and they are dropped. A comma anywhere else, as in "1-2,5节", stays inside the
// meeting.
QStringList SplitMeetings(const QString& text)
{
    QStringList pieces;
    QString current;
    // After the closing brace of a meeting's weeks, "," "、" and blanks
    // separate meetings too ("星期一第1-2节{1-16周},星期三第3节{1-8周}"),
    // unless more weeks in braces follow ("{1-8周},{10-16周}").
    auto endPiece = [&] {
        if (!current.trimmed().isEmpty())
            pieces << current.trimmed();
        current.clear();
    };
    bool afterWeeks = false;
    QString held;  // separators after a closing brace
    // Normalising first makes '【' and '［' braces, and the full-width semicolon and comma plain ';'
    // and ','.
    for (QChar c : NormalizeImportText(text)) {
        if (c == QLatin1Char(';') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            held.clear();
            afterWeeks = false;
            endPiece();
        } else if (afterWeeks && (c == QLatin1Char(',') || c == QChar(0x3001) || IsBlank(c))) {
            held.append(c);
        } else {
            if (!held.isEmpty()) {
                if (c == QLatin1Char('{'))
                    current += held;
                else
                    endPiece();
                held.clear();
            }
            current.append(c);
            afterWeeks = c == QLatin1Char('}');
        }
    }
    if (!current.trimmed().isEmpty())
        pieces << current.trimmed();
    return pieces;
}

// Gives one Meeting per piece, each with its own error, so one bad piece does not fail the others.
// An empty cell gives a single meeting with "没有上课时间". Weeks come from the braces when present,
// else from after the last "节" when a "周" follows it, else from defaultWeeks.
QVector<Meeting> ParseTimeText(const QString& text, const PeriodList& periods, int weekCount,
                               const QString& defaultWeeks)
{
    // Weekday, then periods, then the weeks in braces (or after the last
    // "节" without braces).
    static const QRegularExpression form(QStringLiteral("^(星期|礼拜|周)?\\s*([一二三四五六日天1-7])(.*)$"));
    QVector<Meeting> meetings;
    const QStringList pieces = SplitMeetings(text);
    if (pieces.isEmpty()) {
        Meeting m;
        m.error = QStringLiteral("没有上课时间");
        meetings << m;
        return meetings;
    }
    for (const QString& piece : pieces) {
        Meeting m;
        m.text = piece;
        // Blanks stay until the periods and weeks are read: they separate
        // numbers there.
        const QRegularExpressionMatch match = form.match(piece);
        // A digit without "星期"/"周" is a weekday only before "第": "12节
        // {1-16周}" or "1-16周星期一1-2节" do not start with a weekday.
        if (!match.hasMatch() || (match.captured(1).isEmpty() && match.captured(2).at(0).isDigit() &&
                                  !match.captured(3).trimmed().startsWith(QChar(0x7B2C)))) {
            m.error = QStringLiteral("无法识别的上课时间“%1”").arg(piece);
            meetings << m;
            continue;
        }
        // Capture 2 is one character without its prefix, which ParseWeekday reads alone.
        m.weekday = ParseWeekday(match.captured(2));
        QString rest = match.captured(3).trimmed();
        QString periodText, weekText;
        // Everything from the first '{' on is week text, and it must end with '}'.
        const int brace = rest.indexOf(QLatin1Char('{'));
        if (brace >= 0) {
            periodText = rest.left(brace);
            weekText = rest.mid(brace);
            if (!weekText.trimmed().endsWith(QLatin1Char('}'))) {
                m.error = QStringLiteral("无法识别的上课时间“%1”").arg(piece);
                meetings << m;
                continue;
            }
        } else {
            // Without braces, the text is split only when a "周" comes after the last "节".
            // "第1-2节1-16周" gives "第1-2节" and "1-16周", while "1-2节" is all periods.
            const int lastJie = rest.lastIndexOf(QChar(0x8282));  // 节
            if (lastJie >= 0 && rest.indexOf(QChar(0x5468), lastJie) > lastJie) {  // 周 after it
                periodText = rest.left(lastJie + 1);
                weekText = rest.mid(lastJie + 1);
            } else {
                periodText = rest;
            }
        }
        if (weekText.isEmpty())
            weekText = defaultWeeks;
        // Weeks are parsed only after the periods succeed, so m.error holds the first failure.
        if (periodText.trimmed().isEmpty())
            m.error = QStringLiteral("上课时间“%1”没有节次").arg(piece);
        else if (ParsePeriods(periodText, periods, m.periodIds, m.error))
            ParseWeeks(weekText, weekCount, m.weeks, m.error);
        meetings << m;
    }
    return meetings;
}

// Groups weeks given in ascending order into runs. Consecutive weeks are grouped first, else weeks
// two apart, marked 1 when the run starts odd and 2 when it starts even. A lone week is a run of
// its own with parity 0. E.g. 1,3,5,8,9,10 gives {1,5,1} and {8,10,0}.
QVector<WeekRun> WeekRuns(const QVector<int>& weeks)
{
    QVector<WeekRun> runs;
    const int n = weeks.size();
    int i = 0;
    while (i < n) {
        int j = i;
        while (j + 1 < n && weeks[j + 1] == weeks[j] + 1)
            ++j;
        if (j > i) {
            runs.append({weeks[i], weeks[j], 0});
            i = j + 1;
            continue;
        }
        while (j + 1 < n && weeks[j + 1] == weeks[j] + 2)
            ++j;
        if (j > i)
            runs.append({weeks[i], weeks[j], weeks[i] % 2 == 1 ? 1 : 2});
        else
            runs.append({weeks[i], weeks[i], 0});
        i = j + 1;
    }
    return runs;
}

// Each run becomes "start" or "start-end", with "单" or "双" added for a run two apart, and the runs
// are joined by ','.
QString FormatWeeks(const QVector<int>& weeks)
{
    QStringList parts;
    for (const WeekRun& run : WeekRuns(weeks)) {
        QString part = QString::number(run.start);
        if (run.end != run.start)
            part += QLatin1Char('-') + QString::number(run.end);
        if (run.parity == 1)
            part += QStringLiteral("单");
        else if (run.parity == 2)
            part += QStringLiteral("双");
        parts << part;
    }
    return parts.join(QLatin1Char(','));
}

// Builds one meeting like a piece of ParseTimeText, but from three columns. m.text joins the
// trimmed cells with blanks for messages. A missing or unreadable weekday stops before periods and
// weeks are read. There is no default for weeks here, so an empty week cell fails with "没有周次".
Meeting ParseMeetingColumns(const QString& weekday, const QString& periodText, const QString& weekText,
                            const PeriodList& periods, int weekCount)
{
    Meeting m;
    const QString day = weekday.trimmed();
    m.text = QStringList{day, periodText.trimmed(), weekText.trimmed()}.join(QLatin1Char(' ')).trimmed();
    m.weekday = ParseWeekday(day);
    if (m.weekday == 0)
        m.error = day.isEmpty() ? QStringLiteral("没有星期") : QStringLiteral("无法识别的星期“%1”").arg(day);
    else if (ParsePeriods(periodText, periods, m.periodIds, m.error))
        ParseWeeks(weekText, weekCount, m.weeks, m.error);
    return m;
}
