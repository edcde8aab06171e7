#pragma once
// Printing services shared by the main view and the dialogs that print
// (the lending history, the summary).
//
// DefaultPrinter() holds the application's printer settings ("打印设置"
// changes them).  On a machine without a printer, printing writes a PDF
// file that the user chooses; PrepareOutput asks for it.

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <functional>

class QWidget;

// The application's default printer settings.
QPrinter& DefaultPrinter();
// Copies the settings of `from` (printer, paper, orientation); a PDF
// output file is not copied, so each printout asks for its own.
void CopyPrinterSettings(const QPrinter& from, QPrinter& to);
// Makes sure `printer` has somewhere to print to: with no printer
// installed, asks for a PDF file.  False when the user cancelled.
bool PrepareOutput(QPrinter& printer, QWidget* parent);
// Prints `pages` pages, each drawn by `drawPage(painter, page)` (page from
// 1).  False when the printer could not be started.
bool PrintPages(QPrinter& printer, int pages, const std::function<void(QPainter&, int)>& drawPage);
// Tells the user that a printout could not be made (PrintPages failed).
void WarnPrintFailed(QWidget* parent);
// A printer font of `face`, `height` units high, whose average character
// is `charWidth` units wide (a normal font's average character is half its
// height), weight 400.
QFont PrintFont(const QString& face, int height, int charWidth, bool italic = false);

// A printer device context with its own settings, for dialogs that draw
// their printout themselves.
class CVEKDialogPrintDC {
public:
    // Takes the default printer settings.
    explicit CVEKDialogPrintDC(QWidget* parent = nullptr);
    // The same with the given page orientation; the default settings keep
    // their own orientation.
    CVEKDialogPrintDC(QPageLayout::Orientation orientation, QWidget* parent = nullptr);
    ~CVEKDialogPrintDC();
    CVEKDialogPrintDC(const CVEKDialogPrintDC&) = delete;
    CVEKDialogPrintDC& operator=(const CVEKDialogPrintDC&) = delete;

    // Starts a document named "vek" and its first page.  False when the
    // user cancelled the file choice, or when the printer or the chosen
    // file could not be started (the user is told so).
    bool StartPrinting();
    // Starts the next page.
    bool NewPage();
    // Ends the page and the document.
    void EndPrinting();
    // Takes the default printer settings again (false when printing is
    // under way and cannot be reset).
    bool ResetToDefault();
    void SetMaxPage(int pages) { m_nMaxPage = pages; }
    int MaxPage() const { return m_nMaxPage; }
    // Sets the orientation of the default printer settings; returns the
    // previous one.
    static QPageLayout::Orientation SetOrientation(QPageLayout::Orientation orientation);

    QPrinter& Printer() { return m_printer; }
    QPainter& Painter() { return m_painter; }

private:
    QWidget* m_pParent;
    QPrinter m_printer;
    QPainter m_painter;
    int m_nMaxPage = 1;
};
