#pragma once
// The small campus that screen tests build in a fresh test database, and
// read-backs of the timetable and the lending history.
//
// Campus (semester 0, 18 weeks from 2026-09-07, the base periods 1..11):
//   一教101 (60 seats), 一教102 (120), 二教201 (100), 二教202 (40)
// with room ids 1..4 and per-semester ids 11..14; the timetable is not
// completed.

#include <QString>
#include <QStringList>

class CTessariumApp;
class CVekSqlOdbc;

namespace SmallCampus {

// Adds the buildings, rooms and semester rows.  Raises CDBException.
void Create(CVekSqlOdbc& db);
// Signs the application in as the office of the tests ("示范大学",
// "教务处") on the session already in app.m_db and loads the periods and
// the semester of app.m_nXueqi, as the main view's first update does.
// Raises CDBException.
void SignIn(CTessariumApp& app);
// The text of one timetable cell, "<none>" when the cell does not exist.
QString Cell(CVekSqlOdbc& db, int roomId, int dayId, int period);
// Every row of a query as its first `columns` texts joined by "|".
QStringList Rows(CVekSqlOdbc& db, const QString& sql, int columns = 1);
// The lending-history entries as "room|use time|periods|lender", oldest first.
QStringList History(CVekSqlOdbc& db);

}  // namespace SmallCampus
