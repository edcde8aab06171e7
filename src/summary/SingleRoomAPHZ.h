#pragma once
// CSingleRoomAPHZ: one room's whole semester, a row per week and a column
// per weekday and period.  Used cells are yellow, closed cells ("禁用")
// pink; pointing at a cell names its week, weekday and period in the
// status line and shows its user in a tip near the mouse.
//
// Threading: user-interface thread only.

#include <QString>

#include "VEKGrid.h"

class CSemesterState;

class CSingleRoomAPHZ : public CVEKGrid {
    Q_OBJECT
public:
    explicit CSingleRoomAPHZ(QWidget* parent = nullptr);

    // The room's per-semester id.
    QString m_sRoomId;

    // Adds the week column and one column per weekday and period of
    // `state` (its periods in display order) over `clientWidth` pixels:
    // even shares, but the week column at least as wide as a two-digit
    // week number needs.
    void SetupColumns(const CSemesterState& state, int clientWidth);
    // The header text of `column` and the font it is drawn in: the
    // period's name, or its place in the day (1, 2, ...) where the name
    // does not fit at a legible size.
    QString HeaderTitle(int column, QFont& font) const;
    // The smallest header characters, in pixels, and the narrowest
    // stretch of them, in percent.
    static constexpr int kSmallestHeader = 9;
    static constexpr int kNarrowest = 60;
    // Loads the room's cells of semester `xueqi`, weeks 1 to `weekCount`:
    // one row per week, each cell at its weekday and period (periods that
    // are not in the list are left out).  Raises
    // CDBException.
    void Load(CVekSqlOdbc& db, int xueqi, int weekCount);

    // The pink of closed cells and the yellow of used ones.
    static QColor ClosedColour() { return QColor(242, 160, 220); }
    static QColor UsedColour() { return QColor(255, 255, 0); }

    // What the tip shows (empty: no tip) and how often it was shown.
    QString TipText() const { return m_bTipText ? m_sTip : QString(); }
    int TipShows() const { return m_nTipShows; }

    void OnGridMouseMove(Qt::MouseButtons buttons, int x, int y) override;
    void DrawItemText(QPainter& painter, const QString& text, const QRect& rect, int column, int storageRow) override;
    void OnAfterDraw(QPainter& painter) override;

signals:
    // The status line's new text.
    void statusText(const QString& text);

private:
    int m_nJieci = 0;
    QStringList m_jieciNames;
    QList<int> m_jieciIds;
    // The cell the tip was last shown for (row * columns + column, -1 none).
    int m_nTipCell = -1;
    bool m_bTipText = false;
    QString m_sTip;
    int m_nTipShows = 0;
};
