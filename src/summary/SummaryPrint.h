#pragma once
// The landscape printout of the arrangement summary: two header lines (the
// weekday groups, then the room-data titles and the period names), one band
// per room with its usage strings wrapped into lines of w bytes, dotted
// green and red column lines, and a footer with the print time, the school,
// the office and the page number and count.
//
// Page values, in device units of the printer or preview page:
//   h = page height / 29        (a header line; data lines are h/3)
//   U = page width / (8n)       (a period column), B = nU (a group), T = 8B
//   R = (page height / h) * h   (the page area)
//   w = 6 * max(4 div n, 1)     (bytes per printed line of a cell)

#include <QDateTime>
#include <QFont>
#include <QString>
#include <QStringList>

class CTessariumAPHZ;
class QPainter;

// Lines of h/3 that fit on a page below the two header lines.
inline constexpr int kSummaryPageLines = 78;

// The printed lines of an arrangement cell at `a` bytes per line: no line
// splits a two-byte character; a bracket group that starts in a line and
// ends beyond it (and is shorter than a line) moves whole to a line of its
// own; a week number inside brackets is not split over two lines.
QStringList SummaryCellLines(const QString& text, int a);

// Bytes per printed line of a cell for n shown periods (24, 12 or 6).
int SummaryLineWidth(int n);

class CSummaryPrintout {
public:
    CSummaryPrintout(const CTessariumAPHZ& grid, const QStringList& periodNames, const QString& schoolName,
                     const QString& userName, const QDateTime& printTime = QDateTime::currentDateTime());

    // Computes the page values and fonts for the painter's device.
    void Begin(QPainter& painter);
    // Draws page `page` (from 1) of `pageCount`; the grid's page starts
    // (CountPages) decide its rows.
    void DrawPage(QPainter& painter, int page, int pageCount);

    // Prints `text` as lines of at most a bytes, each in its own band h/b
    // high starting at y, between x0 and x1 with the alignment `flags`;
    // returns the number of lines.
    int PrintCellText(QPainter& painter, const QString& text, int x0, int x1, int y, int a, int b, int flags) const;

    // Page values after Begin.
    int m_nH = 0, m_nU = 0, m_nB = 0, m_nT = 0, m_nR = 0, m_nW = 0, m_nN = 0;

private:
    const CTessariumAPHZ& m_grid;
    QStringList m_periodNames;
    QString m_sSchoolName;
    QString m_sUserName;
    QDateTime m_tPrint;
    int m_nRoomNameWidth = 0;    // longest room name in bytes
    int m_nPeriodNameWidth = 0;  // longest printed period name in bytes
    QFont m_fontGroup, m_fontRoom, m_fontRoomData, m_fontPeriod, m_fontCell, m_fontFooter;
};
