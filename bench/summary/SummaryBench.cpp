// Times the arrangement summary through the program's own code path on a
// large campus: "显示" with every period and building (procedure on the
// background worker behind the wait dialog, rows through ODBC,
// LoadSummaryRows, first paint), the filter, the page plan with every
// printout page rendered to an image, and the export to XLSX and CSV.
//
// Usage: bench_summary DATABASE   (run by scripts/bench-summary.sh, which
// sets $TESSARIUM_PGDATA and $TESSARIUM_SA_PASSWORD)

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "Calendar.h"
#include "CalendarStore.h"
#include "ConnectString.h"
#include "DBException.h"
#include "DlgHzJieci.h"
#include "DlgTessariumAPHZ.h"
#include "DlgWait.h"
#include "Modal.h"
#include "SummaryExport.h"
#include "SummaryPrint.h"
#include "SummaryScript.h"
#include "TessariumAPHZ.h"
#include "TessariumApp.h"
#include "VekSqlOdbc.h"

namespace {

// Median and best of `runs` timings of `step`, in milliseconds.
void Time(const char* label, int runs, const std::function<void()>& step)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-58s median %8.1f ms   best %8.1f ms   (%d runs)\n", label, ms[ms.size() / 2], ms.front(), runs);
    std::fflush(stdout);
}

// A line of /proc/self/status ("VmHWM", "VmRSS") in MB, -1 where there is none.
long StatusMegabytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong() / 1024;
    return -1;
}

// "显示" with every period and every building.
void ShowAll(CDlgTessariumAPHZ& dialog)
{
    Modal::Script script(ChooseInSummary());
    dialog.OnShow();
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication qapp(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DATABASE\n", argv[0]);
        return 2;
    }
    CTessariumApp app;
    try {
        app.m_db.Connect(ConnectString::Build(QStringLiteral("(local)"), QStringLiteral("sa"),
                                              qEnvironmentVariable("TESSARIUM_SA_PASSWORD"),
                                              QString::fromLocal8Bit(argv[1])));
        CalendarStore::LoadPeriods(app.m_db, app);
        CalendarStore::LoadSemester(app.m_db, app);
        CDlgTessariumAPHZ dialog(app.Work());
        dialog.resize(1500, 900);
        dialog.show();
        CTessariumAPHZ& grid = *dialog.Grid();
        std::printf("   memory before the summary: %ld MB\n", StatusMegabytes("VmRSS"));

        // The program's own polling of the worker (one tick a second)
        // rounds "显示" up to whole seconds; a short tick shows the work.
        for (int tick : {1000, 10}) {
            CDlgWait::SetTickPeriod(tick);
            const QString label = QStringLiteral("显示 -> painted grid (wait dialog tick %1 ms)").arg(tick);
            Time(label.toUtf8().constData(), 3, [&] {
                ShowAll(dialog);
                dialog.Grid()->grab();
            });
        }
        int used = 0;
        for (int r = 0; r < grid.GetRowCount(); ++r)
            for (int c = CTessariumAPHZ::kFirstPeriod; c < grid.GetColumnCount(); ++c)
                used += grid.GetItemTextAt(c, r).isEmpty() ? 0 : 1;
        std::printf("   rows %d, columns %d, periods %d, cells used %d, e.g. \"%s\"\n", grid.GetRowCount(),
                    grid.GetColumnCount(), grid.PeriodsPerDay(), used,
                    grid.GetItemText(CTessariumAPHZ::kFirstPeriod, 0).toUtf8().constData());

        std::printf("   memory with the summary open: peak %ld MB, now %ld MB\n", StatusMegabytes("VmHWM"),
                    StatusMegabytes("VmRSS"));

        // The parts, on the user-interface thread.
        const StoreStatement summary = dialog.LastStatement();
        QString count = summary.sql;
        count.replace(QStringLiteral("{call "), QStringLiteral("select count(*) from "));
        count.chop(1);
        Time("   room_ap_hz on the server only (count of its rows)", 3,
             [&] { app.m_db.ExecuteSql(count, summary.params); });
        Time("   room_ap_hz through ODBC (execute)", 3, [&] { app.m_db.ExecuteSql(summary.sql, summary.params); });
        Time("   room_ap_hz + fetch of every row, no grid", 3, [&] {
            app.m_db.ExecuteSql(summary.sql, summary.params);
            while (SQL_SUCCEEDED(app.m_db.Fetch())) {
            }
        });
        Time("   room_ap_hz + fetch + every column's text, no grid", 3, [&] {
            app.m_db.ExecuteSql(summary.sql, summary.params);
            QString text;
            while (SQL_SUCCEEDED(app.m_db.Fetch()))
                for (int c = 1; c <= 7; ++c)
                    app.m_db.GetString(c, text);
        });
        Time("   room_ap_hz + LoadSummaryRows (fetch, sort)", 3, [&] {
            app.m_db.ExecuteSql(summary.sql, summary.params);
            grid.LoadSummaryRows(app.m_db, grid.PeriodsPerDay());
        });
        Time("   first paint of the grid", 3, [&] { grid.grab(); });

        Time("filter \"物理系\" + repaint", 5, [&] {
            grid.SetFilter(QStringLiteral("物理系"), true);
            grid.grab();
        });
        std::printf("   rows after the filter: %d\n", grid.GetViewRowCount());
        Time("filter off + repaint", 5, [&] {
            grid.SetFilter(QString(), false);
            grid.grab();
        });

        int pages = 0;
        Time("CountPages + every page rendered (A4 landscape, 150 dpi)", 1, [&] {
            pages = grid.CountPages(SummaryLineWidth(grid.PeriodsPerDay()));
            CSummaryPrintout printout(grid, dialog.PrintedPeriodNames(), app.m_sSchoolName, app.m_sUserName);
            QImage image(1754, 1240, QImage::Format_RGB32);
            for (int p = 1; p <= pages; ++p) {
                image.fill(Qt::white);
                QPainter painter(&image);
                printout.DrawPage(painter, p, pages);
            }
        });
        std::printf("   pages: %d\n", pages);

        QTemporaryDir dir;
        Time("export to XLSX", 3, [&] { ExportGrid(grid, dir.filePath(QStringLiteral("summary.xlsx"))); });
        Time("export to CSV", 3, [&] { ExportGrid(grid, dir.filePath(QStringLiteral("summary.csv"))); });
    } catch (const CDBException& e) {
        std::fprintf(stderr, "%s\n", e.m_strError.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
