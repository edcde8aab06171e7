// The summary on the small campus: a correction refuses the characters
// every user text refuses, and the printout's preview shows landscape pages.

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>

#include "SummaryFixture.h"
#include "UsageText.h"

namespace {

const int kMon = CTessariumAPHZ::kFirstPeriod;  // Monday, first shown period

TEST_F(SummaryTest, CorrectionRefusesTheCharactersOfEveryUserText)
{
    const QString refusal = CheckUserText(QStringLiteral(","), false, UserTextMessage::ConditionBar);
    ASSERT_FALSE(refusal.isEmpty());
    const QString bad[] = {QStringLiteral("张'三(1-3)"), QStringLiteral("甲|乙(2)"), QStringLiteral("甲,乙(2)"),
                           QStringLiteral("数学系(1)张,三(4)")};
    for (const QString& text : bad)
        EXPECT_EQ(CTessariumAPHZ::CheckUsageString(text, 18), refusal) << text.toStdString();

    Show({1});
    const int row = Row(QStringLiteral("一教101"));
    const QString before = Grid().GetItemText(kMon + 2, row);
    EXPECT_EQ(Edit(kMon + 2, row, QStringLiteral("数学系(1-9,12)物理,化学(10)")), QStringList{refusal});
    EXPECT_EQ(Grid().GetItemText(kMon + 2, row), before);
    EXPECT_EQ(Grid().ChangeCount(), 0);
}

TEST_F(SummaryTest, PrintPreviewShowsLandscapePages)
{
    Show({1, 2});
    bool seen = false;
    Modal::Script script([&](const Modal::Event& e, QString&) {
        auto* preview = e.dialog ? e.dialog->findChild<QPrintPreviewWidget*>() : nullptr;
        if (!preview)
            return int(QDialog::Rejected);
        seen = true;
        EXPECT_EQ(preview->orientation(), QPageLayout::Landscape);
        // Drawing the pages leaves the preview in the printout's layout.
        preview->updatePreview();
        EXPECT_GE(preview->pageCount(), 1);
        EXPECT_EQ(preview->orientation(), QPageLayout::Landscape);
        return int(QDialog::Rejected);
    });
    m_dialog->OnPrint();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(script.Messages().isEmpty()) << script.Messages().join('|').toStdString();
}

}  // namespace
