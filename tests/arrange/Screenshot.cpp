// Pictures of the advanced options sheet on the demo campus: the history
// page with every entry, the lend-by-week page after a chained query with
// two rooms ticked, the fill page showing the conflicts of a used room, and
// one printed notice sheet with a notice of each kind.
//
// Usage: arrange_screenshot DATABASE OUTPUT_FOLDER   (run by scripts/screenshot.sh)

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSlider>
#include <QTabWidget>
#include <QLabel>

#include <cstdio>

#include "DlgSpecialLendHistory.h"
#include "HistoryNotice.h"
#include "Modal.h"
#include "ProgramIcons.h"
#include "PPADlgOthers.h"
#include "PPARoomLendHistory.h"
#include "PPASearch.h"
#include "PPSHiOperator.h"
#include "ScreenshotSupport.h"
#include "TessariumApp.h"
#include "TimetableStore.h"

namespace {

void Choose(const CWeekControls& week, int start, int end, int weekday, const QVector<int>& rows)
{
    week.m_sliderEnd->setValue(end);
    week.m_sliderStart->setValue(start);
    week.m_listWeekday->setCurrentRow(weekday - 1);
    for (int row : rows)
        if (QListWidgetItem* item = week.m_listJieci->item(row))
            item->setCheckState(Qt::Checked);
}

// One notice sheet of A4 at 100 dots per inch.
QImage NoticeSheet(const QVector<HistoryNoticeEntry>& entries)
{
    CHistoryNotice notice(entries, App().m_sSchoolName, App().m_sUserName, QDate::currentDate());
    notice.SetPaper(210, 297);
    QImage image(827, 1169, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    notice.DrawPage(painter, 1, 100.0);
    return image;
}

bool Take(CTessariumApp& app, const QString& folder)
{
    bool ok = true;
    // Questions are answered No (Screenshot::Run): No to the overwrite
    // question shows the fill's conflicts.  The row marks the program shows.
    const ProgramIcons icons;
    CPPSHiOperator sheet(app.Work());
    sheet.resize(1100, 650);
    sheet.show();
    sheet.OnInitDialog();

    // History: every entry, newest first.
    CPPARoomLendHistory* history = sheet.HistoryPage();
    history->LoadHistory(TimetableStore::HistoryFiltered(true, {}, {}, {}));
    Screenshot::Settle();
    ok &= Screenshot::Save(&sheet, folder, QStringLiteral("advanced-history"));

    // Its filter dialog.
    {
        CDlgSpecialLendHistory special(&sheet);
        special.ContainsEdit()->setText(QStringLiteral("数学"));
        special.show();
        Screenshot::Settle();
        ok &= Screenshot::Save(&special, folder, QStringLiteral("advanced-history-filter"));
    }

    // Lend by week: Tuesdays of the rest of the semester, periods 1 and
    // 2, chained with Thursdays, two rooms ticked.
    CPPASearch* search = sheet.SearchPage();
    sheet.Tabs()->setCurrentWidget(search);
    const int from = std::min(app.m_nWeekCount, 7);
    Choose(search->Week(), from, app.m_nWeekCount, 2, {0, 1});
    search->UserEdit()->setText(QStringLiteral("数学系习题课"));
    search->OnQuery();
    search->ContinueBox()->setChecked(true);
    Choose(search->Week(), from, app.m_nWeekCount, 4, {0, 1});
    search->OnQuery();
    for (int r = 0; r < 2 && r < search->Grid()->GetRowCount(); ++r)
        search->Grid()->SetRowState(r, CVEKGrid::kModified);
    search->Grid()->SetModifiedFlag(true);
    search->OnContinueClicked();  // the box stays ticked: enables "借用"
    Screenshot::Settle();
    ok &= Screenshot::Save(&sheet, folder, QStringLiteral("advanced-lend-by-week"));

    // Fill: a room of 一教 on a weekday where the timetable uses it.
    CPPADlgOthers* fill = sheet.FillPage();
    sheet.Tabs()->setCurrentWidget(fill);
    fill->SelectRoom(QStringLiteral("一教101"));
    Choose(fill->Week(), 1, app.m_nWeekCount, 1, {0, 1, 2, 3});
    fill->UserEdit()->setText(QStringLiteral("外语系"));
    Screenshot::Settle();
    ok &= Screenshot::Save(&sheet, folder, QStringLiteral("advanced-fill"));
    fill->OnFill();
    Screenshot::Settle();
    ok &= Screenshot::Save(&sheet, folder, QStringLiteral("advanced-fill-conflicts"));

    // One notice sheet: a lending and a return from the history, a
    // suspension and an exchange as the exam wizard writes them.
    QVector<HistoryNoticeEntry> entries;
    CVEKGrid* grid = history->Grid();
    bool lending = false, giveBack = false;
    for (int r = 0; r < grid->GetRowCount(); ++r) {
        const QString lender = grid->GetItemTextAt(CLendHistoryGrid::kLender, r);
        const bool isReturn = lender == QStringLiteral("退还");
        if ((isReturn && giveBack) || (!isReturn && lending))
            continue;
        (isReturn ? giveBack : lending) = true;
        HistoryNoticeEntry e;
        e.room = grid->GetItemTextAt(CLendHistoryGrid::kRoom, r);
        e.useTime = grid->GetItemTextAt(CLendHistoryGrid::kUseTime, r) + grid->GetItemTextAt(CLendHistoryGrid::kJieci, r);
        e.lender = lender;
        entries.append(e);
    }
    const struct {
        const char* room;
        const char* useTime;
        const char* lender;
    } moved[] = {{"星期三第一节,第二节数学系上课(1-18)|三教101", "第8周星期三第一节,第二节", "停课"},
                 {"星期三第一节,第二节物理系上课(1-18)|二教203", "第8周星期三第一节,第二节改到二教203", "调课"}};
    for (const auto& m : moved)
        entries.append({QString::fromUtf8(m.room), QString::fromUtf8(m.useTime), QString::fromUtf8(m.lender), {}, {}});
    CVekSqlOdbc db = app.m_db;
    for (HistoryNoticeEntry& e : entries)
        e.Prepare(db);
    const QString path = folder + QStringLiteral("/advanced-notice-sheet.png");
    if (NoticeSheet(entries).save(path))
        std::printf("%s\n", qPrintable(path));
    else
        ok = false;
    return ok;
}

}  // namespace

int main(int argc, char* argv[])
{
    return Screenshot::Run(argc, argv, Take);
}
