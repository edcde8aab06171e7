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

class CVekSqlOdbc;

namespace SmallCampus {

// Adds the buildings, rooms and semester rows.  Raises CDBException.
void Create(CVekSqlOdbc& db);
// The text of one timetable cell, "<none>" when the cell does not exist.
QString Cell(CVekSqlOdbc& db, int roomId, int dayId, int period);
// Every row of a query as its first `columns` texts joined by "|".
QStringList Rows(CVekSqlOdbc& db, const QString& sql, int columns = 1);
// The lending-history entries as "room|use time|periods|lender", oldest first.
QStringList History(CVekSqlOdbc& db);

}  // namespace SmallCampus
