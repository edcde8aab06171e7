/*
 * Keeps the arrangement summary grid: five fixed columns (room, seats, exam, note, restriction),
 * then one column per weekday and period, ordered day by day. A fetched result set fills the rows.
 * An edited period cell is checked by ValidateEdit, and OnItemChanged records it once per room,
 * period and weekday. BuildSaveSql turns those records into clear, write and history statements,
 * and OnAfterSave forgets them once saved. CountPages plans printed pages with the same line
 * breaking as the printout, and OnAfterDraw marks where each day ends.
 */
#include "TessariumAPHZ.h"

#include <QPainter>
#include <QPen>
#include <QRegularExpression>

#include "GbkText.h"
#include "HistoryStore.h"
#include "Modal.h"
#include "SummaryPrint.h"
#include "SummaryStore.h"
#include "UsageText.h"
#include "VekSqlOdbc.h"

namespace {

// Only trailing whitespace goes, so a blank period name leaves the bare weekday as the column
// title.
QString TrimTrailingBlanks(QString text)
{
    int n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    text.truncate(n);
    return text;
}

QString TrimLeadingBlanks(const QString& text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return text.mid(i);
}

}  // namespace

CTessariumAPHZ::CTessariumAPHZ(QWidget* parent) : CVEKGrid(parent) {}

QString CTessariumAPHZ::WeekdayName(int d)
{
    static const char* const names[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};
    return d >= 0 && d < 7 ? QString::fromUtf8(names[d]) : QString();
}

void CTessariumAPHZ::CreateFixedColumns()
{
    DeleteAllColumns();
    AddColumn(80, QStringLiteral("教室"), false);
    AddColumn(35, QStringLiteral("座位"), false);
    AddColumn(35, QStringLiteral("考试"), false);
    AddColumn(50, QStringLiteral("备注"), false);
    AddColumn(50, QStringLiteral("受限"), false);
    SetExtraCells(1);
}

void CTessariumAPHZ::BuildPeriodColumns(const QStringList& periodNames, bool editable)
{
    // The rows belong to the columns being replaced, and a new summary
    // loads its own.  Emptied first, so each column added or removed moves
    // no cells: with thousands of rooms shown, moving every cell once per
    // column took longer than the summary itself.
    ClearRows();
    // Deleting from the last column backwards keeps the indexes of the columns not yet deleted
    // valid.
    for (int c = GetColumnCount() - 1; c >= kFirstPeriod; --c)
        DeleteColumn(c);
    for (int d = 0; d < 7; ++d)
        for (const QString& name : periodNames)
            AddColumn(120, TrimTrailingBlanks(WeekdayName(d) + name), true);
    SetEditMode(editable ? 1 : 0);
}

// Expects an executed query whose results come in groups of 7 * n rows per room. Values 1 to 6 are
// read only from the first row of a group; value 7 of every row is one cell. With n = 4, i runs 0
// to 27 and then wraps to 0, which starts the next grid row.
void CTessariumAPHZ::LoadSummaryRows(CVekSqlOdbc& db, int n)
{
    ClearRows();
    // max(n, 1) keeps the modulo below from dividing by zero.
    const int group = 7 * std::max(n, 1);
    const int cells = GetColumnCount() - kFirstPeriod;
    int i = 0;
    int row = -1;
    QString text;
    for (short rc = db.Fetch(); rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; rc = db.Fetch()) {
        if (i == 0) {
            db.GetString(1, text);
            row = AddRow(text, kUnchanged);
            for (int c = 1; c <= 4; ++c) {
                db.GetString(c + 1, text);
                SetItemTextAt(c, row, text);
            }
            db.GetString(6, text);
            SetExtraTextAt(0, row, text);
        }
        // Results beyond the shown columns are skipped but still counted, so the next room's group
        // still starts at i = 0.
        if (i < cells) {
            db.GetString(7, text);
            SetItemTextAt(kFirstPeriod + i, row, text);
        }
        i = (i + 1) % group;
    }
    SortByColumn(kRoom, 1, true);
    // A fresh load counts as unmodified, and listeners are told so.
    SetModifiedFlag(false);
    Redraw();
    emit modifiedChanged();
}

int CTessariumAPHZ::PeriodsPerDay() const
{
    // Integer division; max(0, ...) covers a grid with fewer columns than the fixed ones.
    return std::max(0, (GetColumnCount() - kFirstPeriod) / 7);
}

