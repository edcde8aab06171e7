#include "TimetableStore.h"

#include "HistoryStore.h"
#include "UnitOfWork.h"
#include "VekSqlOdbc.h"

namespace TimetableStore {

namespace {

bool Fetched(short rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// The nine values that the fill page's checks send: the fill's target with
// the use type 0, which the checks do not use.
QVariantList CheckParams(int xueqi, const FillStore::Target& t)
{
    return {t.roomId, t.user, t.day, t.start, t.end, t.periods, t.parity, 0, xueqi};
}

// The history's columns; the entry date reads "yyyy.mm.dd".
const QString kHistorySelect = QStringLiteral(
    "select room,use_date,jieci,lender,to_char(lend_date,'YYYY.MM.DD')::char(12) as lend_day,douser,LHid "
    "from tessarium_lend_history ");
const QString kHistoryOrder = QStringLiteral(" order by LHid desc");

// The history's dates as the conditions compare them: "yyyy.mm.dd" texts.
const QString kDayText = QStringLiteral("to_char(lend_date,'YYYY.MM.DD')");

QString DayText(const QDate& day) { return day.toString(QStringLiteral("yyyy.MM.dd")); }

// Reads the rows of name and id of the current result.
QVector<Choice> FetchChoices(CVekSqlOdbc& db)
{
    QVector<Choice> choices;
    for (short rc = db.Fetch(); Fetched(rc); rc = db.Fetch()) {
        Choice choice;
        qint32 id = 0;
        db.GetString(1, choice.name);
        db.GetLong(2, id);
        choice.id = id;
        choices.append(choice);
    }
    return choices;
}

}  // namespace

int MissingCells(CVekSqlOdbc& db, int xueqi)
{
    db.ExecuteSql(QStringLiteral("{call room_ap_check ( ?)}"), {xueqi});
    // The last row's count, as the check has always been read.
    qint32 missing = 0;
    for (short rc = db.Fetch(); Fetched(rc); rc = db.Fetch())
        db.GetLong(1, missing);
    return missing;
}

StoreStatement MakeUp(int xueqi) { return {QStringLiteral("{call room_ap_makeup ( ?) }"), {xueqi}}; }

void SearchDay(CVekSqlOdbc& db, int periodCount, int day, int week, int xueqi, int useType, const QString& periods,
               const QString& minSeats, const QString& maxSeats)
{
    // Head counts are the user's texts; the function reads their leading
    // number and sets no bound for anything else.
    db.ExecuteSql(QStringLiteral("{call room_ap_search (?,?,?,?,?,?,?,?)}"),
                  {periodCount, day, week, xueqi, useType, periods, minSeats, maxSeats});
}

StoreStatement Lend(const QString& user, const QString& roomId, const QString& dayKey, const QString& periods)
{
    return {QStringLiteral("{call room_ap_update (?,?,?,?)}"), {user, roomId, dayKey, periods}};
}

QVector<Choice> FillRooms(CVekSqlOdbc& db, int xueqi)
{
    db.ExecuteSql(QStringLiteral("select distinct roomname , case when limit_xz=1000 then id else (-1)*id end as id "
                                 " from view_tessarium where room_xueqi=? and limit_xz<>2000 order by roomname"),
                  {xueqi});
    return FetchChoices(db);
}

FillStore::Target FillTarget(int roomId, const QString& user, int day, int start, int end, const QString& periods,
                             int parity)
{
    FillStore::Target t;
    t.roomId = roomId;
    t.user = user;
    t.day = day;
    t.start = start;
    t.end = end;
    t.periods = periods;
    t.parity = parity;
    t.overwrite = user.isEmpty() ? FillStore::Overwrite::Everything : FillStore::Overwrite::FreeOnly;
    return t;
}

int ClosedSlots(CVekSqlOdbc& db, int xueqi, const FillStore::Target& target)
{
    db.ExecuteSql(QStringLiteral("{call room_ap_prefill_limit (?,?,?,?,?,?,?,?,?)}"), CheckParams(xueqi, target));
    return Store::FetchInt(db);
}

QVector<QStringList> Conflicts(CVekSqlOdbc& db, int xueqi, const FillStore::Target& target)
{
    db.ExecuteSql(QStringLiteral("{call room_ap_prefill (?,?,?,?,?,?,?,?,?)}"), CheckParams(xueqi, target));
    return Store::FetchRows(db, 3);
}

int Fill(CVekSqlOdbc& db, int xueqi, const QVector<FillStore::Target>& targets,
         const QVector<StoreStatement>& history)
{
    CUnitOfWork unit(db);
    int taken = 0;
    for (int n : FillStore::FillMany(db, xueqi, targets))
        taken += n;
    // A fill that found cells taken wrote nothing; the unit undoes the
    // others, so that the user decides again on what is there now.
    if (taken > 0)
        return taken;
    for (const StoreStatement& entry : history)
        HistoryStore::Run(db, entry);
    unit.Commit();
    return 0;
}

QVector<Choice> UseTypes(CVekSqlOdbc& db)
{
    db.ExecuteSql(QStringLiteral("select bzsm,bzdm from room_bz where bzdm<1000 and bzdm>-1 order by bzdm"));
    return FetchChoices(db);
}

StoreStatement SearchByWeek(int weekday, int startWeek, int endWeek, const QString& periods, int parity, int useType,
                            int xueqi, int periodCount)
{
    return {QStringLiteral("{call room_ap_search_by_week (?,?,?,?,?,?,?,? )}"),
            {weekday, startWeek, endWeek, periods, parity, useType, xueqi, periodCount}};
}

StoreStatement HistoryOfDay(const QDate& day)
{
    return {kHistorySelect + QStringLiteral(" where ") + kDayText + QStringLiteral("=?") + kHistoryOrder,
            {DayText(day)}};
}

StoreStatement HistoryFiltered(bool allDates, const QDate& start, const QDate& end, const QString& text)
{
    StoreStatement s{kHistorySelect + QStringLiteral(" where 1=1 "), {}};
    if (!allDates) {
        s.sql += QStringLiteral(" and ") + kDayText + QStringLiteral(">=? and ") + kDayText + QStringLiteral("<=? ");
        s.params << DayText(start) << DayText(end);
    }
    if (!text.isEmpty()) {
        // Any case, as the office has always searched.
        s.sql += QStringLiteral(" and ( room ilike ? or lender ilike ? or use_date ilike ? or douser ilike ? or "
                                "jieci ilike ?)");
        const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
        for (int i = 0; i < 5; ++i)
            s.params << pattern;
    }
    s.sql += kHistoryOrder;
    return s;
}

StoreStatement HistorySince(int lastId)
{
    return {kHistorySelect + QStringLiteral("where LHid  > ? order by LHid desc"), {lastId}};
}

QString BuildingOf(CVekSqlOdbc& db, const QString& room)
{
    db.ExecuteSql(QStringLiteral("select louname from view_tessarium where roomname=?"), {room});
    QString building;
    if (Fetched(db.Fetch()))
        db.GetString(1, building);  // without the blanks that pad the name
    return building;
}

}  // namespace TimetableStore
