#pragma once
// The exam room exchange: the rooms and buildings the wizard offers, the
// arrangements an exam displaces, the rooms free to take them, and the
// writes that move them and put the exam into its rooms.
//
// Room and period lists are ids joined by ",".  The exam day is a weekday
// (1..7), a week (from 1) and a semester.  The writes come as statements
// that the wizard collects and runs together (Store::RunAll), so that an
// exchange is kept or undone as a whole.

#include <QString>
#include <QVector>

#include "Statement.h"

class CVekSqlOdbc;

namespace ExamStore {

struct ExamDay {
    int weekday = 0;
    int week = 0;
    int xueqi = 0;
};

// The rooms of semester `xueqi` for the exam rooms grid: name, seats, exam
// seats, use type, restriction, then id, building number, building name
// and room number.
StoreStatement Rooms(int xueqi);
// The names of the buildings, for marking a building's rooms at once.
QStringList BuildingNames(CVekSqlOdbc& db);

// A building the displaced arrangements may move to.
struct Building {
    QString name;
    int number = 0;
};
QVector<Building> Buildings(CVekSqlOdbc& db);

// One cell of a room the exam displaces something from: for every exam
// room with an arrangement in a chosen period, one cell per chosen period
// in the order of the list ("" when free there).
struct ConflictCell {
    QString room;
    int seats = 0;
    int id = 0;
    QString user;
};
QVector<ConflictCell> Conflicts(CVekSqlOdbc& db, const QString& examRoomIds, const QString& periodIds,
                                const ExamDay& day);

// A room free to take a displaced arrangement.
struct FreeRoom {
    QString name;
    int id = 0;
    int seats = 0;
};
// The rooms of the target buildings free in one period of the exam day.
QVector<FreeRoom> FreeInPeriod(CVekSqlOdbc& db, int periodId, const ExamDay& day, const QString& buildings,
                               const QString& examRoomIds);
// The rooms of the target buildings free in all `count` chosen periods,
// largest first.
QVector<FreeRoom> FreeInAllPeriods(CVekSqlOdbc& db, int count, const QString& examRoomIds, const QString& periodIds,
                                   const QString& buildings, const ExamDay& day);

// Puts the exam (user text `user`) into the exam rooms in the chosen periods.
StoreStatement Fill(const QString& examRoomIds, const QString& periodIds, const QString& user, const ExamDay& day);
// Moves an arrangement of `room` to the target room (periodIds "停课" and
// target 0: suspends it).
StoreStatement Exchange(const QString& room, const QString& arrangement, const QString& target,
                        const QString& periodIds, const QString& periodNames, const ExamDay& day, int targetId);

}  // namespace ExamStore
