// The import core against the real database: the preview's statuses, the
// import writing exactly the ready rows, conflicts skipped or overwritten,
// and nothing kept after a failure or a Cancel.
#include <QFileInfo>

#include <algorithm>

#include "DBException.h"
#include "ImportFixture.h"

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
    EXPECT_EQ(reasons[8], QStringLiteral("教室“三教999”在本学期没有启用"));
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
    CsvTable table;
    ASSERT_TRUE(ReadCsvBytes(rejected.readAll(), table, error));
    EXPECT_EQ(table.header.mid(4), (QStringList{"行号", "未导入的时间", "原因"}));
    ASSERT_EQ(table.rows.size(), 10);
    EXPECT_EQ(table.rows[0].value(4), QStringLiteral("4"));
    EXPECT_EQ(table.rows[0].value(6), QStringLiteral("冲突：已被“物理系”使用(16个时间段)"));
    EXPECT_EQ(table.rows[7].value(0), QStringLiteral("Robert'); drop table room_ap;--"));
    // Stray empty cells after a row's last column do not shift its reason.
    EXPECT_EQ(table.rows[5].mid(4, 1), QStringList{"9"});
    EXPECT_TRUE(table.rows[5].value(6).contains(QStringLiteral("三教999")));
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
    EXPECT_GE(batches, 3);
    EXPECT_TRUE(db.IsAutoCommit());
    EXPECT_EQ(UsedCells(), before);
    EXPECT_EQ(Count("select count(*)::integer from tessarium_lend_history"), 0);

    db.ExecuteSql(QStringLiteral("drop trigger boom on room_ap"));
    int calls = 0;
    const ImportResult cancelled = RunImport(db, m_campus, preview, options, [&](int done, int) {
        return ++calls < 3 && done >= 0;  // Cancel after two batches were written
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
