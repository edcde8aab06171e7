// The arrangement summary reads usage rows kept up to date as cells are
// written.  Walking the small campus through the program's own writes --
// lendings, a fill, a correction from the summary, an exam exchange and an
// import -- the summary's rows stay exactly those aggregated from the cells
// (tess_usage_summary with no label, the way the summary was computed
// before), for several first weeks, period lists and building lists.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "CsvFile.h"
#include "ColumnMap.h"
#include "ExamStore.h"
#include "FillStore.h"
#include "SmallCampus.h"
#include "Statement.h"
#include "SummaryStore.h"
#include "TestServer.h"
#include "TimetableImport.h"
#include "TimetableStore.h"

namespace {

// The summary's columns: room, seats, exam seats, use type, restriction,
// per-semester room id, usage string.
constexpr int kSummaryColumns = 7;

QVector<QStringList> Rows(CVekSqlOdbc& db, const StoreStatement& statement)
{
    Store::Query(db, statement);
    return Store::FetchRows(db, kSummaryColumns);
}

// Every variant where the kept rows and the aggregation differ, with the
// first differing row of each; empty when they agree everywhere.
QStringList Differences(CVekSqlOdbc& db)
{
    QStringList out;
    for (const int firstWeek : {1, 5, 18, 19})
        for (const QString& periods : {QStringLiteral(",1,2,3,4,5,6,7,8,9,10,11"), QStringLiteral("3,1")})
            for (const QString& buildings : {QString(), QStringLiteral("2")}) {
                const QVector<QStringList> kept = Rows(db, SummaryStore::Summary(firstWeek, 0, periods, buildings));
                const QVector<QStringList> former =
                    Rows(db, {QStringLiteral("select * from tess_usage_summary(null, ?, ?, ?, ?)"),
                              {firstWeek, 0, periods, buildings}});
                if (kept == former)
                    continue;
                QString first;
                for (int i = 0; i < std::max(kept.size(), former.size()); ++i)
                    if (kept.value(i) != former.value(i)) {
                        first = QStringLiteral("row %1: kept [%2] former [%3]")
                                    .arg(i)
                                    .arg(kept.value(i).join('|'), former.value(i).join('|'));
                        break;
                    }
                out << QStringLiteral("week %1, periods %2, buildings '%3': %4")
                           .arg(firstWeek)
                           .arg(periods, buildings, first);
            }
    return out;
}

// The number of used cells of semester 0 other than closed ones, so that
// every step is seen to change the timetable.
int UsedCells(CVekSqlOdbc& db)
{
    Store::Query(db, {QStringLiteral("select count(*) from view_room_ap where xueqi = ? and ap_user not in ('', ?)"),
                      {0, QStringLiteral("禁用")}});
    return Store::FetchInt(db);
}

}  // namespace

