#pragma once
// The printed notices of the room office, four to a page: the lending
// notice ("教室借用通知单") of the lending workspace, and the notices that
// the lending history prints (see CNoticeLayout).
//
// CNoticeLayout holds what every notice shares: the page geometry, the
// fonts, and the drawing of lines, labelled values cut into pieces and the
// rules.  Lengths are in units of 0.1 mm, measured down the page from the
// top of the printable area.
//
// CLendingNotice draws pages from the chosen days of the document as the
// last save preparation left them (sBuildings, sRooms, sUser).  It draws on
// any QPainter, so the program prints it, previews it, and tests render it
// into a PDF.

#include <QDate>
#include <QFont>
#include <QString>
#include <QStringList>

class QPainter;
class QPrinter;
class CTessariumDoc;

class CNoticeLayout {
public:
    virtual ~CNoticeLayout() = default;

    // Pages needed for `notices` notices, four to a page.
    static int PageCount(int notices) { return notices / 4 + (notices % 4 ? 1 : 0); }

    // Takes the page geometry from the printer's paper and builds the fonts.
    void BeginPrinting(const QPrinter& printer);
    // The same from a paper size in millimetres (tests, previews).
    void SetPaper(int widthMm, int heightMm);

    // The pieces in which a text is printed after a label that ends at
    // `x2`: cut every c GBK bytes (c even), text width / c + 1 pieces.
    QStringList CutPieces(const QString& text, int x2) const;

    int m_nW = 0;   // page width
    int m_nH = 0;   // page height
    int m_nL = 0;   // line height: H / 24
    int m_nX0 = 0;  // left margin: W / 20
    int m_nX1 = 0;  // right margin: 8W / 9

    QFont m_fontTitle;
    QFont m_fontLabel;
    QFont m_fontValue;
    QFont m_fontClosing;

protected:
    // The title font for the geometry just set (each kind of notice sizes
    // its title its own way).
    virtual QFont MakeTitleFont() const = 0;
    // A title font of `height` whose characters are narrowed so that
    // `title` fits into three quarters of the page width.
    QFont FittedTitleFont(int height, const QString& title) const;

    // Scales the painter to units of 0.1 mm with a transparent background
    // (painter.save() first; the caller restores).
    static void BeginPage(QPainter& painter, double dotsPerInch);
    // Draws one line of text on line `k` from `x` (right-aligned: ending at
    // `x`).  A left-aligned text runs on unless `right` is given, where it
    // is clipped.
    void DrawLine(QPainter& painter, int k, const QFont& font, int x, const QString& text,
                  Qt::Alignment align = Qt::AlignLeft, int right = -1) const;
    // Draws `text` centred between `left` and `right` on line `k`.
    void DrawCentred(QPainter& painter, int k, const QFont& font, int left, int right, const QString& text) const;
    // Draws `text` from `x` on line `k` and, where it would pass `right`,
    // continues on the following lines from `x`; returns the line after it.
    int DrawWrapped(QPainter& painter, int k, const QFont& font, int x, int right, const QString& text) const;
    // A solid black rule 2 units wide from X0 to X1 at the top of line `k`.
    void DrawRule(QPainter& painter, int k) const;
    // The label at X0 on line `k`, then the value cut into pieces drawn from
    // the label's end, one line each; returns the line after the last piece.
    int DrawLabelled(QPainter& painter, int k, const QString& label, const QString& value) const;
    // "谢谢合作!" at X0 and the signature right-aligned at X1 on line `k`.
    void DrawClosing(QPainter& painter, int k, const QString& signature) const;
    int TextWidth(const QFont& font, const QString& text) const;
};

class CLendingNotice : public CNoticeLayout {
public:
    CLendingNotice(const CTessariumDoc& doc, const QString& schoolName, const QString& officeName,
                   const QDate& noticeDate);

    // Notices the chosen days describe (building groups over all days).
    int NoticeCount() const;

    // Draws the notices of page `page` (from 1).  The painter must be
    // active on a device of `dotsPerInch` resolution.
    void DrawPage(QPainter& painter, int page, double dotsPerInch) const;

protected:
    QFont MakeTitleFont() const override;

private:
    // Draws one notice from line `k` on; returns the line after it.
    int DrawNotice(QPainter& painter, int k, const QString& building, const QString& group, const QString& useTime,
                   const QString& user) const;
    QString Title() const;

    const CTessariumDoc& m_doc;
    QString m_sSchoolName;
    QString m_sOfficeName;
    QDate m_tNoticeDate;
};
