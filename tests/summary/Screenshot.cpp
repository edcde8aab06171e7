// Pictures of the arrangement summary on the demo campus: the dialog after
// "显示" with every period and building, and the first page of its printout
// (A4 landscape at 150 dpi).
//
// Usage: summary_screenshot DATABASE OUTPUT_FOLDER   (run by scripts/screenshot.sh)

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QImage>
#include <QPainter>

#include <cstdio>

#include "DlgFilter.h"
#include "DlgHzJieci.h"
#include "DlgTessariumAPHZ.h"
#include "Modal.h"
#include "ScreenshotSupport.h"
#include "SummaryPrint.h"
#include "SummaryScript.h"
#include "TessariumAPHZ.h"
#include "TessariumApp.h"

namespace {

bool Take(CTessariumApp& app, const QString& folder)
{
    CDlgTessariumAPHZ dialog(app.Work());
    dialog.resize(1500, 900);
    dialog.show();
    {
        // Every period of every building.
        Modal::Script script(ChooseInSummary());
        dialog.OnShow();
    }
    Screenshot::Settle();
    bool ok = Screenshot::Save(&dialog, folder, QStringLiteral("summary-dialog-after-show"));

    // The first printout page of what the dialog shows.
    auto printPage = [&](const QString& name) {
        CTessariumAPHZ& grid = *dialog.Grid();
        const int pages = grid.CountPages(SummaryLineWidth(grid.PeriodsPerDay()));
        QImage page(1754, 1240, QImage::Format_RGB32);  // A4 landscape, 150 dpi
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            CSummaryPrintout printout(grid, dialog.PrintedPeriodNames(), app.m_sSchoolName, app.m_sUserName);
            printout.DrawPage(painter, 1, pages);
        }
        const QString path = folder + QStringLiteral("/") + name + QStringLiteral(".png");
        if (!page.save(path)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            return false;
        }
        std::printf("%s\n", qPrintable(path));
        return true;
    };
    ok = printPage(QStringLiteral("summary-printout-page1")) && ok;
    {
        // The usual choice of the office: the first two periods.
        Modal::Script script(ChooseInSummary({app.m_nJieciId[0], app.m_nJieciId[1]}));
        dialog.OnShow();
    }
    ok = printPage(QStringLiteral("summary-printout-two-periods-page1")) && ok;

    // The period and building chooser, and the filter with the
    // semester's user texts.
    {
        CDlgHzJieci choose(app, &dialog);
        choose.InitDialog(SummaryStore::Buildings(app.m_db));
        choose.PeriodList()->item(0)->setCheckState(Qt::Checked);
        choose.AllBuildings()->setChecked(true);
        choose.show();
        Screenshot::Settle();
        ok = Screenshot::Save(&choose, folder, QStringLiteral("summary-period-chooser")) && ok;
    }
    {
        bool shot = false;
        Modal::Script script([&](const Modal::Event& e, QString&) {
            if (auto* filter = dynamic_cast<CDlgFilter*>(e.dialog)) {
                filter->Field()->setCurrentIndex(0);
                filter->show();
                Screenshot::Settle();
                shot = Screenshot::Save(filter, folder, QStringLiteral("summary-filter"));
            }
            return int(QDialog::Rejected);
        });
        dialog.OnFilter();
        ok = shot && ok;
    }
    return ok;
}

}  // namespace

int main(int argc, char* argv[])
{
    return Screenshot::Run(argc, argv, Take);
}
