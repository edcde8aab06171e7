// The import core against the real database: the preview's statuses, the
// import writing exactly the ready rows, conflicts skipped or overwritten,
// and nothing kept after a failure or a Cancel.
#include <QFileInfo>

#include <algorithm>

#include "DBException.h"
#include "ImportFixture.h"
#include "Statement.h"

namespace {

QStringList Statuses(const CTimetablePreview& preview)
{
    QStringList out;
    for (const ImportRow& row : preview.Rows())
        out << QStringLiteral("%1:%2").arg(row.line).arg(StatusCaption(row.status));
    return out;
}

QVector<ImportRow> RowsWith(const CTimetablePreview& preview, std::initializer_list<ImportStatus> statuses)
{
    QVector<ImportRow> rows;
    for (const ImportRow& row : preview.Rows())
        if (std::find(statuses.begin(), statuses.end(), row.status) != statuses.end())
            rows << row;
    return rows;
}

TEST_F(ImportTest, PreviewGivesEveryRowItsStatusAndReason)
{
    CTimetablePreview preview;
    ASSERT_TRUE(Preview(WriteFile(QStringLiteral("课表.csv"), EveryStatusFile()), preview));
    EXPECT_EQ(Statuses(preview),
              (QStringList{"2:可导入", "3:可导入", "3:可导入", "4:冲突", "5:重复", "6:重复", "7:冲突", "8:错误", "9:错误",
                           "10:错误", "11:错误", "12:错误", "13:错误"}));
    QStringList reasons;
    for (const ImportRow& row : preview.Rows())
        reasons << row.reason;
    EXPECT_EQ(reasons[3], QStringLiteral("已被“物理系”使用(16个时间段)"));
    EXPECT_EQ(reasons[4], QStringLiteral("与第2行重复"));
    EXPECT_EQ(reasons[5], QStringLiteral("与第2行“高等数学 数学2301”占用同一时间"));
    EXPECT_EQ(reasons[6], QStringLiteral("受限教室的2个时间段没有启用"));
    EXPECT_EQ(reasons[7], QStringLiteral("教室“实验楼301”不外借，不能导入"));
    EXPECT_EQ(reasons[8], QStringLiteral("没有名为“三教999”的教室"));
    EXPECT_TRUE(reasons[9].startsWith(QStringLiteral("使用者中不能输入如下字符")));
    EXPECT_TRUE(reasons[10].startsWith(QStringLiteral("使用者中不能输入如下字符")));
    EXPECT_EQ(reasons[11], QStringLiteral("周次99999超出学期(共18周)"));
    EXPECT_EQ(reasons[12], QStringLiteral("没有上课时间"));
    // Room names are matched tolerant of blanks and full-width digits.
    EXPECT_EQ(preview.Rows()[1].roomName, QStringLiteral("一教101"));
}

TEST_F(ImportTest, ImportWritesExactlyTheReadyRowsAndOneHistoryEntry)
{
    const std::set<Cell> before = UsedCells();
    const QString path = WriteFile(QStringLiteral("课表.csv"), EveryStatusFile());
    CTimetablePreview preview;
    ASSERT_TRUE(Preview(path, preview));
    ImportOptions options;
    options.fileName = path;
    const ImportResult result = RunImport(m_database.Db(), m_campus, preview, options);
    EXPECT_EQ(result.written, 3);
    EXPECT_EQ(result.skipped, 2);
    EXPECT_EQ(result.duplicates, 2);
    EXPECT_EQ(result.errors, 6);

    std::set<Cell> expected = before;
    const std::set<Cell> ready = CellsOf(RowsWith(preview, {ImportStatus::Ready}));
    expected.insert(ready.begin(), ready.end());
    EXPECT_EQ(UsedCells(), expected);
    EXPECT_EQ(ready.size(), 2u * 16 + 2u * 8 + 2u * 8);

    EXPECT_EQ(SmallCampus::History(m_database.Db()), QStringList{"导入课表|课表.csv|3条课程安排|本学期课表"});

    // The rejected rows, with their reasons, beside the file.
    QString error;
    ASSERT_TRUE(SaveRejected(preview, false, path, error));
    QFile rejected(RejectedPath(path));
    ASSERT_TRUE(rejected.open(QIODevice::ReadOnly));
    EXPECT_EQ(QFileInfo(rejected.fileName()).fileName(), QStringLiteral("课表.未导入.csv"));
    const QVector<QStringList> lines = ParseCsvText(QString::fromUtf8(rejected.readAll()).mid(1), QLatin1Char(','));
    EXPECT_EQ(lines[0].mid(4), RejectedColumns());
    ASSERT_EQ(lines.size(), 1 + 10);
    EXPECT_EQ(lines[1].value(4), QStringLiteral("冲突：已被“物理系”使用(16个时间段)"));
    EXPECT_EQ(lines[1].value(5), QStringLiteral("星期二第3-4节{1-8周}"));
    EXPECT_EQ(lines[1].value(6), QStringLiteral("4"));
    EXPECT_EQ(lines[8].value(0), QStringLiteral("Robert'); drop table room_ap;--"));
    // Stray empty cells after a row's last column do not shift its reason.
    EXPECT_EQ(lines[6].mid(6, 1), QStringList{"9"});
    EXPECT_TRUE(lines[6].value(4).contains(QStringLiteral("三教999")));
}

// The rejected rows' file, read again, is the original records: corrected
// in their own columns, exactly the corrected records are written, and
// the rest is rejected again for the same reasons.
TEST_F(ImportTest, RejectedRowsCorrectedImportAgain)
{
    const QString path = WriteFile(QStringLiteral("课表.csv"), EveryStatusFile());
    CTimetablePreview preview;
    ASSERT_TRUE(Preview(path, preview));
    ImportOptions options;
    options.fileName = path;
    ASSERT_EQ(RunImport(m_database.Db(), m_campus, preview, options).written, 3);
    QString error;
    ASSERT_TRUE(SaveRejected(preview, false, path, error));
    QFile rejected(RejectedPath(path));
    ASSERT_TRUE(rejected.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(rejected.readAll());
    rejected.close();
    text.replace(QStringLiteral("三教999"), QStringLiteral("二教201"));
    const std::set<Cell> before = UsedCells();

    CTimetablePreview again;
    ASSERT_TRUE(Preview(WriteFile(QStringLiteral("课表.未导入.csv"), text), again));
    EXPECT_EQ(again.Table().header, (QStringList{"课程名称", "教学班", "上课地点", "上课时间"}));
    EXPECT_EQ(again.Rows().size(), 10);
    // Ready: the corrected record, and line 5's duplicate of a meeting
    // now in the timetable as it is.
    EXPECT_EQ(again.Count(ImportStatus::Ready), 2);
    ImportOptions second;
    second.fileName = QStringLiteral("课表.未导入.csv");
    const ImportResult result = RunImport(m_database.Db(), m_campus, again, second);
    EXPECT_EQ(result.written, 1);
    EXPECT_EQ(result.unchanged, 1);
    EXPECT_EQ(result.errors, 5);
    std::set<Cell> expected = before;
    expected.insert({13, 11, 1, QStringLiteral("化学 化学2302")});
    EXPECT_EQ(UsedCells(), expected);
}

// An import of what the timetable already holds changes nothing: its rows
// count as unchanged, and the history gets no second entry.
TEST_F(ImportTest, ImportingAgainChangesNothing)
{
    const QString path = WriteFile(QStringLiteral("课表.csv"), EveryStatusFile());
    ImportOptions options;
    options.fileName = path;
    for (int round = 0; round < 2; ++round) {
        CTimetablePreview preview;
        ASSERT_TRUE(Preview(path, preview));
        const ImportResult result = RunImport(m_database.Db(), m_campus, preview, options);
        EXPECT_EQ(result.written, round == 0 ? 3 : 0) << round;
        EXPECT_EQ(result.unchanged, round == 0 ? 0 : 3) << round;
        if (round == 1) {
            EXPECT_TRUE(ImportReport(result, {}).startsWith(QStringLiteral("写入0条课程安排，3条课表中已有，没有改动")));
        }
    }
    EXPECT_EQ(SmallCampus::History(m_database.Db()), QStringList{"导入课表|课表.csv|3条课程安排|本学期课表"});
}

// A room the campus does not have, and one it has but not in the semester.
TEST_F(ImportTest, UnknownRoomsAndRoomsNotEnabledDiffer)
{
    m_database.Db().ExecuteSql(QStringLiteral(
        "insert into room (roomid, building, room, zws, zkrs, use_xz) values (8, 1, '103', 40, 20, 0)"));
    CTimetablePreview preview;
    ASSERT_TRUE(Preview(WriteFile(QStringLiteral("a.csv"),
                                  QStringLiteral("课程名称,上课地点,上课时间\n甲,一教103,星期一第1节{1周}\n"
                                                 "乙,一教109,星期一第1节{1周}\n")),
                        preview));
    ASSERT_EQ(preview.Rows().size(), 2);
    EXPECT_EQ(preview.Rows()[0].reason, QStringLiteral("教室“一教103”在本学期没有启用"));
    EXPECT_EQ(preview.Rows()[1].reason, QStringLiteral("没有名为“一教109”的教室"));
}

// Overwriting a part of an arrangement (物理系 on 一教102, Tuesdays 3-4,
// weeks 1-18): only the overlapping cells, or the arrangement whole; the
// arrangement is listed before and after, and in the file beside the
// original.
TEST_F(ImportTest, OverwriteListsAndOptionallyRemovesDisplacedArrangements)
{
    struct Case {
        bool whole;
        int physicsLeft;  // cells of 物理系 left
        int rest;         // cells reported removed besides the overlapped ones
    };
    for (const Case c : {Case{false, 36 - 8, 0}, Case{true, 0, 28}}) {
        TestDatabase database;
        CVekSqlOdbc& db = database.Db();
        SmallCampus::Create(db);
        db.ExecuteSql(QStringLiteral("select room_ap_makeup(0)"));
        db.ExecuteSql(QStringLiteral("update room_ap set ap_user = '物理系' where ap_roomid = 12 "
                                     "and ap_dateid % 10 = 2 and ap_jiecidm in (3, 4)"));
        const QString path = WriteFile(QStringLiteral("课表.csv"),
                                       QStringLiteral("课程名称,上课地点,上课时间\n线性代数,一教102,星期二第3节{1-8周}\n"));
        CsvTable table;
        QString error;
        ASSERT_TRUE(ReadCsvFile(path, table, error));
        CImportCampus campus;
        campus.Load(db, 0);
        CTimetablePreview preview;
        ASSERT_TRUE(preview.Build(table, GuessColumns(table.header), campus));
        preview.CheckDatabase(db);
        ASSERT_EQ(preview.Rows().size(), 1);
        ASSERT_EQ(preview.Rows()[0].status, ImportStatus::Conflict) << preview.Rows()[0].reason.toStdString();
        preview.FindDisplaced(db);
        ASSERT_EQ(preview.Displaced().size(), 1);
        EXPECT_EQ(DescribeDisplaced(preview.Displaced(), campus),
                  QStringList{"一教102 星期二 物理系：第1-8周 第三节(8个时间段)，其余28个时间段：第1-18周 第三节,第四节"});

        ImportOptions options;
        options.overwrite = true;
        options.removeDisplaced = c.whole;
        options.fileName = path;
        const ImportResult result = RunImport(db, campus, preview, options);
        EXPECT_EQ(result.written, 1);
        ASSERT_EQ(result.displaced.size(), 1);
        EXPECT_EQ(result.displaced[0].lost.size(), 8);
        EXPECT_EQ(result.displaced[0].rest.size(), c.rest);
        db.ExecuteSql(QStringLiteral("select count(*)::integer from room_ap where ap_user = '物理系'"));
        EXPECT_EQ(Store::FetchInt(db), c.physicsLeft) << c.whole;
        EXPECT_TRUE(ImportReport(result, {}).contains(QStringLiteral("一教102 星期二 物理系(8个时间段)")));

        ASSERT_TRUE(SaveDisplaced(result, campus, path, error));
        QFile file(DisplacedPath(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QVector<QStringList> lines = ParseCsvText(QString::fromUtf8(file.readAll()).mid(1), QLatin1Char(','));
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[1], (QStringList{"一教102", "星期二", "物理系", "第1-8周 第三节", "8", QString::number(c.rest)}));
    }
}

TEST_F(ImportTest, ConflictsAreOverwrittenOnRequest)
{
    const QString path = WriteFile(QStringLiteral("课表.csv"), EveryStatusFile());
    CTimetablePreview preview;
    ASSERT_TRUE(Preview(path, preview));
    ImportOptions options;
    options.overwrite = true;
    options.fileName = path;
    const ImportResult result = RunImport(m_database.Db(), m_campus, preview, options);
    EXPECT_EQ(result.written, 5);
    EXPECT_EQ(result.overwritten, 2);
    EXPECT_EQ(result.skipped, 0);

    const std::set<Cell> used = UsedCells();
    for (const Cell& cell : CellsOf(RowsWith(preview, {ImportStatus::Ready, ImportStatus::Conflict})))
        EXPECT_TRUE(used.count(cell)) << std::get<0>(cell) << "/" << std::get<1>(cell);
    // 物理系 keeps its Tuesdays outside the overwritten weeks 1-8.
    EXPECT_TRUE(used.count({12, 92, 3, QStringLiteral("物理系")}));
    EXPECT_FALSE(used.count({12, 82, 3, QStringLiteral("物理系")}));
}

// A statement failing half-way (after several batches were written) and a
// Cancel both leave the timetable and the history as they were.
TEST_F(ImportTest, FailureAndCancelRollBackEverything)
{
    // 630 meetings on distinct cells (6 of them meet 物理系), then one that
    // the trigger below refuses, in the third batch.
    QString text = QStringLiteral("课程名称,上课地点,星期,节次,周次\n");
    for (int i = 0; i < 630; ++i)
        text += QStringLiteral("课程%1,%2,%3,%4,%5\n")
                    .arg(i)
                    .arg(QStringList{"一教101", "一教102", "二教201"}[i % 3])
                    .arg(1 + (i / 3) % 7)
                    .arg(1 + (i / 21) % 10)
                    .arg(QStringList{"1-6", "7-12", "13-18"}[i / 210]);
    text += QStringLiteral("BOOM,二教201,7,11,18\n");
    const QString path = WriteFile(QStringLiteral("大课表.csv"), text);
    CVekSqlOdbc& db = m_database.Db();
    db.ExecuteSql(QStringLiteral(
        "create function pg_temp.boom() returns trigger language plpgsql as $$ begin "
        "if new.ap_user = 'BOOM' then raise exception 'forced failure'; end if; return new; end $$"));
    db.ExecuteSql(QStringLiteral("create trigger boom before update on room_ap for each row execute function pg_temp.boom()"));

    const std::set<Cell> before = UsedCells();
    CTimetablePreview preview;
    ASSERT_TRUE(Preview(path, preview));
    ImportOptions options;
    options.fileName = path;

    int batches = 0;
    EXPECT_THROW(RunImport(db, m_campus, preview, options,
                           [&](int, int) {
                               ++batches;
                               return true;
                           }),
                 CDBException);
    EXPECT_GE(batches, 2);
    EXPECT_TRUE(db.IsAutoCommit());
    EXPECT_EQ(UsedCells(), before);
    EXPECT_EQ(Count("select count(*)::integer from tessarium_lend_history"), 0);

    db.ExecuteSql(QStringLiteral("drop trigger boom on room_ap"));
    int calls = 0;
    const ImportResult cancelled = RunImport(db, m_campus, preview, options, [&](int done, int) {
        return ++calls < 3 && done >= 0;  // Cancel after the write, before the commit
    });
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(UsedCells(), before);
    EXPECT_EQ(Count("select count(*)::integer from tessarium_lend_history"), 0);
    EXPECT_EQ(ImportReport(cancelled, {}), QStringLiteral("导入已取消，课表没有任何改动。"));

    // The same preview then imports completely.
    const ImportResult done = RunImport(db, m_campus, preview, options);
    EXPECT_EQ(done.written, 625);
    EXPECT_EQ(done.skipped, 6);
    std::set<Cell> expected = before;
    const std::set<Cell> ready = CellsOf(RowsWith(preview, {ImportStatus::Ready}));
    expected.insert(ready.begin(), ready.end());
    EXPECT_EQ(UsedCells(), expected);
}

// Two rooms whose names differ only in case, width or blanks: a file
// naming either cannot say which one it means, and neither is written.
TEST_F(ImportTest, RoomNamesThatSeveralRoomsShareAreRefused)
{
    CVekSqlOdbc& db = m_database.Db();
    db.ExecuteSql(QStringLiteral("insert into room (roomid, building, room, zws, zkrs, use_xz) values "
                                 "(6, 2, 'a1', 40, 20, 0), (7, 2, 'Ａ1', 40, 20, 0)"));
    db.ExecuteSql(QStringLiteral("insert into room_xueqi (id, room_xueqi, croomid, limit_xz) values "
                                 "(16, 0, 6, 1000), (17, 0, 7, 1000)"));
    CTimetablePreview preview;
    ASSERT_TRUE(Preview(WriteFile(QStringLiteral("a.csv"),
                                  QStringLiteral("课程名称,上课地点,上课时间\n甲,二教A1,星期一第1节{1周}\n"
                                                 "乙,一教101,星期一第1节{1周}\n")),
                        preview));
    ASSERT_EQ(preview.Rows().size(), 2);
    EXPECT_EQ(preview.Rows()[0].status, ImportStatus::Error);
    EXPECT_EQ(preview.Rows()[0].roomId, 0);
    EXPECT_TRUE(preview.Rows()[0].reason.startsWith(QStringLiteral("教室“二教A1”可以指本学期中名称只差空格")))
        << preview.Rows()[0].reason.toStdString();
    EXPECT_EQ(preview.Rows()[1].status, ImportStatus::Ready);
}

// A file whose columns cannot be found is refused as a whole.
TEST_F(ImportTest, FileWithoutTheNeededColumnsIsRefused)
{
    CsvTable table;
    QString error;
    ASSERT_TRUE(ReadCsvBytes(QByteArrayLiteral("名称,备注\n高等数学,x\n"), table, error));
    m_campus.Load(m_database.Db(), 0);
    CTimetablePreview preview;
    EXPECT_FALSE(preview.Build(table, GuessColumns(table.header), m_campus));
    EXPECT_EQ(preview.FileError(), QStringLiteral("没有指定“教室”列"));
    EXPECT_TRUE(preview.Rows().isEmpty());
}

// Column choices are remembered by header text and come back for a file
// with the same headers in another order.
TEST_F(ImportTest, ColumnChoicesAreRemembered)
{
    const QStringList header{"课程", "教师", "地点", "时间", "备注"};
    CColumnMap map = GuessColumns(header);
    EXPECT_EQ(map.user, (QVector<int>{0, 1}));
    map.user = {4, 0};
    map.room = 2;
    RememberColumns(map, header);
    const QStringList other{"备注", "地点", "时间", "课程", "教师"};
    const CColumnMap back = RememberedColumns(other);
    EXPECT_EQ(back.room, 1);
    EXPECT_EQ(back.time, 2);
    EXPECT_EQ(back.user, (QVector<int>{0, 3}));
}

}  // namespace
