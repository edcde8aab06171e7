#pragma once
// The two grids of the exam room exchange wizard.
//
// CExamRoomGrid: the room list of the exam rooms page and of the conflicts
// page.  Clicking a row's mark toggles the row between unmarked (state 0)
// and marked (state 2).
//
// CExchangeGrid: the displaced arrangements with their proposed target
// rooms.  A period cell reads the arrangement, followed by "|->" and the
// target room's text when one is proposed; extra cell k holds the target
// of visible column k + 1: "-1" nothing to move, "0" no target yet,
// otherwise the target room's per-semester id.  Each period column offers
// the rooms free in that period; a room is offered once per period.
//
// Threading: user-interface thread only.

#include "VEKGrid.h"

// The width a cell needs to show `text` uncut in the grid's cell font.
int CellTextWidth(const CVEKGrid& grid, const QString& text);
// Widens `column` so that a text `textWidth` pixels wide shows uncut: never
// narrower than it is, never wider than kMaxFittedWidth pixels.  The period
// columns of the wizard's grids use it, as the arrangements and proposed
// rooms are longer than their first width.
inline constexpr int kMaxFittedWidth = 400;
void WidenColumn(CVEKGrid& grid, int column, int textWidth);
// Widens the columns first..last to their longest cell text.
void WidenColumnsToCells(CVEKGrid& grid, int first, int last);

class CExamRoomGrid : public CVEKGrid {
    Q_OBJECT
public:
    using CVEKGrid::CVEKGrid;
    // The row marks of both pages: unmarked, none, marked.
    void AddMarkIcons();

signals:
    // The user toggled a row's mark.
    void marksChanged();

protected:
    void OnIconClick(bool clicked) override;
};

class CExchangeGrid : public CVEKGrid {
    Q_OBJECT
public:
    using CVEKGrid::CVEKGrid;

    // The marker between an arrangement and its proposed target.
    static QString Marker() { return QStringLiteral("|->"); }
    // The arrangement part of a period cell (the text before "|->").
    static QString Arrangement(const QString& cellText);
    // The target room's name in a period cell: the text after "|->" up to
    // the next "|", or the whole rest when no "|" follows; empty without
    // "|->".
    static QString TargetName(const QString& cellText);

    // Puts the option (text, value) as target into the period cell of a
    // storage row: the cell keeps its arrangement, followed by "|->" and
    // the option's text unless that is empty; its extra cell takes the
    // value.
    void SetTarget(int storageRow, int column, const QString& arrangementCell, const QString& optionText,
                   int optionValue);

    // Widens the period columns so that each shows its arrangements with a
    // proposal, and with the widest room of its option list (widestOptions:
    // one text per period, in column order).
    void WidenPeriodColumns(const QStringList& widestOptions);

protected:
    bool CanEdit(const QString& oldText) override;
    bool AcceptOption(const QString& text, int itemValue) override;
    bool ValidateEdit(const QString& text) override;
    void OnItemChanged() override;

private:
    // The edited cell's text from before the edit.
    QString m_sBeforeEdit;
};
