// Exam wizard benchmark: runs the wizard's pages through the program's own
// code on a generated campus (scripts/bench-db.sh) and times the three
// Next steps that talk to the database: the conflicts of 100 exam rooms,
// the option lists with the automatic proposal, and the exchange of 100
// displaced arrangements ending with the exam fill.  Everything is rolled
// back at the end.
//
// Usage: bench_exam DATABASE   (server from $TESSARIUM_PGDATA, password in
// $TESSARIUM_SA_PASSWORD)

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>

#include <cstdio>

#include "DBException.h"
#include "ExamGrids.h"
#include "Modal.h"
#include "PPAExChooseRoom.h"
#include "PPAExConflictRoom.h"
#include "PPATestTime.h"
#include "PPSRoomExchange.h"
#include "ScreenshotSupport.h"
#include "TessariumApp.h"
#include "UnitOfWork.h"

namespace {

// Runs one wizard button and prints its time against the target.
void Timed(const char* label, double targetMs, const std::function<void()>& step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("   %-62s %9.1f ms  (target %.0f ms) %s\n", label, ms, targetMs, ms <= targetMs ? "ok" : "TOO SLOW");
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DATABASE\n", argv[0]);
        return 2;
    }
    // Confirm, go on without the unmarked rooms, accept unassigned ones.
    Modal::Script script([](const Modal::Event& e, QString&) {
        if (e.kind != Modal::Event::Message)
            return int(QDialog::Rejected);
        if (e.text.startsWith(QStringLiteral("有些发生冲突")))
            return int(QMessageBox::No);
        return e.buttons == Modal::Buttons::Ok ? int(QMessageBox::Ok) : int(QMessageBox::Yes);
    });
    CTessariumApp app;
    try {
        Screenshot::Connect(app, QString::fromLocal8Bit(argv[1]));
        CUnitOfWork run(app.m_db, CUnitOfWork::Start::AtFirstWrite);
        CPPSRoomExchange sheet(app.Work());

        // Week 5, Wednesday, periods 1 and 2.
        CPPATestTime* time = sheet.TestTimePage();
        time->WeekList()->setCurrentIndex(4);
        time->DayList()->setCurrentIndex(2);
        time->PeriodList()->item(0)->setCheckState(Qt::Checked);
        time->PeriodList()->item(1)->setCheckState(Qt::Checked);
        time->UserEdit()->setText(QStringLiteral("期末考试"));
        sheet.OnNext();

        // The first 100 rooms of the list.
        CExamRoomGrid* rooms = sheet.ChooseRoomPage()->Grid();
        for (int row = 0; row < rooms->GetRowCount() && row < 100; ++row)
            rooms->SetRowStateAt(row, 2);
        Timed("exam rooms page Next: ex_room_conflict, 100 exam rooms", 50, [&] { sheet.OnNext(); });

        // Move the first 100 displaced arrangements into the last five
        // buildings; the rest are suspended.
        CExamRoomGrid* conflicts = sheet.ConflictRoomPage()->Grid();
        int displaced = 0;
        for (int row = 0; row < conflicts->GetRowCount() && displaced < 100; ++row) {
            conflicts->SetRowStateAt(row, 2);
            for (int c = 2; c < conflicts->GetColumnCount(); ++c)
                displaced += conflicts->GetItemTextAt(c, row).isEmpty() ? 0 : 1;
        }
        QListWidget* buildings = sheet.ConflictRoomPage()->BuildingList();
        for (int i = std::max(0, buildings->count() - 5); i < buildings->count(); ++i)
            buildings->item(i)->setCheckState(Qt::Checked);
        Timed("conflicts page Next: option lists and proposal", 150, [&] { sheet.OnNext(); });
        char label[100];
        std::snprintf(label, sizeof label, "exchange page Next: exchange of %d displaced arrangements", displaced);
        Timed(label, 2000, [&] { sheet.OnNext(); });
        if (sheet.GetActiveIndex() != CPPSRoomExchange::kHistory) {
            std::fprintf(stderr, "the exchange did not reach the last page\n");
            return 1;
        }
        sheet.UndoExchange();
        run.Rollback();
    } catch (const CDBException& e) {
        std::fprintf(stderr, "%s\n", e.m_strError.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
