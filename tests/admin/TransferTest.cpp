// "数据转换" against the test server, through the main view's command:
// three confirmations, then the statement in the background worker as one
// unit of work that is committed before the dialog says "操作完成!" (a
// second session sees it while the dialog is still open); "关闭" and
// "取消" afterwards undo nothing.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "DlgTransXueqi.h"
#include "DlgXueqiDataTransfer.h"
#include "SettingsFixture.h"
#include "UnitOfWork.h"

namespace {

// Runs a transfer into the label ".1" from the main view's start day,
// answering every question yes; the texts of the messages shown go into
// `messages`.
bool RunTransferToLabelOne(CTessariumApp& app, CDlgXueqiDataTransfer::Mode mode, QStringList& messages)
{
    CDlgXueqiDataTransfer dlg(app.m_db, app.m_tStartDay.date());
    Modal::Script script([&](const Modal::Event& e, QString&) {
        if (auto* chooser = dynamic_cast<CDlgTransXueqi*>(e.dialog)) {
            chooser->SemesterBox()->setCurrentText(QStringLiteral(".1"));
            chooser->OnOK();
            return chooser->result();
        }
        if (e.buttons == Modal::Buttons::Ok)
            messages << e.text;
        return int(e.buttons == Modal::Buttons::Ok ? QMessageBox::Ok : QMessageBox::Yes);
    });
    return dlg.RunTransfer(mode);
}

}  // namespace

TEST_F(SettingsTest, TransferConfirmationsAndCommit)
{
    enum Close { kClose, kCancel };
    const struct {
        const char* name;
        const char* semester;  // of the label 2026-2027…
        CDlgXueqiDataTransfer::Mode mode;
        std::vector<int> answers;  // to the confirmations
        Close close;
        bool stored;
    } cases[] = {
        {"no at the second confirmation", ".1", CDlgXueqiDataTransfer::kRollover, {QMessageBox::Yes, QMessageBox::No},
         kCancel, false},
        {"vacation, then 取消", ".2", CDlgXueqiDataTransfer::kVacation,
         {QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes}, kCancel, true},
        {"rollover, then 关闭", ".3", CDlgXueqiDataTransfer::kRollover,
         {QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes}, kClose, true},
        {"rollover, then 取消", ".4", CDlgXueqiDataTransfer::kRollover,
         {QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes}, kCancel, true},
    };
    CTessariumView& view = MakeView();
    const int rooms0 = Count(QStringLiteral("select count(*)::integer from room_xueqi where room_xueqi = 0"));
    ASSERT_GT(rooms0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString label = QStringLiteral("2026-2027") + QString::fromUtf8(c.semester);
        // The label's stored periods and semester 0's rooms, as a second
        // session sees them.
        const auto stored = [&] {
            return Count(QStringLiteral("select count(*)::integer from room_jieci_backup where jb_xueqi = ?"),
                         {label}) > 0;
        };
        const auto rooms = [&] {
            return Count(QStringLiteral("select count(*)::integer from room_xueqi where room_xueqi = 0"));
        };
        const int roomsBefore = rooms();
        std::deque<int> answers(c.answers.begin(), c.answers.end());
        QStringList questions;
        QStringList infos;
        bool storedAtInfo = false;
        bool ran = false;
        Modal::Script script([&](const Modal::Event& e, QString&) {
            if (auto* chooser = dynamic_cast<CDlgTransXueqi*>(e.dialog)) {
                chooser->YearBox()->setCurrentText(QStringLiteral("2026-2027"));
                chooser->SemesterBox()->setCurrentText(QString::fromUtf8(c.semester));
                chooser->OnOK();
                return chooser->result();
            }
            if (auto* dlg = dynamic_cast<CDlgXueqiDataTransfer*>(e.dialog)) {
                ran = dlg->RunTransfer(c.mode);
                // Still open: the transfer is there for everyone already.
                EXPECT_EQ(stored(), c.stored);
                (c.close == kClose ? dlg->CloseButton() : dlg->CancelButton())->click();
                return dlg->result();
            }
            if (e.buttons == Modal::Buttons::Ok) {
                infos << e.text;
                storedAtInfo = stored();
                return int(QMessageBox::Ok);
            }
            questions << e.text;
            if (answers.empty())
                return int(QMessageBox::No);
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
        view.OnCommand(Cmd::DataTransfer);
        ASSERT_EQ(questions.size(), int(c.answers.size()));
        for (int n = 1; n <= questions.size(); ++n)
            EXPECT_EQ(questions[n - 1], CDlgXueqiDataTransfer::Question(c.mode, label, n));
        EXPECT_EQ(ran, c.stored);
        if (ran) {
            EXPECT_EQ(infos, QStringList{c.mode == CDlgXueqiDataTransfer::kRollover
                                             ? QStringLiteral("操作完成!您对下学期的操作应转到本学期")
                                             : QStringLiteral("操作完成!")});
            EXPECT_TRUE(storedAtInfo);
        } else {
            EXPECT_TRUE(infos.isEmpty());
        }
        // Whatever closed the dialog, the transfer stays.
        EXPECT_EQ(stored(), c.stored);
        // A rollover moves semester 1 (empty here) into semester 0.
        const bool rolled = c.stored && c.mode == CDlgXueqiDataTransfer::kRollover;
        EXPECT_EQ(rooms(), rolled ? 0 : roomsBefore);
        EXPECT_TRUE(m_app.m_db.IsAutoCommit());
    }
    EXPECT_TRUE(m_app.m_db.IsConnected());
}

// A failing transfer (a label used before) shows the server's message, says
// nothing of completion and leaves nothing behind.
TEST_F(SettingsTest, FailedTransferIsUndone)
{
    m_database.Db().ExecuteSql(
        QStringLiteral("insert into room_backup (xueqi, id, croomid, building, louname, room, roomname, zws, zkrs, "
                       "use_sm, limit_sm) values ('2026-2027.1', 1, 1, 1, 'x', 'x', 'x', 0, 0, '', '')"));
    QStringList messages;
    EXPECT_FALSE(RunTransferToLabelOne(m_app, CDlgXueqiDataTransfer::kVacation, messages));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("已经有名为"))) << messages[0].toStdString();
    EXPECT_EQ(Count(QStringLiteral("select count(*)::integer from room_jieci_backup")), 0);
    EXPECT_TRUE(m_app.m_db.IsAutoCommit());
}

