// Saving after a partial save or a cancelled notice file, the period
// chooser with fourteen periods, and the main window's first size.

#include <QGuiApplication>
#include <QScreen>

#include "LendingFixture.h"

namespace {

const QString kNoChosenDay1 =
    QStringLiteral("你有第1周星期2修改过的教室不在所选的日期中,请重新选择这一天后再保存!");
const QString kSaveUnprinted = QStringLiteral("教室借用通知单没有打印。要不打印通知单，直接保存吗？");

// A save that could write only the day still chosen; the clerk chooses the
// other day again, keeps the saved one chosen, and saves it.
TEST_F(LendingTest, ADayChosenAgainAfterAPartialSaveIsSaved)
{
    CTessariumView& view = MakeView();
    ClickDay(2, 3, {1});
    ClickDay(1, 2, {1});
    view.OnQuery();
    Lend(QStringLiteral("甲"), {Row(QStringLiteral("一教102"), 2, 3), Row(QStringLiteral("一教101"), 1, 2)});
    ClickDay(1, 2, {});  // week 1 goes, its lent row stays
    {
        Modal::Script script;
        EXPECT_FALSE(view.SaveLendings());
        EXPECT_EQ(script.Messages(), QStringList{kNoChosenDay1});
    }
    EXPECT_EQ(Cell(12, 23, 1), QStringLiteral("甲"));

    ClickDay(1, 2, {1});  // week 2 stays chosen: it was saved
    {
        Modal::Script script;
        EXPECT_TRUE(view.SaveLendings());
        EXPECT_TRUE(script.Messages().isEmpty()) << script.Messages().join('|').toStdString();
    }
    EXPECT_EQ(Cell(11, 12, 1), QStringLiteral("甲"));
    EXPECT_EQ(History().size(), 2);
    EXPECT_FALSE(view.m_bModified);

    // Other periods for the saved day make it a new lending that needs rows.
    ClickDay(2, 3, {2});
    Lend(QStringLiteral("甲"), {Row(QStringLiteral("一教102"), 1, 2)});
    Modal::Script script;
    EXPECT_FALSE(view.SaveLendings());
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("你有第2周星期3的教室没有安排")});
}

// Printing before saving with no printer: the notices go to a PDF file.
// Cancelling its file dialog asks whether to save unprinted.
TEST_F(LendingTest, CancelledNoticeFileAsksWhetherToSaveUnprinted)
{
    struct Case {
        QMessageBox::StandardButton answer;
        bool saved;
    };
    for (const Case c : {Case{QMessageBox::No, false}, Case{QMessageBox::Yes, true}}) {
        CTessariumView& view = MakeView();
        ClickDay(1, 2, {1});
        view.OnQuery();
        Lend(QStringLiteral("乙"), {Row(QStringLiteral("一教102"), 1, 2)});
        m_app.m_bPrintBeforeSave = 1;
        Modal::Script script;
        script.AnswerFile(QString()).Answer(c.answer);
        EXPECT_EQ(view.SaveLendings(), c.saved);
        EXPECT_EQ(script.Messages(), QStringList{kSaveUnprinted});
        EXPECT_EQ(script.events.front().kind, Modal::Event::SaveFile);
        EXPECT_EQ(Cell(12, 12, 1), c.saved ? QStringLiteral("乙") : QString());
        EXPECT_EQ(view.m_bModified, !c.saved);
    }
}

TEST(PeriodChooser, ShowsEveryOneOfFourteenPeriods)
{
    CSemesterState state;
    state.m_nJieciCount = 14;
    for (int i = 0; i < 14; ++i) {
        state.m_nJieciId[i] = i + 1;
        state.m_sJieciName[i] = QStringLiteral("第%1节").arg(i + 1);
    }
    CDLGChooseJieci chooser(state);
    chooser.m_sTitle = QStringLiteral("第3周星期三");
    chooser.InitDialog();
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    QListWidget* list = chooser.PeriodList();
    ASSERT_EQ(list->count(), 14);
    const QRect last = list->visualItemRect(list->item(13));
    EXPECT_TRUE(list->viewport()->rect().contains(last)) << last.bottom() << " " << list->viewport()->height();
}

TEST(MainFrame, OpensAtTheScreensAvailableSize)
{
    CMainFrame frame;
    EXPECT_EQ(frame.geometry(), QGuiApplication::primaryScreen()->availableGeometry());
}

}  // namespace