// `width` is bytes per printed line. Returns the page count, 0 when no rows are shown, and fills
// m_pageStarts with each page's first row. Example: three rows of 30 lines give totals of 30, 60
// and then 90, which is over 78, so page 2 starts at row 2 with a total of 30.
int CTessariumAPHZ::CountPages(int width)
{
    m_pageStarts.clear();
    const int rows = GetViewRowCount();
    if (rows == 0)
        return 0;
    m_pageStarts.append(0);
    const int columns = GetColumnCount();
    int total = 0;
    for (int r = 0; r < rows; ++r) {
        // The row is as tall as its tallest cell; the printout breaks cells
        // the same way (SummaryCellLines), so the plan and the page agree.
        int lines = 3;
        for (int c = kLimit; c < columns; ++c)
            lines = std::max(lines, int(SummaryCellLines(GetItemText(c, r), width).size()));
        total += lines;
        if (total > kSummaryPageLines) {
            m_pageStarts.append(r);
            total = lines;
        }
    }
    return m_pageStarts.size();
}

void CTessariumAPHZ::ResetChanges()
{
    m_changes.clear();
    m_sShowJieciName.clear();
    m_sShowJieciId.clear();
}

// Returns an empty string for valid or blank text, otherwise the message to show. Example: with
// weekCount 18, "数学系(1-9,12)" passes, "数学系(9-1)" fails because last < first, and "数学系(19)" fails
// because week 19 is past the semester. A weekCount of 0 or less drops the upper bound and the
// range sentence.
QString CTessariumAPHZ::CheckUsageString(const QString& text, int weekCount)
{
    const QString usage = TrimLeadingBlanks(text);
    const QString message =
        QStringLiteral("教室安排的格式不对：每一项必须是“使用者(周次)”，例如“数学系(1-9,12)”，"
                       "周次用逗号分开，可以写成“起始周-结束周”");
    const QString range = weekCount > 0 ? QStringLiteral("，并且都在第1周到第%1周之间。").arg(weekCount)
                                        : QStringLiteral("。");
    if (usage.isEmpty())
        return QString();
    // \G anchors each match at pos, so entries must follow one another with nothing between or
    // after them.
    static const QRegularExpression entry(QStringLiteral("\\G([^()]*)\\(([^()]*)\\)"));
    static const QRegularExpression item(QStringLiteral("^\\s*(\\d+)\\s*(?:-\\s*(\\d+)\\s*)?$"));
    int pos = 0;
    while (pos < usage.size()) {
        const QRegularExpressionMatch m = entry.match(usage, pos);
        if (!m.hasMatch())
            return message + range;
        const QString user = m.captured(1);
        if (user.trimmed().isEmpty())
            return message + range;
        // The user text of an entry obeys the same rule as every user text
        // typed elsewhere: the characters that separate the parts of
        // usage strings, room lists and notices are refused.
        const QString refused = CheckUserText(user, false, UserTextMessage::ConditionBar);
        if (!refused.isEmpty())
            return refused;
        const QStringList items = m.captured(2).split(QLatin1Char(','));
        for (const QString& it : items) {
            const QRegularExpressionMatch w = item.match(it);
            if (!w.hasMatch())
                return message + range;
            const int first = w.captured(1).toInt();
            const int last = w.captured(2).isEmpty() ? first : w.captured(2).toInt();
            if (first < 1 || last < first || (weekCount > 0 && last > weekCount))
                return message + range;
        }
        pos = m.capturedEnd();
    }
    return QString();
}

// m_sEditOldText becomes the old text of the change record that OnItemChanged creates, so it must
// be read before the cell takes the new text.
bool CTessariumAPHZ::ValidateEdit(const QString& text)
{
    m_sEditOldText = GetItemTextAt(GetEditColumn(), GetEditStorageRow());
    // Leaving a cell unchanged is always fine, whatever the database wrote.
    if (text == m_sEditOldText)
        return true;
    const QString message = CheckUsageString(text, m_nWeekCount);
    if (message.isEmpty())
        return true;
    Modal::MessageBox(this, message, Modal::Buttons::Ok, Modal::Icon::Warning);
    return false;
}

