// The import against other writers between its preview and its write: a
// lending made meanwhile survives and turns the row into a conflict, and
// two imports of overlapping timetables running at the same time on two
// sessions never write over each other.
#include <QFileInfo>

#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>

#include "DBException.h"
#include "ImportFixture.h"
#include "UnitOfWork.h"

namespace {

// A lending made on another session after the preview, on a cell of line
// 2's meeting (一教101, Monday period 1, week 3).  The import is told to
// overwrite the conflicts it previewed: that must not cover this one.
TEST_F(ImportTest, LendingAfterThePreviewSurvivesAndIsReportedAsAConflict)
{
    const QString path = WriteFile(QStringLiteral("课表.csv"), EveryStatusFile());
    CTimetablePreview preview;
    ASSERT_TRUE(Preview(path, preview));
    ASSERT_EQ(preview.Rows()[0].status, ImportStatus::Ready);

    CVekSqlOdbc other = m_database.Connect();
    other.ExecuteSql(QStringLiteral("{call room_ap_update (?,?,?,?)}"),
                     {QStringLiteral("数学系开会"), 11, 31, QStringLiteral("1")});
    other.Disconnect();

    ImportOptions options;
    options.overwrite = true;
    options.fileName = path;
    const ImportResult result = RunImport(m_database.Db(), m_campus, preview, options);
    EXPECT_EQ(result.written, 4);
    EXPECT_EQ(result.overwritten, 2);
    EXPECT_EQ(result.skipped, 1);
    EXPECT_EQ(result.takenSincePreview, 1);

    // The lending stays, and none of the meeting's other 31 cells is written.
    CVekSqlOdbc& db = m_database.Db();
    EXPECT_EQ(SmallCampus::Cell(db, 11, 31, 1), QStringLiteral("数学系开会"));
    EXPECT_EQ(Count("select count(*)::integer from room_ap where ap_user = '高等数学 数学2301'"), 0);
    EXPECT_EQ(SmallCampus::History(db), QStringList{"导入课表|课表.csv|4条课程安排|本学期课表"});

    const ImportRow& lost = preview.Rows()[0];
    EXPECT_EQ(lost.status, ImportStatus::Conflict);
    EXPECT_TRUE(lost.takenAtWrite);
    EXPECT_TRUE(ImportReport(result, {}).startsWith(
        QStringLiteral("写入4条课程安排(其中覆盖原有安排2条)；跳过冲突1条(其中1条在预览之后被占用)，重复2条，错误6条。")))
        << ImportReport(result, {}).toStdString();

    // The rejected rows list it as a conflict, first (line 2).
    QString error;
    ASSERT_TRUE(SaveRejected(preview, true, path, error));
    QFile rejected(RejectedPath(path));
    ASSERT_TRUE(rejected.open(QIODevice::ReadOnly));
    const QVector<QStringList> lines = ParseCsvText(QString::fromUtf8(rejected.readAll()).mid(1), QLatin1Char(','));
    ASSERT_EQ(lines.size(), 1 + 9);
    EXPECT_EQ(lines[1].value(6), QStringLiteral("2"));
    EXPECT_TRUE(lines[1].value(4).startsWith(QStringLiteral("冲突："))) << lines[1].value(4).toStdString();
}

// The import's unit fails after the write has told which rows it wrote,
// found unchanged or found taken (here: its history entry waits for a
// table another session holds, until the lock timeout): the timetable is
// as before, and so are the preview's rows, so neither the dialog's table
// nor a file of rejected rows claims what did not happen.  Once the other
// session lets go, the same preview imports and says so.
TEST_F(ImportTest, FailedImportLeavesThePreviewRowsAsTheyWere)
{
    const QString path = WriteFile(QStringLiteral("课表.csv"),
                                   QStringLiteral("课程名称,上课地点,上课时间\n"
                                                  "高等数学,一教101,星期一第1-2节{1-16周}\n"   // written
                                                  "物理系,一教102,星期二第3-4节{1-18周}\n"     // already there
                                                  "化学,二教201,星期三第1节{1-4周}\n"));       // taken after the preview
    CTimetablePreview preview;
    ASSERT_TRUE(Preview(path, preview));
    ASSERT_EQ(preview.Count(ImportStatus::Ready), 3);
    ASSERT_TRUE(preview.Rows()[1].unchanged);

    CVekSqlOdbc& db = m_database.Db();
    CVekSqlOdbc other = m_database.Connect();
    other.ExecuteSql(QStringLiteral("{call room_ap_update (?,?,?,?)}"), {QStringLiteral("化学系开会"), 13, 23, QStringLiteral("1")});
    const std::set<Cell> before = UsedCells();
    auto state = [&] {
        std::vector<std::tuple<ImportStatus, QString, bool, bool>> rows;
        for (const ImportRow& row : preview.Rows())
            rows.emplace_back(row.status, row.reason, row.unchanged, row.takenAtWrite);
        return rows;
    };
    const auto previewed = state();

    ImportOptions options;
    options.fileName = path;
    {
        CUnitOfWork hold(other);
        other.ExecuteSql(QStringLiteral("lock table tessarium_lend_history in exclusive mode"));
        db.ExecuteSql(QStringLiteral("set lock_timeout = '300ms'"));
        try {
            RunImport(db, m_campus, preview, options);
            ADD_FAILURE() << "the import did not wait for the history";
        } catch (const CDBException& e) {
            EXPECT_TRUE(e.IsLockTimeout()) << e.m_strError.toStdString();
        }
    }
    other.Disconnect();
    EXPECT_TRUE(db.IsAutoCommit());
    EXPECT_EQ(UsedCells(), before);
    EXPECT_EQ(Count("select count(*)::integer from tessarium_lend_history"), 0);
    EXPECT_EQ(state(), previewed);
    // Nothing rejected: the file would hold the header only.
    EXPECT_EQ(RejectedCsv(preview, false).count(QStringLiteral("\r\n")), 1);

    const ImportResult result = RunImport(db, m_campus, preview, options);
    EXPECT_EQ(result.written, 1);
    EXPECT_EQ(result.unchanged, 1);
    EXPECT_EQ(result.takenSincePreview, 1);
    EXPECT_TRUE(preview.Rows()[2].takenAtWrite);
    EXPECT_EQ(preview.Rows()[2].status, ImportStatus::Conflict);
    EXPECT_EQ(SmallCampus::Cell(db, 13, 23, 1), QStringLiteral("化学系开会"));
}

// `count` meetings on 一教101 and 二教201, Monday to Friday, weeks 1-18,
// one pair of periods each: the same cells for every `course` text.
QString Timetable(const QString& course, int count)
{
    QString text = QStringLiteral("课程名称,上课地点,星期,节次,周次\n");
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("%1%2,%3,%4,%5,%6\n")
                    .arg(course)
                    .arg(i)
                    .arg(i % 2 ? QStringLiteral("二教201") : QStringLiteral("一教101"))
                    .arg(1 + (i / 2) % 5)
                    .arg(QStringList{"1-2", "3-4", "5-6", "7-8", "9-10"}[(i / 10) % 5])
                    .arg(QStringList{"1-6", "7-12", "13-18"}[(i / 50) % 3]);
    return text;
}

// Two clerks import overlapping timetables at the same time: both previews
// find every cell free, then both write on their own sessions, their units
// open together.  Every cell ends with exactly one import's meeting; an
// import either writes a row whole or reports it taken, or fails with an
// error having written nothing.
TEST_F(ImportTest, ConcurrentImportsNeverOverwriteEachOther)
{
    constexpr int kMeetings = 150;  // more than one batch each
    const QString courses[2] = {QStringLiteral("甲"), QStringLiteral("乙")};
    CTimetablePreview previews[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Preview(WriteFile(courses[i] + QStringLiteral(".csv"), Timetable(courses[i], kMeetings)),
                            previews[i]));
        ASSERT_EQ(previews[i].Count(ImportStatus::Ready), kMeetings);
    }

