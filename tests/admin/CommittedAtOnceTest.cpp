// Every administration write is committed when it succeeds: a second
// session sees it at once and the program's session is back in
// auto-commit, whatever ran before in the same run of the program (a
// whole-screen unit that was cancelled, a semester transfer).
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>

#include <functional>

#include "DlgPassword.h"
#include "DlgRoomMain.h"
#include "DlgTransXueqi.h"
#include "DlgUseRoom.h"
#include "DlgXueqiDataTransfer.h"
#include "ErrorGuard.h"
#include "PPASetDate.h"
#include "PPSConfig.h"
#include "RoomGrid.h"
#include "SettingsFixture.h"
#include "UnitOfWork.h"

namespace {

// 二教201 and 二教202 of the small campus (per-semester ids).
const int kRestrictedRoom = 13;
const int kOtherRoom = 14;

}  // namespace

class CommittedAtOnceTest : public SettingsTest {
public:
    // Creates the login with the password old-secret, which the password case later checks no
    // longer works, and marks the restricted room with limit code 1001 so that the close and open
    // cases act on a restricted room.
    void SetUp() override
    {
        SettingsTest::SetUp();
        m_login = UniqueLogin("committed");
        m_app.m_db.ExecuteSql(QStringLiteral("{call user_management (3,?,?,?,?)}"),
                              {m_login, QStringLiteral("王五"), QStringLiteral("管理"), QStringLiteral("old-secret")});
        m_app.m_db.ExecuteSql(QStringLiteral("update room_xueqi set limit_xz = 1001 where id = ?"), {kRestrictedRoom});
    }
    void TearDown() override
    {
        // "if exists" keeps TearDown from failing when SetUp stopped before the role was created.
        TestServer::Admin(QStringLiteral("drop role if exists \"%1\"").arg(m_login));
        SettingsTest::TearDown();
    }

    // What came before: a whole-screen unit that wrote and was cancelled.
    void CancelledScreen()
    {
        // The outer unit opens a transaction only at its first write. The inner unit's Commit
        // therefore stays inside it, and the Rollback discards the week count of 52. The check
        // after the loop in EachWriteIsCommitted confirms that value never arrived.
        CUnitOfWork screen(m_app.m_db, CUnitOfWork::Start::AtFirstWrite);
        {
            CUnitOfWork write(m_app.m_db);
            m_app.m_db.ExecuteSql(QStringLiteral("update configer set xueqi_weekcount = 52 where xueqi = 1"));
            write.Commit();
        }
        // After this the loop asserts that the session is back in auto-commit before each write.
        screen.Rollback();
    }
    // What came before: a vacation transfer through its dialog, under a
    // label of its own.
    void Transfer()
    {
        // Each call gets a label of its own (".1", ".2", ...). AfterASemesterTransfer can then
        // compare the number of distinct backup labels with m_nTransfers.
        const QString semester = QStringLiteral(".%1").arg(++m_nTransfers);
        CDlgXueqiDataTransfer dlg(m_app.m_db, m_app.m_tStartDay.date());
        // The semester chooser gets the label and is confirmed. Every other box is answered Ok
        // when Ok is its only button, and Yes otherwise.
        Modal::Script script([&](const Modal::Event& e, QString&) {
            if (auto* chooser = dynamic_cast<CDlgTransXueqi*>(e.dialog)) {
                chooser->SemesterBox()->setCurrentText(semester);
                chooser->OnOK();
                return chooser->result();
            }
            return int(e.buttons == Modal::Buttons::Ok ? QMessageBox::Ok : QMessageBox::Yes);
        });
        EXPECT_TRUE(dlg.RunTransfer(CDlgXueqiDataTransfer::kVacation));
    }

    // Opens or closes the restricted room on Friday of week 5, period 1.
    void LimitRoom(int mode)
    {
        // Mode 0 closes the cell and mode 1 opens it, as the two cases and their OpenCells checks
        // show. Weekday index 4 is Friday, counting Monday as index 0.
        CDlgUseRoom dlg(m_app.m_db, m_app);
        dlg.m_nMode = mode;
        dlg.m_sRoomId = QString::number(kRestrictedRoom);
        dlg.m_sRoomName = QStringLiteral("二教201");
        dlg.OnInitDialog();
        dlg.WeekdayList()->setCurrentIndex(4);
        dlg.EndSlider()->setValue(5);
        dlg.StartSlider()->setValue(5);
        dlg.PeriodList()->item(0)->setCheckState(Qt::Checked);
        Modal::Script script;
        dlg.OnAction();
        // The completion message is the only box expected, so an input error would show up here.
        EXPECT_EQ(script.Messages().size(), 1);
    }
    int OpenCells()
    {
        // Date id 55 is Friday of week 5. The ids in these tests read as week times ten plus the
        // weekday number, with Monday as 1. An empty ap_user marks an open cell, so the count is 1
        // when open and 0 when closed.
        return Count(QStringLiteral("select count(*)::integer from room_ap where ap_roomid = ? and ap_dateid = 55 "
                                    "and ap_jiecidm = 1 and ap_user = ''"),
                     {kRestrictedRoom});
    }