void CTessariumAPHZ::OnItemChanged()
{
    const int row = GetEditStorageRow();
    const int column = GetEditColumn();
    const int n = m_sShowJieciId.size();
    if (n == 0 || column < kFirstPeriod || row < 0) {
        Redraw();
        return;
    }
    // Example with n = 4: column kFirstPeriod + 9 gives d = 2 (星期三) and j = 1. The weekday is
    // stored as "3".
    const int d = (column - kFirstPeriod) / n;
    const int j = (column - kFirstPeriod) % n;
    const QString roomId = GetExtraTextAt(0, row);
    const QString weekday = QString::number(d + 1);
    const QString text = GetItemTextAt(column, row);
    // A cell edited again only updates newText, keeping the first old text, so BuildSaveSql
    // compares against the text as loaded.
    for (ChangeRecord& record : m_changes) {
        if (record.roomId == roomId && record.periodId == m_sShowJieciId.value(j) && record.weekday == weekday) {
            record.newText = text;
            Redraw();
            emit modifiedChanged();
            return;
        }
    }
    m_changes.append({roomId, m_sShowJieciId.value(j), WeekdayName(d) + m_sShowJieciName.value(j), m_sEditOldText,
                      text, GetItemTextAt(kRoom, row), weekday});
    Redraw();
    emit modifiedChanged();
}

// Records whose text ended up as loaded are skipped. Each changed cell is cleared from
// m_nFirstWeek on and then rewritten pair by pair. An emptied cell writes nothing back and logs a
// full return instead of a correction.
bool CTessariumAPHZ::BuildSaveSql()
{
    ClearSql();
    for (const ChangeRecord& r : m_changes) {
        if (r.oldText == r.newText)
            continue;
        const int roomId = r.roomId.toInt();
        const int periodId = r.periodId.toInt();
        const int weekday = r.weekday.toInt();
        AddStatement(SummaryStore::ClearCell(roomId, periodId, weekday, m_nFirstWeek));
        const QString text = TrimLeadingBlanks(r.newText);
        const QString was = QStringLiteral("原来") + r.description + QStringLiteral("“") + r.oldText;
        if (text.isEmpty()) {
            AddStatement(HistoryStore::SummaryReturn(r.roomName, was + QStringLiteral("”改为“全部退还”")));
            continue;
        }
        AddStatement(HistoryStore::SummaryCorrection(r.roomName,
                                                     was + QStringLiteral("”改为“") + text + QStringLiteral("”")));
        for (const UsagePair& pair : SplitUsageString(text))
            AddStatement(SummaryStore::WriteUsage(roomId, periodId, weekday, pair.user, ExpandWeekList(pair.weeks)));
    }
    return true;
}

void CTessariumAPHZ::OnAfterSave()
{
    CVEKGrid::OnAfterSave();
    // What was saved is now the cells' saved text: a later save must not
    // send these corrections (and their history entries) again.
    m_changes.clear();
}

bool CTessariumAPHZ::SaveChanges(CVekSqlOdbc& db)
{
    // modifiedChanged is emitted only after a successful save, so listeners refresh only then; the
    // same holds for AskSaveChanges.
    if (!Save(db, false))
        return false;
    emit modifiedChanged();
    return true;
}

bool CTessariumAPHZ::AskSaveChanges(CVekSqlOdbc& db)
{
    if (!AskSave(db))
        return false;
    emit modifiedChanged();
    return true;
}

void CTessariumAPHZ::AddStatement(const StoreStatement& statement)
{
    AddSql(statement.sql, statement.params);
}

void CTessariumAPHZ::OnAfterDraw(QPainter& painter)
{
    const int n = PeriodsPerDay();
    if (n <= 0)
        return;
    const int rh = GetRowHeight();
    // The data rectangle starts below the header row.
    const int bottom = GetDataRect().height() + rh;
    painter.save();
    painter.setPen(QPen(QColor(0, 255, 0), 3));
    for (int i = 0; i < GetColumnCount(); ++i) {
        // Fixed columns are 0 to 4, so i = 4, 4 + n, 4 + 2n, ... are the last fixed column and the
        // last period of each day. With n = 4, thick green lines fall after columns 4, 8, 12 and
        // so on. Hidden columns get no line.
        if (!IsColumnDrawn(i) || (i - 4) % n != 0)
            continue;
        const int x = GetColumnLeft(i) + GetColumnWidth(i);
        painter.drawLine(x, rh, x, bottom);
    }
    painter.restore();
}
