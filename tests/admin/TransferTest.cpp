// "数据转换" against the test server, through the main view's command and
// its transaction: three confirmations, the statement in the background
// worker, "关闭" keeps the transfer and "取消" undoes it.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "DlgTransXueqi.h"
#include "DlgXueqiDataTransfer.h"
#include "SettingsFixture.h"

namespace {

const QString kLabel = QStringLiteral("2026-2027.1");

}  // namespace

TEST_F(SettingsTest, TransferConfirmationsAndTransaction)
{
    enum Close { kClose, kCancel };
    const struct {
        const char* name;
        CDlgXueqiDataTransfer::Mode mode;
        std::vector<int> answers;  // to the confirmations
        Close close;
        bool stored;
    } cases[] = {
        {"no at the second confirmation", CDlgXueqiDataTransfer::kRollover, {QMessageBox::Yes, QMessageBox::No}, kClose,
         false},
        {"rollover, then 取消", CDlgXueqiDataTransfer::kRollover,
         {QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes}, kCancel, false},
        {"vacation, then 取消", CDlgXueqiDataTransfer::kVacation,
         {QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes}, kCancel, false},
        {"rollover, then 关闭", CDlgXueqiDataTransfer::kRollover,
         {QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes}, kClose, true},
    };
    CTessariumView& view = MakeView();
    const int rooms0 = Count(QStringLiteral("select count(*)::integer from room_xueqi where room_xueqi = 0"));
    ASSERT_GT(rooms0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::deque<int> answers(c.answers.begin(), c.answers.end());
        QStringList questions;
        QStringList infos;
        bool ran = false;
        Modal::Script script([&](const Modal::Event& e, QString&) {
            if (auto* chooser = dynamic_cast<CDlgTransXueqi*>(e.dialog)) {
                chooser->YearBox()->setCurrentText(QStringLiteral("2026-2027"));
                chooser->SemesterBox()->setCurrentText(QStringLiteral(".1"));
                chooser->OnOK();
                return chooser->result();
            }
            if (auto* dlg = dynamic_cast<CDlgXueqiDataTransfer*>(e.dialog)) {
                ran = dlg->RunTransfer(c.mode);
                (c.close == kClose ? dlg->CloseButton() : dlg->CancelButton())->click();
                return dlg->result();
            }
            if (e.buttons == Modal::Buttons::Ok) {
                infos << e.text;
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
            EXPECT_EQ(questions[n - 1], CDlgXueqiDataTransfer::Question(c.mode, kLabel, n));
        EXPECT_EQ(ran, c.answers.size() == 3);
        if (ran)
            EXPECT_EQ(infos, QStringList{c.mode == CDlgXueqiDataTransfer::kRollover
                                             ? QStringLiteral("操作完成!您对下学期的操作应转到本学期")
                                             : QStringLiteral("操作完成!")});
        else
            EXPECT_TRUE(infos.isEmpty());
        EXPECT_EQ(Count(QStringLiteral("select count(*)::integer from room_backup where xueqi = ?"), {kLabel}) > 0,
                  c.stored);
        // The rollover moves semester 1 (empty here) into semester 0.
        EXPECT_EQ(Count(QStringLiteral("select count(*)::integer from room_xueqi where room_xueqi = 0")),
                  c.stored ? 0 : rooms0);
    }
    EXPECT_TRUE(m_app.m_db.IsConnected());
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
