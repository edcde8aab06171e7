/*
 * Paints a one-line title in a font fitted to the strip's current size. TextFont derives the size
 * from the height and the stretch from the width on each paint.
 */
#include "VEKStatic.h"

#include <QPainter>

#include <algorithm>

#include "GbkText.h"

CVEKStatic::CVEKStatic(QWidget* parent) : QWidget(parent) {}

void CVEKStatic::SetText(const QString& text)
{
    m_sText = text;
    update();
}

QFont CVEKStatic::TextFont() const
{
    QFont font(QStringLiteral("黑体"));
    font.setWeight(QFont::ExtraBold);
    font.setPixelSize(std::max(1, height() * 5 / 6));
    // The average character width spreads the text over the strip.
    const int chars = std::max(GbkText::Width(m_sText) + 4, m_nMinChars);
    const int charWidth = std::max(1, width() / chars);
    const QFontMetrics metrics(font);
    const int natural = std::max(1, metrics.averageCharWidth());
    // A strip 600 wide with 50 characters gives a character width of 12. A natural average of 10
    // then gives stretch 120.
    font.setStretch(std::clamp(charWidth * 100 / natural, 1, 4000));
    return font;
}

void CVEKStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setFont(TextFont());
    painter.setPen(QColor(10, 10, 255));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_sText);
}
