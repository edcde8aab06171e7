// Pictures of the five pages of the exam wizard on the demo campus: an exam
// in week 9, Tuesday, periods 1 and 2, in the rooms of 一教; the first
// conflicting rooms are marked for moving into 文科楼 and 理科楼.  The run
// is rolled back at the end.
//
// Usage: exam_screenshot DATABASE OUTPUT_FOLDER   (run by scripts/screenshot.sh)

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <algorithm>

#include "ExamGrids.h"
#include "Modal.h"
#include "ProgramIcons.h"
#include "PPAExChooseRoom.h"
#include "PPAExConflictRoom.h"
#include "PPAExExchange.h"
#include "PPATestTime.h"
#include "PPSRoomExchange.h"
#include "ScreenshotSupport.h"
#include "TessariumApp.h"
#include "UnitOfWork.h"

namespace {

// Confirm the exam time, go on without the unmarked rooms, accept the
// arrangements left without a target.
int Answer(const Modal::Event& e, QString&)
{
    if (e.kind != Modal::Event::Message)
        return QDialog::Rejected;
    if (e.text.startsWith(QStringLiteral("有些发生冲突")))
        return QMessageBox::No;
    return e.buttons == Modal::Buttons::Ok ? QMessageBox::Ok : QMessageBox::Yes;
}

bool Take(CTessariumApp& app, const QString& folder)
{
    bool ok = true;
    const ProgramIcons icons;
    CUnitOfWork run(app.m_db, CUnitOfWork::Start::AtFirstWrite);
    CPPSRoomExchange sheet(app.Work());
    sheet.resize(1000, 640);
    sheet.show();

    CPPATestTime* time = sheet.TestTimePage();
    time->WeekList()->setCurrentIndex(8);
    time->DayList()->setCurrentIndex(1);
    time->PeriodList()->item(0)->setCheckState(Qt::Checked);
    time->PeriodList()->item(1)->setCheckState(Qt::Checked);
    time->UserEdit()->setText(QStringLiteral("大学英语期末考试"));
    Screenshot::Settle();
    ok &= Screenshot::Save(&sheet, folder, QStringLiteral("exam-1-time"));

    sheet.OnNext();
    CPPAExChooseRoom* rooms = sheet.ChooseRoomPage();
    rooms->BuildingList()->setCurrentIndex(rooms->BuildingList()->findText(QStringLiteral("一教")));
    rooms->MarkBuilding(true);
    // Show the marked rooms.
    CExamRoomGrid* roomGrid = rooms->Grid();
    for (int row = 0; row < roomGrid->GetViewRowCount(); ++row)
        if (roomGrid->GetRowState(row) == 2) {
            roomGrid->ScrollToRow(std::max(0, row - 2));
            break;
        }
    Screenshot::Settle();
    ok &= Screenshot::Save(&sheet, folder, QStringLiteral("exam-2-rooms"));

    sheet.OnNext();
    CPPAExConflictRoom* conflictPage = sheet.ConflictRoomPage();
    CExamRoomGrid* conflicts = conflictPage->Grid();
    for (int row = 0; row < conflicts->GetRowCount() && row < 6; ++row)
        conflicts->SetRowStateAt(row, 2);
    QListWidget* buildings = conflictPage->BuildingList();
    for (const char* name : {"文科楼", "理科楼"})
        for (QListWidgetItem* item : buildings->findItems(QString::fromUtf8(name), Qt::MatchExactly))
            item->setCheckState(Qt::Checked);
    conflicts->Redraw();
    Screenshot::Settle();
    ok &= Screenshot::Save(&sheet, folder, QStringLiteral("exam-3-conflicts"));

    sheet.OnNext();
    CPPAExExchange* exchangePage = sheet.ExchangePage();
    exchangePage->Grid()->Redraw();
    Screenshot::Settle();
    ok &= Screenshot::Save(&sheet, folder, QStringLiteral("exam-4-exchange"));

    sheet.OnNext();
    Screenshot::Settle();
    ok &= Screenshot::Save(&sheet, folder, QStringLiteral("exam-5-history"));
    sheet.UndoExchange();
    run.Rollback();
    return ok;
}

}  // namespace

int main(int argc, char* argv[])
{
    return Screenshot::Run(argc, argv, Take, Answer);
}
