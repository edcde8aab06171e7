// CVEKGrid: loading rows from a result set, the save question, and saving
// the statement list.
#include "VEKGrid.h"

#include <QDate>
#include <QMessageBox>

#include <cstdio>

#include <QSettings>

#include "GbkText.h"
#include "Modal.h"
#include "ProgramSettings.h"
#include "Statement.h"
#include "VekSqlOdbc.h"
#include "WholeText.h"

namespace {

const char* const kSaveQuestion = "你已经修改过数据，是否需要保存？";
const char* const kConversionFailed = "你有一列的数据没有能够正常转换,请检查数据类型或者跟程序编写者联系";
// Where the room office gets help with a result it cannot read: the support
// telephone number of the settings value "SupportTelephone", when the
// installation has one.
QString SupportTelephoneLine()
{
    const QString number = ProgramSettings()
                               .value(QStringLiteral("SupportTelephone"))
                               .toString()
                               .trimmed();
    return number.isEmpty() ? QString() : QStringLiteral("\n技术支持电话：") + number;
}

// The ODBC SQL types the loader reads.
enum SqlType {
    kChar = 1,
    kNumeric = 2,
    kDecimal = 3,
    kInteger = 4,
    kSmallInt = 5,
    kFloat = 6,
    kReal = 7,
    kDouble = 8,
    kDate = 9,
    kVarchar = 12,
    kTypeDate = 91,
    kLongVarchar = -1,
};

// LongText: the driver's long varchar (PostgreSQL's text), a column
// without a length limit such as the lending history's texts; read whole.
enum class Kind { Text, LongText, Number, Integer, Date, Unsupported };

Kind KindOf(int sqlType)
{
    switch (sqlType) {
    case kChar:
    case kVarchar:
        return Kind::Text;
    case kLongVarchar:
        return Kind::LongText;
    case kNumeric:
    case kDecimal:
    case kFloat:
    case kReal:
    case kDouble:
        return Kind::Number;
    case kInteger:
    case kSmallInt:
        return Kind::Integer;
    case kDate:
    case kTypeDate:
        return Kind::Date;
    default:
        return Kind::Unsupported;
    }
}

QString TrimTrailing(QString text)
{
    int n = text.size();
    while (n > 0) {
        const ushort c = text.at(n - 1).unicode();
        if (c != ' ' && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r')
            break;
        --n;
    }
    text.truncate(n);
    return text;
}

// Reads one column of the current row as the grid shows it.  The value
// travels as the driver's text form, so a NULL (empty text) can be told from
// 0 and is shown empty in every kind.  False when the read fails.
bool ReadCell(CVekSqlOdbc& db, int column, Kind kind, QString& text)
{
    if (kind == Kind::LongText) {
        // Texts without a length limit (the lending history's) are shown whole.
        if (!GetWholeString(db, column, text))
            return false;
        text = TrimTrailing(text);
        return true;
    }
    char buffer[1024];
    if (!db.GetText(column, buffer, sizeof buffer))
        return false;
    const QString value = QString::fromUtf8(buffer);
    if (kind == Kind::Text) {
        // Cells hold at most 254 bytes of GBK width.
        text = TrimTrailing(GbkText::LeftByWidth(value, 254));
        return true;
    }
    text.clear();
    if (value.isEmpty())
        return true;
    bool ok = false;
    switch (kind) {
    case Kind::Number: {
        // Numbers are shown at single precision.
        const float number = value.toFloat(&ok);
        text = TrimTrailing(QString::asprintf("%.2f", static_cast<double>(number)));
        break;
    }
    case Kind::Integer: {
        const qint32 number = value.toInt(&ok);
        text = QString::asprintf("%d", number);
        break;
    }
    case Kind::Date: {
        const QDate date = QDate::fromString(value.left(10), Qt::ISODate);
        ok = date.isValid();
        text = QString::asprintf("%04d年%02d月%02d日", date.year(), date.month(), date.day());
        break;
    }
    default:
        break;
    }
    return ok;
}

}  // namespace

// Reads every row of the current result.  Each cell's reader follows the SQL
// type of its result column; grid cells beyond the result's columns take the
// type of the last result column and, since there is nothing to read, repeat
// the last text read of that type (empty when there was none).
int CVEKGrid::FillFromResultSet(CVekSqlOdbc& db, int columns)
{
    const int n = columns < 0 ? m_nStride : std::min(columns, m_nStride);
    const int available = db.ColumnCount();
    QVector<Kind> kinds(n, Kind::Text);
    int lastType = kVarchar;
    for (int c = 1; c <= n; ++c) {
        if (c <= available) {
            CVekSqlOdbc::ColumnInfo info;
            if (db.DescribeColumn(c, info))
                lastType = info.sqlType;
        }
        kinds[c - 1] = KindOf(lastType);
    }

    // The last text read of each kind, repeated when a read fails.
    QString lastByKind[static_cast<int>(Kind::Unsupported)];
    int lastRow = -1;
    for (;;) {
        const short rc = db.Fetch();
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            break;
        int row = -1;
        for (int c = 1; c <= n; ++c) {
            const Kind kind = kinds[c - 1];
            if (kind == Kind::Unsupported) {
                Modal::MessageBox(this, QString::fromUtf8(kConversionFailed) + SupportTelephoneLine());
                Redraw();
                return 0;
            }
            QString& last = lastByKind[static_cast<int>(kind)];
            QString read;
            if (c <= available && ReadCell(db, c, kind, read))
                last = read;
            const QString& text = last;
            if (c == 1)
                row = AddRow(text, kUnchanged);
            else
                SetItemTextAt(c - 1, row, text);
        }
        if (n == 0)
            row = AddRow(QString(), kUnchanged);
        lastRow = row;
    }
    return lastRow;
}

void CVEKGrid::AddSql(const QString& sql, const QVariantList& params)
{
    m_statements.append({sql, params});
}

bool CVEKGrid::BuildSaveSql()
{
    m_statements.clear();
    return true;
}

bool CVEKGrid::Save(CVekSqlOdbc& db, bool skipBuild)
{
    FocusGrid();
    if (!m_bValidated)
        return false;
    if (!skipBuild && !BuildSaveSql())
        return false;
    // All or nothing: a failing statement raises CDBException here and its
    // unit of work undoes the statements before it.
    Store::RunAll(db, m_statements);
    // What ran is saved: it must not run a second time.
    m_statements.clear();
    m_bModified = false;
    OnAfterSave();
    Redraw();
    return true;
}

bool CVEKGrid::AskSave(CVekSqlOdbc& db)
{
    // A cell still being edited is a change too: commit it first, so that
    // the question covers it and the rows are not replaced under it (a
    // toolbar button or a menu command leaves the focus in the editor).  A
    // refused text keeps the rows, as Save does.
    if (IsEditorOpen()) {
        FocusGrid();
        if (!m_bValidated)
            return false;
    }
    if (!m_bModified)
        return true;
    const int answer = Modal::MessageBox(this, QString::fromUtf8(kSaveQuestion), Modal::Buttons::YesNoCancel,
                                         Modal::Icon::Question, QMessageBox::Cancel);
    if (answer == QMessageBox::Yes)
        return Save(db, false);
    if (answer == QMessageBox::No) {
        m_bModified = false;
        return true;
    }
    return false;
}

// The trailing new row is the last row added, wherever sorting moved it.
int CVEKGrid::SavedRowCount() const
{
    const int n = m_states.size();
    return m_bTrailingNewRow && n > 0 ? n - 1 : n;
}

void CVEKGrid::OnAfterSave()
{
    const int n = SavedRowCount();
    for (int r = 0; r < n; ++r)
        if (m_states[r] % 100 != kDeleted)
            m_states[r] = kUnchanged;
    // Remove the rows marked for deletion from the last to the first, so
    // the numbers of the rows still to remove stay valid.
    for (int r = n - 1; r >= 0; --r)
        if (m_states[r] % 100 == kDeleted)
            DeleteRow(r);
}

bool CVEKGrid::IsModified() const
{
    const int n = SavedRowCount();
    for (int r = 0; r < n; ++r) {
        const int state = m_states[r] % 100;
        if (state == kDeleted || state == kModified || state == kNew)
            return true;
    }
    return false;
}

bool CVEKGrid::Requery(CVekSqlOdbc& db)
{
    if (!AskSave(db))
        return false;
    ClearRows();
    Store::Query(db, {m_sQuery, m_queryParams});
    FillFromResultSet(db, -1);
    m_nFirstRow = 0;
    Redraw();
    return true;
}

bool CVEKGrid::Reload(CVekSqlOdbc& db)
{
    if (!AskSave(db))
        return false;
    ClearRows();
    FillFromResultSet(db, -1);
    Redraw();
    return true;
}