// Another clerk is saving a lending in semester 0 while the rollover runs:
// the rollover waits for it at most the lock timeout, then says so in one
// Chinese sentence and leaves everything as it was; the lending is kept.
TEST_F(SettingsTest, TransferMeetingALendingInProgressIsToldAndChangesNothing)
{
    CVekSqlOdbc other = m_database.Connect();
    auto lending = std::make_unique<CUnitOfWork>(other);
    other.ExecuteSql(QStringLiteral("{call room_ap_update (?,?,?,?)}"),
                     {QStringLiteral("学生会"), 11, 32, QStringLiteral("1")});

    QStringList messages;
    EXPECT_FALSE(RunTransferToLabelOne(m_app, CDlgXueqiDataTransfer::kRollover, messages));
    EXPECT_EQ(messages, QStringList{QStringLiteral("这些教室正被其他用户修改，刚才的操作没有保存；请稍后再做一次。")});
    EXPECT_EQ(Count(QStringLiteral("select count(*)::integer from room_jieci_backup")), 0);
    EXPECT_TRUE(m_app.m_db.IsAutoCommit());

    lending->Commit();
    lending.reset();
    other.Disconnect();
    EXPECT_EQ(SmallCampus::Cell(m_database.Db(), 11, 32, 1), QStringLiteral("学生会"));
}

TEST(TransferLabelTest, SchoolYearsAroundTheSemesterAndTheLabel)
{
    const struct {
        QDate firstDay;
        const char* first;
        const char* current;
        const char* last;
    } cases[] = {
        {QDate(2026, 9, 7), "2021-2022", "2026-2027", "2027-2028"},
        {QDate(2027, 3, 1), "2021-2022", "2026-2027", "2027-2028"},
        {QDate(2027, 7, 12), "2021-2022", "2026-2027", "2027-2028"},
        {QDate(2004, 8, 30), "1999-2000", "2004-2005", "2005-2006"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstDay.toString().toStdString());
        CDlgTransXueqi dlg(c.firstDay);
        ASSERT_EQ(dlg.YearBox()->count(), 7);
        EXPECT_EQ(dlg.YearBox()->itemText(0), QString::fromUtf8(c.first));
        EXPECT_EQ(dlg.YearBox()->currentText(), QString::fromUtf8(c.current));
        EXPECT_EQ(dlg.YearBox()->itemText(6), QString::fromUtf8(c.last));
        EXPECT_FALSE(dlg.YearBox()->isEditable());
        EXPECT_TRUE(dlg.SemesterBox()->isEditable());
    }

    CDlgTransXueqi dlg(QDate(2026, 9, 7));
    // No semester is chosen beforehand, so OK right away is refused.
    EXPECT_EQ(dlg.SemesterBox()->currentText(), QString());
    {
        Modal::Script script;
        dlg.OnOK();
        EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("你必须输入或选择学年和学期！")});
        EXPECT_NE(dlg.result(), QDialog::Accepted);
    }
    const struct {
        const char* semester;
        const char* label;  // empty: refused
    } labels[] = {{" .3 ", "2026-2027.3"}, {"暑假", "2026-2027暑假"}, {"  ", ""}, {"", ""}};
    for (const auto& l : labels) {
        SCOPED_TRACE(l.semester);
        dlg.SemesterBox()->setEditText(QString::fromUtf8(l.semester));
        Modal::Script script;
        dlg.setResult(QDialog::Rejected);
        dlg.OnOK();
        if (*l.label) {
            EXPECT_TRUE(script.Messages().isEmpty());
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_EQ(dlg.Label(), QString::fromUtf8(l.label));
        } else {
            EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("你必须输入或选择学年和学期！")});
            EXPECT_EQ(dlg.result(), QDialog::Rejected);
        }
    }
}
