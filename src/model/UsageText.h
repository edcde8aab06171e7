#pragma once
// The text forms of the timetable and the lending history: user texts, week
// lists ("1-9,12"), usage strings ("张三(1-9,12)李四(13)"), the week parity
// flag, week range descriptions and room lists.  Plain text processing
// without database access.
//
// Widths are GBK widths (1 for an ASCII character, 2 for any other), and no
// cut splits a character.  Texts that break the grammar are handled the
// same way as well-formed ones and never fail.

#include <QList>
#include <QString>
#include <QStringList>

// Which screen checks a user text; the two screens word their refusal
// differently.
enum class UserTextMessage {
    ConditionBar,  // the condition bar of the main window
    LendByWeek,    // the lend-by-week page
};

// The refusal message for a user text, or the empty text when the text is
// accepted.  Refuses the characters ' | , ( ) and, when `checkReserved`, a
// text that is exactly one of the reserved words "禁用" and "退还".
QString CheckUserText(const QString& text, bool checkReserved, UserTextMessage variant);

// The expanded form of a week list: every week as a number, comma
// separated, ranges written out in ascending order, items in the order
// written, duplicates kept ("1-3,5" gives "1,2,3,5").
QString ExpandWeekList(const QString& weekList);

// One entry of a usage string: a user text and its week list (unexpanded).
struct UsagePair {
    QString user;
    QString weeks;
};
// Cuts a usage string into its entries, in order.  Nothing is trimmed or
// checked.
QList<UsagePair> SplitUsageString(const QString& usage);

// The printed lines of `text` at `width` (at least 2): no line ends inside
// a character, and a week number inside brackets is not split over two
// lines.
QStringList WrapLines(const QString& text, int width);
// The number of lines WrapLines gives (0 for the empty text).
int CountWrappedLines(const QString& text, int width);

// The week parity flag: 0 every week (box not checked), 1 odd weeks (the
// caption reads "单周"), 2 even weeks (any other caption).
int WeekParity(bool checked, const QString& caption);
// "单周" for an odd start week, "双周" for an even one.
QString ParityCaption(int startWeek);
// "第3周星期2" when the weeks are equal, else "第3周至第9周星期2".
QString DescribeWeeks(int startWeek, int endWeek, int weekday);

// Adds a room to a room list ("教1101,102,|实验楼A201,"): when `groupKey`
// occurs in `list`, "`shortName`," is inserted right after its first
// occurrence; otherwise a new group "`fullName`," is appended (after a "|"
// unless the list is empty).
void MergeRoomList(QString& list, const QString& groupKey, const QString& shortName, const QString& fullName);
