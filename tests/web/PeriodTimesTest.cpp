// The periods' clock times: typed in the period configuration, refused by
// the database when malformed, and shown in the period chooser.

#include <QListWidget>

#include "AdminFixture.h"
#include "AdminStore.h"
#include "DLGChooseJieci.h"
#include "DlgJieci.h"

using PeriodTimesTest = AdminTest;

// The setter takes "HH:MM" texts only, both or neither, the start first;
// a refused call leaves the times as they were.
TEST_F(PeriodTimesTest, DatabaseRefusesBadTimes)
{
    // Each case gives what room_jieci_times receives and what period 1 then reads as "start|end";
    // a null stored value means the call must fail and the times must stay 08:00|08:45.
    const struct {
        const char* start;
        const char* end;
        const char* stored;  // nullptr: refused
    } cases[] = {
        {"07:50", "08:35", "07:50|08:35"},
        {" 07:50 ", "08:35", "07:50|08:35"},
        {"", "", "|"},
        {"8:00", "08:45", nullptr},
        {"0800", "0845", nullptr},
        {"08:00", "24:00", nullptr},
        {"08:60", "09:00", nullptr},
        {"08:00:00", "08:45", nullptr},
        {"08:45", "08:00", nullptr},
        {"08:00", "08:00", nullptr},
        {"08:00", "", nullptr},
        {"", "08:45", nullptr},
    };
    // Null times read as empty texts, so a cleared pair reads as "|", as the third case expects.
    const QString read = QStringLiteral(
        "select coalesce(to_char(starttime, 'HH24:MI'), ''), coalesce(to_char(endtime, 'HH24:MI'), '') "
        "from room_jieci where jieciid = 1");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + "-" + c.end);
        // Every case starts from the same times, so a refused call can be told apart from a change
        // left behind by the case before it.
        Db().ExecuteSql(QStringLiteral("update room_jieci set starttime = '08:00', endtime = '08:45' where jieciid = 1"));
        try {
            Store::RunAll(Db(), {{QStringLiteral("select room_jieci_times(?, ?, ?)"),
                                  {1, QString::fromUtf8(c.start), QString::fromUtf8(c.end)}}});
            // Getting here means the call was accepted, which only cases with a stored value
            // allow.
            EXPECT_NE(c.stored, nullptr) << "accepted";
        } catch (const CDBException& e) {
            EXPECT_EQ(c.stored, nullptr) << e.what();
            // 22023 is the PostgreSQL SQLSTATE for an invalid parameter value; the check looks for
            // it in the exception's state text.
            EXPECT_TRUE(e.m_strStateNativeOrigin.contains(QStringLiteral("22023"))) << e.what();
        }
        // The row is read back whether or not the call was accepted; for example the
        // "8:00"/"08:45" case must still read 08:00|08:45.
        EXPECT_EQ(Rows(read, 2), QStringList{QString::fromUtf8(c.stored ? c.stored : "08:00|08:45")});
    }
}

