/*
 * Builds the test campus with plain SQL and reads rows back as text. Create fills the semester
 * settings, the buildings, the rooms and the per-semester room rows. SignIn loads the periods and
 * the semester into the application object. Cell, Rows and History each run their own query on the
 * given session and fetch from it before returning.
 */
#include "SmallCampus.h"

#include "Calendar.h"
#include "CalendarStore.h"
#include "TessariumApp.h"
#include "VekSqlOdbc.h"

namespace SmallCampus {

void Create(CVekSqlOdbc& db)
{
    const char* campus[] = {
        "update configer set xueqi_weekcount = 18, xueqi_startday = date '2026-09-07' where xueqi = 0",
        "insert into building (building, louname) values (1, '一教'), (2, '二教')",
        "insert into room (roomid, building, room, zws, zkrs, use_xz) values "
        "(1, 1, '101', 60, 30, 0), (2, 1, '102', 120, 60, 0), (3, 2, '201', 100, 50, 1), (4, 2, '202', 40, 20, 0)",
        "insert into room_xueqi (id, room_xueqi, croomid, limit_xz) values "
        "(11, 0, 1, 1000), (12, 0, 2, 1000), (13, 0, 3, 1000), (14, 0, 4, 1000)",
    };
    // The statements run in array order, so the room rows exist before the room_xueqi rows that
    // refer to them through croomid.
    for (const char* sql : campus)
        db.ExecuteSql(QString::fromUtf8(sql));
}

void SignIn(CTessariumApp& app)
{
    app.m_sSchoolName = QStringLiteral("示范大学");
    app.m_sUserName = QStringLiteral("教务处");
    CalendarStore::LoadPeriods(app.m_db, app);
    CalendarStore::LoadSemester(app.m_db, app);
}

QString Cell(CVekSqlOdbc& db, int roomId, int dayId, int period)
{
    db.ExecuteSql(QStringLiteral("select ap_user from room_ap where ap_roomid = ? and ap_dateid = ? and ap_jiecidm = ?"),
                  {roomId, dayId, period});
    QString text = QStringLiteral("<none>");
    if (db.Fetch() == 0)
        db.GetString(1, text);
    return text;
}

QStringList Rows(CVekSqlOdbc& db, const QString& sql, int columns)
{
    db.ExecuteSql(sql);
    QStringList rows;
    // Codes 0 and 1 are both taken as a fetched row, and any other code ends the loop, so an empty
    // result gives an empty list.
    for (short rc = db.Fetch(); rc == 0 || rc == 1; rc = db.Fetch()) {
        QStringList cells;
        for (int c = 1; c <= columns; ++c) {
            QString text;
            db.GetString(c, text);
            cells << text;
        }
        // A row with the cells 101, 3 and x becomes "101|3|x"; a "|" inside a cell is not escaped.
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList History(CVekSqlOdbc& db)
{
    // Four columns are read, so each entry has the form room|use_date|jieci|lender.
    return Rows(db, QStringLiteral("select room, use_date, jieci, lender from tessarium_lend_history order by lhid"), 4);
}

}  // namespace SmallCampus