    // Both imports begin their units before either writes a cell.
    std::mutex mutex;
    std::condition_variable started;
    int waiting = 0;
    auto run = [&](int i) {
        CVekSqlOdbc db = m_database.Connect();
        std::optional<ImportResult> result;
        try {
            result = RunImport(db, m_campus, previews[i], ImportOptions(), [&](int done, int) {
                if (done == 0) {
                    std::unique_lock<std::mutex> lock(mutex);
                    ++waiting;
                    started.notify_all();
                    started.wait(lock, [&] { return waiting == 2; });
                }
                return true;
            });
        } catch (const CDBException&) {
            result.reset();
        }
        db.Disconnect();
        return result;
    };
    auto first = std::async(std::launch::async, run, 0);
    auto second = std::async(std::launch::async, run, 1);
    const std::optional<ImportResult> results[2] = {first.get(), second.get()};

    const std::set<Cell> used = UsedCells();
    int written = 0;
    for (int i = 0; i < 2; ++i) {
        if (!results[i]) {
            // Failed (a lock timeout or a deadlock): nothing of it is kept.
            for (const Cell& cell : used)
                EXPECT_FALSE(std::get<3>(cell).startsWith(courses[i]));
            continue;
        }
        written += results[i]->written;
        EXPECT_EQ(results[i]->written + results[i]->takenSincePreview, kMeetings);
        for (const ImportRow& row : previews[i].Rows()) {
            for (const Cell& cell : CellsOf({row}))
                EXPECT_EQ(used.count(cell), row.takenAtWrite ? 0u : 1u)
                    << row.user.toStdString() << " " << std::get<0>(cell) << "/" << std::get<1>(cell);
        }
    }
    // Each meeting's cells went to exactly one of the two imports.
    EXPECT_EQ(written, kMeetings);
}

}  // namespace
