/*
 * Loads the calendar's settings from the database: the periods and one semester's week count and
 * start day into a CSemesterState, and the distinct seat counts and use types as lists. Each
 * function runs one ExecuteSql and reads its rows through FetchedRow, with the getters taking
 * 1-based column numbers.
 */
#include "CalendarStore.h"

#include "Calendar.h"
#include "VekSqlOdbc.h"

namespace CalendarStore {

namespace {

bool FetchedRow(CVekSqlOdbc& db)
{
    const short rc = db.Fetch();
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

}  // namespace

// Fills the state's period arrays in display order, at most kMaxJieci of them, and fills
// `columnWidths` index-aligned with those arrays when it is given. Returns false when the table
// holds more periods than fit. Example: kMaxJieci + 2 rows load the first kMaxJieci and return
// false.
bool LoadPeriods(CVekSqlOdbc& db, CSemesterState& state, QVector<int>* columnWidths)
{
    db.ExecuteSql(QStringLiteral("select jieci,jieciid,colwid from room_jieci order by showorder "));
    if (columnWidths)
        columnWidths->clear();
    int rows = 0;
    int loaded = 0;
    while (FetchedRow(db)) {
        ++rows;
        if (loaded >= kMaxJieci)
            continue;  // keep fetching only to learn that there were more
        QString name;
        qint32 id = 0;
        qint32 width = 0;
        db.GetString(1, name);
        db.GetLong(2, id);
        db.GetLong(3, width);
        state.m_sJieciName[loaded] = name;
        state.m_nJieciId[loaded] = id;
        if (columnWidths)
            columnWidths->append(width);
        ++loaded;
    }
    // Only the first m_nJieciCount slots are current; slots past it keep whatever an earlier load
    // left there.
    state.m_nJieciCount = loaded;
    return rows <= kMaxJieci;
}

// Reads the semester in state.m_nXueqi, so that field must be set first. With several rows the
// last one wins; with none, week count and start day stay as they were.
void LoadSemester(CVekSqlOdbc& db, CSemesterState& state)
{
    db.ExecuteSql(QStringLiteral("select xueqi_weekcount,xueqi_startday from configer where xueqi=?"),
                  {state.m_nXueqi});
    while (FetchedRow(db)) {
        qint32 weekCount = 0;
        VekSystemTime day;
        db.GetLong(1, weekCount);
        db.GetDate(2, day);
        state.m_nWeekCount = weekCount;
        const QDate date(day.wYear, day.wMonth, day.wDay);
        // A missing date (NULL reads as a zero date) keeps the day loaded
        // before rather than making every computed day invalid.
        if (date.isValid())
            state.m_tStartDay = QDateTime(date, QTime(9, 10, 10), Qt::LocalTime);
    }
}

QVector<int> SeatCounts(CVekSqlOdbc& db, int xueqi)
{
    // Each seat count appears once, in ascending order.
    db.ExecuteSql(QStringLiteral("select distinct zws from view_tessarium where room_xueqi=? order by zws "), {xueqi});
    QVector<int> counts;
    while (FetchedRow(db)) {
        qint32 seats = 0;
        db.GetLong(1, seats);
        counts.append(seats);
    }
    return counts;
}

QVector<UseType> UseTypes(CVekSqlOdbc& db)
{
    // Takes every code below 1000, ordered by code, which is a wider range than RoomUseOptions (0
    // to 999).
    db.ExecuteSql(QStringLiteral("select bzsm,bzdm from room_bz where bzdm<1000 order by bzdm"));
    QVector<UseType> types;
    while (FetchedRow(db)) {
        UseType type;
        qint32 code = 0;
        db.GetString(1, type.name);
        db.GetLong(2, code);
        type.code = code;
        types.append(type);
    }
    return types;
}

}  // namespace CalendarStore