TEST(KeptSummary, EqualsTheAggregationAfterEveryKindOfWrite)
{
    TestDatabase database;
    CVekSqlOdbc& db = database.Db();
    SmallCampus::Create(db);
    // 二教202 (14) is restricted: its cells are closed ("禁用").
    Store::RunAll(db, {{QStringLiteral("update room_xueqi set limit_xz = ? where id = ?"), {1001, 14}},
                       TimetableStore::MakeUp(0)});
    EXPECT_EQ(Differences(db), QStringList()) << "completed timetable";
    int used = UsedCells(db);

    // Lendings.
    Store::RunAll(db, {TimetableStore::Lend(QStringLiteral("英语系"), QStringLiteral("11"), QStringLiteral("33"),
                                            QStringLiteral("1,2")),
                       TimetableStore::Lend(QStringLiteral("学生会"), QStringLiteral("13"), QStringLiteral("105"),
                                            QStringLiteral("3,4,5")),
                       TimetableStore::Lend(QStringLiteral("英语系"), QStringLiteral("12"), QStringLiteral("22"),
                                            QStringLiteral("1"))});
    EXPECT_GT(UsedCells(db), used);
    used = UsedCells(db);
    EXPECT_EQ(Differences(db), QStringList()) << "after lendings";

    // Fills over runs of weeks, odd and even weeks, the same text beside
    // the lending, and a restricted room's closed slots opened.
    FillStore::Target fill;
    fill.roomId = 11;
    fill.user = QStringLiteral("数学系上课");
    fill.day = 2;
    fill.start = 1;
    fill.end = 16;
    fill.periods = QStringLiteral("1,2");
    fill.overwrite = FillStore::Overwrite::FreeOnly;
    EXPECT_EQ(FillStore::Fill(db, 0, fill), 0);
    fill.roomId = 12;
    fill.user = QStringLiteral("化学系");
    fill.day = 1;
    fill.periods = QStringLiteral("1");
    fill.parity = 1;
    EXPECT_EQ(FillStore::Fill(db, 0, fill), 0);
    fill.user = QStringLiteral("物理系");
    fill.parity = 2;
    EXPECT_EQ(FillStore::Fill(db, 0, fill), 0);
    fill.roomId = 14;
    fill.user = QStringLiteral("体育部");
    fill.day = 2;
    fill.start = 3;
    fill.end = 5;
    fill.parity = 0;
    fill.overwrite = FillStore::Overwrite::FreeAndClosed;
    EXPECT_EQ(FillStore::Fill(db, 0, fill), 0);
    EXPECT_GT(UsedCells(db), used);
    used = UsedCells(db);
    EXPECT_EQ(Differences(db), QStringList()) << "after fills";

    // A correction from the summary shown from week 5: the weekday and
    // period are emptied from week 5 on, then each entry written back.
    Store::RunAll(db, {SummaryStore::ClearCell(12, 1, 1, 5),
                       SummaryStore::WriteUsage(12, 1, 1, QStringLiteral("李四"), QStringLiteral("5,7,8")),
                       SummaryStore::WriteUsage(12, 1, 1, QStringLiteral("化学系"), QStringLiteral("9,11"))});
    EXPECT_EQ(Differences(db), QStringList()) << "after a correction";

    // An exam exchange on Tuesday of week 2: the arrangement of 一教101
    // moves to 二教201, another is suspended, and the exam takes the rooms.
    const ExamStore::ExamDay day{2, 2, 0};
    Store::RunAll(db, {ExamStore::Exchange(QStringLiteral("一教101"), QStringLiteral("数学系上课"),
                                           QStringLiteral("二教201"), QStringLiteral("1,2"),
                                           QStringLiteral("第一节,第二节"), day, 13),
                       ExamStore::Exchange(QStringLiteral("一教102"), QStringLiteral("英语系"), QString(),
                                           QStringLiteral("停课"), QStringLiteral("第一节"), day, 0),
                       ExamStore::Fill(QStringLiteral("11,12"), QStringLiteral("1,2"), QStringLiteral("期中考试"),
                                       day)});
    EXPECT_EQ(SmallCampus::Cell(db, 11, 22, 1), QStringLiteral("期中考试"));
    EXPECT_EQ(SmallCampus::Cell(db, 13, 22, 1), QStringLiteral("数学系上课"));
    EXPECT_EQ(Differences(db), QStringList()) << "after an exam exchange";

    // An import through the program's own code, writing over a conflict.
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("课表.csv"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("课程名称,教学班,上课地点,上课时间\n"
                                  "高等数学,数学2301,一教102,星期一第1-2节{第1-16周}\n"
                                  "大学英语,英语2302,二教201,\"周三第3,4节{1-15周(单)};星期五第1-2节{2-16周|双周}\"\n"
                                  "线性代数,数学2302,二教202,星期四第6节{1-18周}\n")
                       .toUtf8());
    }
    CsvTable table;
    QString error;
    ASSERT_TRUE(ReadCsvFile(path, table, error)) << error.toStdString();
    CImportCampus campus;
    campus.Load(db, 0);
    CTimetablePreview preview;
    ASSERT_TRUE(preview.Build(table, GuessColumns(table.header), campus));
    preview.CheckDatabase(db);
    ImportOptions options;
    options.overwrite = true;
    options.fileName = path;
    const ImportResult result = RunImport(db, campus, preview, options);
    EXPECT_GE(result.written, 2);
    EXPECT_GE(result.overwritten, 1);
    EXPECT_EQ(Differences(db), QStringList()) << "after an import";
}
