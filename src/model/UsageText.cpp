#include "UsageText.h"

#include <QStringView>

#include "GbkText.h"

namespace {

// Weeks beyond this number are not expanded: no semester comes near it,
// and it keeps a range such as "1-2000000000" from producing gigabytes.
constexpr int kMaxExpandedWeek = 999;

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool IsBlank(QChar c)
{
    const ushort u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r';
}

// The decimal number at the start of `text` after leading blanks; reading
// stops at the first non-digit, no digits read as 0.  Large numbers stop
// growing instead of overflowing.
int LeadingNumber(QStringView text)
{
    int i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    qint64 value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        if (value > kMaxExpandedWeek)
            value = kMaxExpandedWeek + 1;
    }
    return int(value);
}

// Number of QChars that make up the character at `i` (2 for a surrogate pair).
int CharSize(const QString& text, int i)
{
    return (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
}

}  // namespace

QString CheckUserText(const QString& text, bool checkReserved, UserTextMessage variant)
{
    static const QString kRefused = QStringLiteral("'|,()");
    for (QChar c : text) {
        if (kRefused.contains(c)) {
            return variant == UserTextMessage::ConditionBar
                       ? QString::fromUtf8("使用者中不能输入如下字符: ',|()即眼号,分割号,逗号或者括号 ")
                       : QString::fromUtf8("使用者中不能输入如下字符: '|,()即眼号,分割号,逗号或者括号 ");
        }
    }
    if (checkReserved && (text == QString::fromUtf8("禁用") || text == QString::fromUtf8("退还")))
        return QString::fromUtf8("“退还”和“禁用”字符串是系统保留字符串，你不能在此使用！");
    return QString();
}

QString ExpandWeekList(const QString& weekList)
{
    QStringList weeks;
    const QStringList tokens = weekList.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& token : tokens) {
        const int dash = token.indexOf(QLatin1Char('-'));
        if (dash <= 0) {
            // A single week, or an item starting with "-": kept as written.
            weeks.append(token);
            continue;
        }
        const int start = LeadingNumber(QStringView(token).left(dash));
        const int end = std::min(LeadingNumber(QStringView(token).mid(dash + 1)), kMaxExpandedWeek);
        for (int week = start; week <= end; ++week)
            weeks.append(QString::number(week));
    }
    return weeks.join(QLatin1Char(','));
}

QList<UsagePair> SplitUsageString(const QString& usage)
{
    QList<UsagePair> pairs;
    const int n = usage.size();
    int i = 0;
    for (;;) {
        // The user text: up to the next "(" (consumed) or the end.
        while (i < n && usage[i] == QLatin1Char('('))
            ++i;
        if (i >= n)
            break;
        UsagePair pair;
        int stop = usage.indexOf(QLatin1Char('('), i);
        if (stop < 0)
            stop = n;
        pair.user = usage.mid(i, stop - i);
        i = stop < n ? stop + 1 : n;
        // The week list: up to the next ")" (consumed) or the end.
        while (i < n && usage[i] == QLatin1Char(')'))
            ++i;
        if (i >= n) {
            pairs.append(pair);
            break;
        }
        stop = usage.indexOf(QLatin1Char(')'), i);
        if (stop < 0)
            stop = n;
        pair.weeks = usage.mid(i, stop - i);
        i = stop < n ? stop + 1 : n;
        pairs.append(pair);
    }
    return pairs;
}

QStringList WrapLines(const QString& text, int width)
{
    // A line must be able to hold one two-width character.
    width = std::max(width, 2);
    QStringList lines;
    bool inBrackets = false;  // carried from one line to the next
    int pos = 0;
    const int n = text.size();
    int restWidth = GbkText::Width(text);  // width from `pos` to the end
    while (pos < n) {
        if (restWidth <= width) {
            lines.append(text.mid(pos));
            break;
        }
        // Walk the next `width` of the text.  `end` is where the walk
        // stopped, `lastStart` where its last character began.
        int used = 0;
        int end = pos;
        int lastStart = pos;
        while (used < width) {
            const QChar c = text[end];
            if (c == QLatin1Char('('))
                inBrackets = true;
            else if (c == QLatin1Char(')'))
                inBrackets = false;
            used += GbkText::CharWidth(c);
            lastStart = end;
            end += CharSize(text, end);
        }
        int take = end;
        if (used > width) {
            // The last character would stick out of the line: it moves on.
            take = lastStart;
        } else if (inBrackets && IsDigit(text[end - 1]) && end < n && IsDigit(text[end])) {
            // Do not split a week number: its last digit moves on, and the
            // number then follows on the next line.
            take = end - 1;
        }
        const QString line = text.mid(pos, take - pos);
        lines.append(line);
        restWidth -= GbkText::Width(line);
        pos = take;
    }
    return lines;
}

int CountWrappedLines(const QString& text, int width)
{
    return WrapLines(text, width).size();
}

int WeekParity(bool checked, const QString& caption)
{
    if (!checked)
        return 0;
    return caption == QString::fromUtf8("单周") ? 1 : 2;
}

QString ParityCaption(int startWeek)
{
    return QString::fromUtf8(startWeek % 2 != 0 ? "单周" : "双周");
}

QString DescribeWeeks(int startWeek, int endWeek, int weekday)
{
    if (startWeek == endWeek)
        return QString::asprintf("第%d周星期%d", startWeek, weekday);
    return QString::asprintf("第%d周至第%d周星期%d", startWeek, endWeek, weekday);
}

void MergeRoomList(QString& list, const QString& groupKey, const QString& shortName, const QString& fullName)
{
    if (list.isEmpty()) {
        list = fullName + QLatin1Char(',');
        return;
    }
    const int p = list.indexOf(groupKey);
    if (p < 0)
        list += QLatin1Char('|') + fullName + QLatin1Char(',');
    else
        list.insert(p + groupKey.size(), shortName + QLatin1Char(','));
}
