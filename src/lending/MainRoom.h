#pragma once
// The main room grid below the calendar: the rooms of the chosen days and
// their use in each period.  Adds to the grid the status-bar text of the
// cell under the mouse and the look of disabled ("禁用") cells, which
// cannot be edited.

#include "VEKGrid.h"

struct CSemesterState;

class CMainRoom : public CVEKGrid {
    Q_OBJECT
public:
    // The grid's fixed columns: room, week, weekday, seats, exam places;
    // the period columns follow.
    enum { kRoom = 0, kWeek = 1, kWeekday = 2, kSeats = 3, kExam = 4, kFirstPeriod = 5 };
    // Extra cells: building, room number, room id, second key.
    enum { kBuilding = 0, kRoomNumber = 1, kRoomId = 2, kSecondKey = 3 };

    // `state` names the period columns in the status text; the text of the
    // cell under the mouse goes to `statusText`.  Either may be null.
    CMainRoom(const CSemesterState* state, QString* statusText, QWidget* parent = nullptr);

    bool CanEdit(const QString& oldText) override;
    void DrawItemText(QPainter& painter, const QString& text, const QRect& rect, int column,
                      int storageRow) override;
    void OnGridMouseMove(Qt::MouseButtons buttons, int x, int y) override;

    // The status text for the cell at (display row, column); empty when
    // the row is not in view.
    QString StatusText(int displayRow, int column) const;

private:
    const CSemesterState* m_pState;
    QString* m_pStatusText;
    int m_nLastRow = -1;
    int m_nLastColumn = -1;
};
