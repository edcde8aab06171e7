// The main view reloads what the administration screens change as soon as
// they close, and never dates a lending from a calendar the database no
// longer holds.
#include <QPushButton>

#include "AdminStore.h"
#include "DlgRoomMain.h"
#include "DlgTransXueqi.h"
#include "DlgXueqiDataTransfer.h"
#include "SettingsFixture.h"

// After the rollover the calendar is the next semester's, and the next
// lending's notice and history entry carry its dates.
TEST_F(SettingsTest, AfterATransferTheCalendarAndTheNextLendingAreTheNewSemesters)
{
    CVekSqlOdbc& db = m_database.Db();
    db.ExecuteSql(QStringLiteral("update configer set xueqi_weekcount = 20, xueqi_startday = '2027-03-01' where xueqi = 1"));
    db.ExecuteSql(QStringLiteral("select roomxueqi_update(3, 0, 1, 1000, 1)"));
    CTessariumView& view = MakeView();
    ASSERT_EQ(view.m_tStart.date(), QDate(2026, 9, 7));

    Modal::Script script([&](const Modal::Event& e, QString&) {
        if (auto* chooser = dynamic_cast<CDlgTransXueqi*>(e.dialog)) {
            chooser->SemesterBox()->setCurrentText(QStringLiteral(".1"));
            chooser->OnOK();
            return chooser->result();
        }
        if (auto* dlg = dynamic_cast<CDlgXueqiDataTransfer*>(e.dialog)) {
            dlg->RunTransfer(CDlgXueqiDataTransfer::kRollover);
            dlg->CloseButton()->click();
            return dlg->result();
        }
        return int(e.buttons == Modal::Buttons::Ok ? QMessageBox::Ok : QMessageBox::Yes);
    });
    view.OnCommand(Cmd::DataTransfer);
    EXPECT_EQ(view.m_tStart.date(), QDate(2027, 3, 1));
    EXPECT_EQ(m_app.m_nWeekCount, 20);

    // Monday of week 2 is 2027-03-08.
    ClickDay(2, 1, {4});
    ASSERT_EQ(view.Doc().Days().size(), 1);
    EXPECT_TRUE(view.Doc().Days()[0]->sDayLabel.startsWith(QStringLiteral("2027年03月08日")))
        << view.Doc().Days()[0]->sDayLabel.toStdString();
    view.OnQuery();
    const int row = Row(QStringLiteral("一教101"), 2, 1);
    ASSERT_GE(row, 0);
    EXPECT_TRUE(Lend(QStringLiteral("外语学院"), {row}).isEmpty());
    Modal::Script saving;
    EXPECT_TRUE(view.SaveLendings());
    EXPECT_EQ(History().value(History().size() - 1),
              QStringLiteral("一教101,|2027年03月08日\n第2周星期一|第四节|外语学院"));
}

// Another clerk moves the semester's first day while lendings wait on this
// screen: the save says so, writes nothing and shows the new calendar.
TEST_F(SettingsTest, ALendingIsNotDatedFromACalendarThatChanged)
{
    CTessariumView& view = MakeView();
    ClickDay(3, 2, {1});
    view.OnQuery();
    const int row = Row(QStringLiteral("一教102"), 3, 2);
    ASSERT_GE(row, 0);
    EXPECT_TRUE(Lend(QStringLiteral("外语学院"), {row}).isEmpty());

    CVekSqlOdbc other = m_database.Connect();
    QVector<AdminStore::SemesterDates> dates = AdminStore::LoadSemesterDates(other);
    const QVector<AdminStore::SemesterDates> loaded = dates;
    dates[0].firstDay = QDate(2026, 8, 31);
    AdminStore::SaveSemesterDates(other, loaded, dates);
    other.Disconnect();

    const int historyBefore = History().size();
    Modal::Script script;
    EXPECT_FALSE(view.SaveLendings());
    EXPECT_EQ(script.Messages(),
              QStringList{QStringLiteral("本学期的日期已经改变(第一天现在是2026年08月31日，共18周)，请重新选择日期和教室后再借用。")});
    EXPECT_EQ(History().size(), historyBefore);
    EXPECT_EQ(Cell(12, 42, 1), QString()) << "the cell the lending meant moved to week 4";
    EXPECT_EQ(Cell(12, 32, 1), QString());
    EXPECT_EQ(view.m_tStart.date(), QDate(2026, 8, 31));
    EXPECT_TRUE(view.Doc().IsEmpty());
    EXPECT_FALSE(view.m_bModified);
}

// A period renamed in room maintenance's period dialog is the main grid's
// column title as soon as room maintenance closes.
TEST_F(SettingsTest, RoomMaintenanceReloadsThePeriods)
{
    CTessariumView& view = MakeView();
    ASSERT_EQ(view.Grid()->GetColumnTitle(CMainRoom::kFirstPeriod), QStringLiteral("第一节"));
    Modal::Script script([&](const Modal::Event& e, QString&) {
        if (dynamic_cast<CDlgRoomMain*>(e.dialog)) {
            m_app.m_db.ExecuteSql(QStringLiteral("select room_jieci_update(2, 1, '早读', 1, '', 2)"));
            return int(QDialog::Rejected);
        }
        return int(QMessageBox::No);
    });
    view.OnCommand(Cmd::RoomConfig);
    EXPECT_EQ(view.Grid()->GetColumnTitle(CMainRoom::kFirstPeriod), QStringLiteral("早读"));
    EXPECT_EQ(view.Grid()->GetColumnCount(), CMainRoom::kFirstPeriod + 11);
    EXPECT_EQ(m_app.m_sJieciName[0], QStringLiteral("早读"));
}