    // Every administration write, each followed by what a second session
    // must see at once.
    void EachWriteIsCommitted(const std::function<void()>& before)
    {
        // Each case has a name for the trace, the write made through a dialog, and a check of the
        // database. The check must be false before the write and true after it.
        const struct {
            const char* name;
            std::function<void()> write;
            std::function<bool()> seen;
        } cases[] = {
            {"  初始化",
             [&] {
                 // Semester index 2 is initialised, with the confirmation answered Yes. The case
                 // counts as seen when four rooms are enabled for room_xueqi 1.
                 CDlgRoomMain dlg(m_app.m_db, m_app);
                 dlg.SemesterList()->setCurrentIndex(2);
                 Modal::Script script;
                 script.Answer(QMessageBox::Yes);
                 dlg.OnInitialise();
             },
             [&] { return Count(QStringLiteral("select count(*)::integer from room_xueqi where room_xueqi = 1")) == 4; }},
            {"禁用受限教室", [&] { LimitRoom(0); }, [&] { return OpenCells() == 0; }},
            {"启用受限教室", [&] { LimitRoom(1); }, [&] { return OpenCells() == 1; }},
            {"password change",
             [&] {
                 // The new password is typed twice, matching, so the only message expected is the
                 // change confirmation for this login.
                 CDlgPassword dlg(m_app.m_db, m_login, true);
                 dlg.PasswordEdit()->setText(QStringLiteral("new-secret"));
                 dlg.ConfirmEdit()->setText(QStringLiteral("new-secret"));
                 Modal::Script script;
                 dlg.OnOK();
                 EXPECT_EQ(script.Messages(), QStringList{CDlgPassword::ChangedMessage(m_login)});
             },
             [&] {
                 // Both halves are needed: the new password connects, and the old one no longer
                 // does.
                 return CanConnect(m_login, QStringLiteral("new-secret")) &&
                        !CanConnect(m_login, QStringLiteral("old-secret"));
             }},
            {"settings OK",
             [&] {
                 // The sheet is accepted first, and then Apply writes the new week count of 7 for
                 // semester 2.
                 CPPSConfig sheet(m_app);
                 sheet.DatePage()->OnRadio(2);
                 sheet.DatePage()->WeeksEdit()->setText(QStringLiteral("7"));
                 sheet.OnOK();
                 ASSERT_EQ(sheet.result(), QDialog::Accepted);
                 sheet.Apply(m_app);
             },
             [&] { return Count(QStringLiteral("select xueqi_weekcount from configer where xueqi = 2")) == 7; }},
            {"room-semester save offered on a semester change",
             [&] {
                 CDlgRoomMain dlg(m_app.m_db, m_app);
                 dlg.SemesterList()->setCurrentIndex(1);
                 CRoomXueqiGrid* grid = dlg.XueqiGrid();
                 int row = -1;
                 // The last grid row is the trailing new row and is skipped. The row stays -1 if
                 // the other room is not listed, which the ASSERT catches.
                 for (int r = 0; r < grid->GetRowCount() - 1; ++r)
                     if (grid->GetExtraTextAt(CRoomXueqiGrid::kId, r).toInt() == kOtherRoom)
                         row = r;
                 ASSERT_GE(row, 0);
                 // Setting the code, the row state and the grid's modified flag makes the semester
                 // change offer a save. Answering Yes writes 1001 for the other room.
                 grid->SetExtraTextAt(CRoomXueqiGrid::kLimitCode, row, QStringLiteral("1001"));
                 grid->SetRowStateAt(row, CVEKGrid::kModified);
                 grid->SetModifiedFlag(true);
                 Modal::Script script;
                 script.Answer(QMessageBox::Yes);
                 dlg.SemesterList()->setCurrentIndex(2);
                 EXPECT_EQ(script.Messages().size(), 1);
             },
             [&] {
                 return Count(QStringLiteral("select limit_xz from room_xueqi where id = ?"), {kOtherRoom}) == 1001;
             }},
        };
        // before() runs ahead of every case, not once. The state left by a cancelled unit or a
        // transfer is therefore fresh for each write, and with six cases m_nTransfers ends at 6.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            before();
            ASSERT_TRUE(m_app.m_db.IsAutoCommit());
            EXPECT_FALSE(c.seen());
            c.write();
            EXPECT_TRUE(c.seen());
            EXPECT_TRUE(m_app.m_db.IsAutoCommit());
        }
        // What the cancelled screen wrote never arrived.
        EXPECT_NE(Count(QStringLiteral("select xueqi_weekcount from configer where xueqi = 1")), 52);
    }

    // The login created in SetUp and dropped in TearDown.
    QString m_login;
    // The number of transfers run so far. It also provides the next label.
    int m_nTransfers = 0;
};

TEST_F(CommittedAtOnceTest, AfterACancelledWholeScreenUnit)
{
    EachWriteIsCommitted([this] { CancelledScreen(); });
}

TEST_F(CommittedAtOnceTest, AfterASemesterTransfer)
{
    EachWriteIsCommitted([this] { Transfer(); });
    // Each transfer had its own label, so each leaves one distinct jb_xueqi in the backup table.
    EXPECT_EQ(Count(QStringLiteral("select count(distinct jb_xueqi)::integer from room_jieci_backup")), m_nTransfers);
}
