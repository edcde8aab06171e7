// Times the grid operations a large table screen depends on: a full
// repaint (rendered offscreen into an image), scrolling, sorting and
// filtering, on a grid of 5,000 rows and 100 columns.
//
// Usage: bench_grid [rows] [columns]
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "VEKGrid.h"

namespace {

// Median and best of `runs` timings of `step`, in milliseconds.
void Time(const char* label, int runs, const std::function<void(int)>& step)
{
    // The step receives its run index so a run can move to new rows, columns or needles; each time
    // is taken from the QElapsedTimer's nanoseconds and kept in milliseconds.
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        step(i);
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    // Sorting makes index size/2 the median (for an even count the upper middle, e.g. the sixth of
    // 10 runs) and the front the best run.
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s median %8.2f ms   best %8.2f ms   (%d runs)\n", label, ms[ms.size() / 2], ms.front(), runs);
}

QString RandomText(QRandomGenerator& random)
{
    static const QString syllables = QStringLiteral("教学楼实验室机房礼堂张李王赵刘陈杨黄周吴数学物理化学外语体育");
    QString text;
    // Each text is 1 to 8 characters long; each character has a one-in-three chance of being a
    // lowercase ASCII letter and is otherwise taken from the pool above.
    const int length = 1 + random.bounded(8);
    for (int i = 0; i < length; ++i) {
        if (random.bounded(3) == 0)
            text += QChar('a' + random.bounded(26));
        else
            text += syllables.at(random.bounded(syllables.size()));
    }
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Without arguments the grid has 5,000 rows and 100 columns.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int columns = argc > 2 ? std::atoi(argv[2]) : 100;

    CVEKGrid grid;
    grid.resize(1280, 800);
    grid.SetStandardIcons();
    for (int c = 0; c < columns; ++c)
        grid.AddColumn(c < 5 ? 90 : 70, QStringLiteral("列%1").arg(c), c % 2 == 0);
    grid.SetExtraCells(4);
    grid.SetFixedColumn(4);

    // A fixed seed fills the same texts on every run, so timings from different runs compare on
    // the same data.
    QRandomGenerator random(20240901);
    QElapsedTimer fill;
    fill.start();
    for (int r = 0; r < rows; ++r) {
        // Column 0's text goes through AddRow with row state r % 4, cycling through four states;
        // columns 1 on are set afterwards.
        const int row = grid.AddRow(RandomText(random), r % 4);
        for (int c = 1; c < columns; ++c)
            grid.SetItemTextAt(c, row, RandomText(random));
    }
    // The printed fill time includes this Redraw.
    grid.Redraw();
    std::printf("grid of %d rows x %d columns (%dx%d pixels), filled in %.1f ms\n\n", rows, columns, grid.width(),
                grid.height(), fill.nsecsElapsed() / 1e6);

    QImage image(grid.size(), QImage::Format_ARGB32_Premultiplied);
    grid.SetCurrentRow(3);
    Time("full repaint (texts laid out before)", 50, [&](int) { grid.render(&image); });
    Time("scroll a page down + repaint (new texts)", 50, [&](int i) {
        // Each run scrolls one page further, e.g. with 20 visible rows to rows 20, 40 … 1,000, so
        // every repaint lays out texts it has not shown before.
        grid.ScrollToRow((i + 1) * grid.GetVisibleRowCount());
        grid.render(&image);
    });
    Time("scroll one column right + repaint", 50, [&](int i) {
        // The target column cycles from 5 up, e.g. with 100 columns it covers 5 to 54 in the 50
        // runs.
        grid.ScrollToColumn(5 + i % (columns - 5));
        grid.render(&image);
    });
    // Back at the top-left corner, so the sorts and filters start from the same view.
    grid.ScrollToColumn(0);
    grid.ScrollToRow(0);

    // Sorting and filtering alone (they end with a repaint request, which
    // the event loop would serve), then the repaint that follows them.
    Time("sort by a new column (keys computed)", 10, [&](int i) { grid.SortByColumn(1 + i, 1, true); });
    // The previous timing's last run (i = 9) sorted by column 10, so this timing reuses that
    // column's keys.
    Time("sort again by the same column", 10, [&](int) { grid.SortByColumn(10, 1, true); });
    Time("sort descending", 10, [&](int) { grid.SortByColumn(10, 2, true); });
    Time("back to loading order", 10, [&](int) {
        // Sorting ascending and then calling with false is what this timing takes as returning to
        // loading order.
        grid.SortByColumn(10, 1, true);
        grid.SortByColumn(10, 1, false);
    });
    Time("sort by a new column + repaint", 10, [&](int i) {
        grid.SortByColumn(20 + i, 1, true);
        grid.render(&image);
    });
    // Leaves the grid in loading order before the filters are timed.
    grid.SortByColumn(20, 1, true);
    grid.SortByColumn(20, 1, false);

    const QStringList needles = {QStringLiteral("教学"), QStringLiteral("x"), QStringLiteral("张李王")};
    // Twelve runs cycle the three needles, four times each.
    Time("filter on (substring in any column)", 12, [&](int i) { grid.SetFilter(needles[i % needles.size()], true); });
    // The twelfth run (i = 11) applied the last needle, so the count shown belongs to it.
    std::printf("   (rows shown for \"%s\": %d)\n", qPrintable(needles.last()), grid.GetViewRowCount());
    Time("filter off", 12, [&](int) { grid.SetFilter(QString(), false); });
    Time("filter on + repaint", 12, [&](int i) {
        grid.SetFilter(needles[i % needles.size()], true);
        grid.render(&image);
    });
    return 0;
}
