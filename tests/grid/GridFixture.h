#pragma once
// A grid shown offscreen and driven with real mouse and key events, plus a
// subclass that records its hooks.

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "VEKGrid.h"

// Records the hooks the grid calls and lets a test refuse edits.
class RecordingGrid : public CVEKGrid {
public:
    using CVEKGrid::CVEKGrid;

    bool ValidateEdit(const QString& text) override
    {
        validated << text;
        return !refuse.contains(text);
    }
    void OnItemChanged() override
    {
        ++itemChanged;
        CVEKGrid::OnItemChanged();
    }
    bool AcceptOption(const QString& text, int itemValue) override
    {
        return !rejectedOptions.contains(itemValue) && CVEKGrid::AcceptOption(text, itemValue);
    }
    bool BuildSaveSql() override
    {
        ++builds;
        if (!buildResult)
            return false;
        ClearSql();
        for (const GridStatement& s : toBuild)
            AddSql(s.sql, s.params);
        return true;
    }

    QStringList validated;
    QStringList refuse;
    QList<int> rejectedOptions;
    int itemChanged = 0;
    int builds = 0;
    bool buildResult = true;
    QVector<GridStatement> toBuild;
};

class GridFixture : public ::testing::Test {
protected:
    RecordingGrid grid;

    // Three columns ("name" editable, "code", "note" editable) and two
    // extra cells; no icons unless a test adds them.
    void SetUp() override
    {
        grid.resize(420, 300);
        grid.AddColumn(120, QStringLiteral("name"), true);
        grid.AddColumn(100, QStringLiteral("code"), false);
        grid.AddColumn(150, QStringLiteral("note"), true);
        grid.SetExtraCells(2);
        grid.show();
        grid.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    }

    // Appends rows: each entry is "name|code|note".
    void AddRows(const QStringList& rows, int state = CVEKGrid::kUnchanged)
    {
        for (const QString& r : rows) {
            const QStringList cells = r.split(QLatin1Char('|'));
            const int row = grid.AddRow(cells.value(0), state);
            for (int c = 1; c < cells.size(); ++c)
                grid.SetItemTextAt(c, row, cells[c]);
        }
        grid.Redraw();
    }

    // The centre of a cell on screen (display row; -1 is the header).
    QPoint Cell(int column, int displayRow) const
    {
        const int rh = grid.GetRowHeight();
        const int left = grid.GetColumnLeft(column);
        const int x = left + grid.GetColumnWidth(column) / 2;
        const int y = (displayRow - grid.GetFirstVisibleRow() + 1) * rh + rh / 2;
        return QPoint(x, displayRow < 0 ? rh / 2 : y);
    }
    QPoint Icon(int displayRow) const
    {
        const int rh = grid.GetRowHeight();
        return QPoint(rh / 2, (displayRow - grid.GetFirstVisibleRow() + 1) * rh + rh / 2);
    }

    void Click(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(&grid, button, mods, p);
    }
    // A real double click: a click, then the second press as a double click.
    void DoubleClick(QPoint p)
    {
        QTest::mouseClick(&grid, Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseDClick(&grid, Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(&grid, Qt::LeftButton, Qt::NoModifier, p);
    }

    QStringList Column(int column) const
    {
        QStringList texts;
        for (int r = 0; r < grid.GetViewRowCount(); ++r)
            texts << grid.GetItemText(column, r);
        return texts;
    }
};