// The grid refuses a malformed time as it is typed, and a row with one
// time or an end before its start when saved; good times are saved with
// the period, a new period's too.
TEST_F(PeriodTimesTest, DialogChecksAndSavesTimes)
{
    CDlgJieci dlg(Db());
    ShowAndWait(&dlg);
    CJieciGrid* grid = dlg.Grid();
    EXPECT_EQ(grid->GetItemText(CJieciGrid::kStart, 0), QStringLiteral("08:00"));
    EXPECT_EQ(grid->GetItemText(CJieciGrid::kEnd, 0), QStringLiteral("08:45"));

    // Each malformed start text brings exactly one message. The edit box is then clicked and given
    // 08:00 again, so the cell ends up unchanged.
    for (const char* typed : {"8:00", "25:00", "08:5", "八点"}) {
        Modal::Script script;
        EditCell(grid, CJieciGrid::kStart, 0, QString::fromUtf8(typed));
        EXPECT_EQ(script.Messages(), QStringList{"时间必须写成“时:分”，例如08:00！"}) << typed;
        QTest::mouseClick(grid->EditBox(), Qt::LeftButton);
        grid->EditBox()->setText(QStringLiteral("08:00"));
        QTest::keyClick(grid->EditBox(), Qt::Key_Return);
    }
    // Because every bad text was put back to 08:00, the grid must report no modification at all.
    EXPECT_FALSE(grid->IsModified());

    const struct {
        const char* start;
        const char* end;
        const char* message;
    } refused[] = {
        {"09:00", "08:45", "“第一节”的结束时间必须晚于开始时间！"},
        {"08:45", "08:45", "“第一节”的结束时间必须晚于开始时间！"},
        {"", "08:45", "“第一节”的开始时间和结束时间要么都填，要么都不填！"},
    };
    // These pairs pass the edit check but are refused by OnSave with one message naming the
    // period, and the stored start stays 08:00.
    for (const auto& c : refused) {
        // The edits themselves must be accepted; the refusal is expected only from OnSave.
        ASSERT_TRUE(EditCell(grid, CJieciGrid::kStart, 0, QString::fromUtf8(c.start)));
        ASSERT_TRUE(EditCell(grid, CJieciGrid::kEnd, 0, QString::fromUtf8(c.end)));
        Modal::Script script;
        EXPECT_FALSE(dlg.OnSave()) << c.start << "-" << c.end;
        EXPECT_EQ(script.Messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(Rows(QStringLiteral("select to_char(starttime, 'HH24:MI') from room_jieci where jieciid = 1")),
                  QStringList{"08:00"});
    }

    ASSERT_TRUE(EditCell(grid, CJieciGrid::kStart, 0, QStringLiteral("07:50")));
    ASSERT_TRUE(EditCell(grid, CJieciGrid::kEnd, 0, QStringLiteral("08:35")));
    // The grid's last row is the empty one used for adding a new period.
    const int fresh = grid->GetRowCount() - 1;
    ASSERT_TRUE(EditCell(grid, CJieciGrid::kName, fresh, QStringLiteral("晚自习")));
    ASSERT_TRUE(EditCell(grid, CJieciGrid::kOrder, fresh, QStringLiteral("99")));
    ASSERT_TRUE(EditCell(grid, CJieciGrid::kStart, fresh, QStringLiteral("21:45")));
    ASSERT_TRUE(EditCell(grid, CJieciGrid::kEnd, fresh, QStringLiteral("22:30")));
    Modal::Script script;
    EXPECT_TRUE(dlg.OnSave());
    EXPECT_TRUE(script.Messages().isEmpty()) << script.Messages().join('\n').toStdString();
    // The second period was not edited and keeps its stored times, while the first and the new
    // period are saved with the times just typed.
    EXPECT_EQ(Rows(QStringLiteral("select jieci, to_char(starttime, 'HH24:MI'), to_char(endtime, 'HH24:MI') "
                                  "from room_jieci where jieci in ('第一节', '第二节', '晚自习') order by jieciid"),
                   3),
              (QStringList{"第一节|07:50|08:35", "第二节|08:55|09:40", "晚自习|21:45|22:30"}));
}

// The chooser shows each period's times after its name (a period without
// times by name alone) and hands back the bare names.
TEST_F(PeriodTimesTest, ChooserShowsTimesAndReturnsNames)
{
    // Period 2 loses both of its times, so its item must show the name alone.
    Db().ExecuteSql(QStringLiteral("update room_jieci set starttime = null, endtime = null where jieciid = 2"));
    CDLGChooseJieci dlg(m_app);
    dlg.SetPeriodClocks(AdminStore::PeriodClocks(Db()));
    // Ids 1 and 2 are preselected, so OK accepts at once and returns both periods.
    dlg.m_sChoosedIds = QStringLiteral("1,2");
    dlg.InitDialog();
    // The chooser must list one item for each of the application's periods.
    ASSERT_EQ(dlg.PeriodList()->count(), m_app.m_nJieciCount);
    EXPECT_EQ(dlg.PeriodList()->item(0)->text(), QStringLiteral("第一节 08:00–08:45"));
    EXPECT_EQ(dlg.PeriodList()->item(1)->text(), QStringLiteral("第二节"));
    EXPECT_EQ(dlg.PeriodList()->item(2)->text(), QStringLiteral("第三节 10:00–10:45"));
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Names come back bare, without the times shown in the items.
    EXPECT_EQ(dlg.m_sChoosedNames, QStringLiteral("第一节,第二节"));
    EXPECT_EQ(dlg.m_sChoosedIds, QStringLiteral("1,2"));
}
