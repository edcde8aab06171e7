#pragma once
// CVEKStatic: a text strip that paints its text in one line in a bold
// "黑体" font sized to the strip: height five sixths of the strip's, average
// character width the strip's width divided by the larger of the text's
// GBK width plus 4 and the minimum character count (50 unless set).  Red
// 10, green 10, blue 255 on the button-face colour, left aligned,
// vertically centred.

#include <QString>
#include <QWidget>

class CVEKStatic : public QWidget {
    Q_OBJECT
public:
    explicit CVEKStatic(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString Text() const { return m_sText; }
    void SetMinChars(int count) { m_nMinChars = count; }
    int MinChars() const { return m_nMinChars; }
    // The font the text is painted with at the strip's current size.
    QFont TextFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_sText;
    int m_nMinChars = 50;
};
