// Cell texts drawn by the grid look as Qt's own text drawing of the same
// (cut) text: same glyphs, same ink, same cut with an ellipsis.  The grid
// puts most texts together from cached glyphs of single characters, so a
// wrong glyph, advance, fallback font or cut shows up here.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "VEKGrid.h"

namespace {

struct Ink {
    int left = -1;
    int right = -1;
    int pixels = 0;
};

// The dark pixels of `area` in `image`.
Ink InkOf(const QImage& image, const QRect& area)
{
    Ink ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 160) {
                ++ink.pixels;
                if (ink.left < 0 || x < ink.left)
                    ink.left = x;
                ink.right = std::max(ink.right, x);
            }
    return ink;
}

struct Case {
    const char* what;
    QString text;
    int width;
};

}  // namespace

TEST(GridText, CellTextsMatchQtsOwnDrawing)
{
    const Case cases[] = {
        {"latin", QStringLiteral("Room 101"), 150},
        {"chinese", QStringLiteral("教学楼实验室"), 150},
        {"mixed", QStringLiteral("张三 Lab-3 李四"), 200},
        {"cut chinese", QStringLiteral("数学物理化学外语体育教学楼实验室"), 90},
        {"cut latin", QStringLiteral("Mathematics and physics building"), 90},
        {"too narrow for one character", QStringLiteral("教学楼"), 8},
        {"combining mark", QStringLiteral("e\u0301cole"), 150},
        {"right to left", QStringLiteral("مرحبا بكم"), 150},
        {"cut right to left", QStringLiteral("مرحبا بكم في الجامعة الكبيرة"), 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVEKGrid grid;
        grid.resize(c.width + 40, 120);
        grid.AddColumn(c.width, QStringLiteral("列"), false);
        grid.SetExtraCells(0);
        const int row = grid.AddRow(c.text, 0);
        ASSERT_EQ(row, 0);
        grid.Redraw();

        QImage drawn(grid.size(), QImage::Format_RGB32);
        grid.render(&drawn);

        const int rh = grid.GetRowHeight();
        const int left = grid.GetColumnLeft(0);
        // The text rectangle of the cell, inside the grid lines.
        const QRect textRect(left + 2, rh, c.width - 2, rh);
        const QRect inside(textRect.left(), rh + 1, textRect.width() - 1, rh - 1);

        QImage expected(grid.size(), QImage::Format_RGB32);
        expected.fill(Qt::white);
        {
            QPainter painter(&expected);
            painter.setFont(grid.GetCellFont());
            painter.setPen(Qt::black);
            const QString cut = QFontMetrics(grid.GetCellFont()).elidedText(c.text, Qt::ElideRight, textRect.width());
            painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cut);
        }

        const Ink got = InkOf(drawn, inside);
        const Ink want = InkOf(expected, inside);
        if (want.pixels == 0) {
            EXPECT_EQ(got.pixels, 0);
            continue;
        }
        ASSERT_GT(got.pixels, 0);
        EXPECT_NEAR(got.left, want.left, 2);
        EXPECT_NEAR(got.right, want.right, 2);
        EXPECT_NEAR(got.pixels, want.pixels, want.pixels * 0.15 + 3);
    }
}

// A cell drawn again after the font size changed uses glyphs of the new
// size, not the ones kept from before.
TEST(GridText, GlyphsFollowTheCellFontSize)
{
    CVEKGrid grid;
    grid.resize(300, 200);
    grid.AddColumn(250, QStringLiteral("列"), false);
    grid.SetExtraCells(0);
    grid.AddRow(QStringLiteral("教学楼 A"), 0);
    grid.Redraw();
    QImage image(grid.size(), QImage::Format_RGB32);
    grid.render(&image);
    const int rh = grid.GetRowHeight();
    const Ink before = InkOf(image, QRect(2, rh + 1, 240, rh - 1));

    QFont bigger = grid.font();
    bigger.setPixelSize(grid.fontMetrics().height() * 2);
    grid.setFont(bigger);
    grid.Redraw();
    grid.render(&image);
    const int rh2 = grid.GetRowHeight();
    ASSERT_GT(rh2, rh);
    const Ink after = InkOf(image, QRect(2, rh2 + 1, 240, rh2 - 1));
    EXPECT_GT(after.right - after.left, (before.right - before.left) * 3 / 2);
}
