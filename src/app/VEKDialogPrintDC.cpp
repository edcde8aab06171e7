/*
 * Printer set-up and page output. One process-wide QPrinter holds the defaults, and each printout
 * copies them into its own QPrinter with CopyPrinterSettings. PrepareOutput then gives that
 * printer a device or a PDF file, and the pages are drawn either by PrintPages or by
 * CVEKDialogPrintDC's StartPrinting, NewPage and EndPrinting. The PDF file name is never copied,
 * so a printout whose defaults say PDF asks for its own file. SetOrientation changes the shared
 * defaults, which reach copies made afterwards but not ones already made.
 */
#include "VEKDialogPrintDC.h"

#include <QPrinterInfo>

#include <algorithm>

#include "Modal.h"

QPrinter& DefaultPrinter()
{
    // Made once and kept to the end of the process: a static object would be
    // destroyed after the application object the printer support needs.
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

void CopyPrinterSettings(const QPrinter& from, QPrinter& to)
{
    to.setOutputFormat(from.outputFormat());
    if (from.outputFormat() == QPrinter::NativeFormat)
        to.setPrinterName(from.printerName());
    // The PDF file is chosen for each printout, never reused silently.
    to.setPageLayout(from.pageLayout());
    to.setCopyCount(from.copyCount());
}

bool PrepareOutput(QPrinter& printer, QWidget* parent)
{
    // The checks run in order. A named native printer, or a PDF printer that already has a file,
    // is used as it is. A native printer without a name takes the system default. Otherwise (no
    // default printer, or PDF with no file) the user picks a file, and cancelling returns false.
    if (printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty())
        return true;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return true;
    if (printer.outputFormat() == QPrinter::NativeFormat && !QPrinterInfo::defaultPrinter().isNull()) {
        printer.setPrinterName(QPrinterInfo::defaultPrinter().printerName());
        return true;
    }
    // No printer on this machine: print into a PDF file.
    const QString file =
        Modal::GetSaveFileName(parent, QStringLiteral("打印到PDF文件"), QString(), QStringLiteral("PDF文件 (*.pdf)"));
    if (file.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    return true;
}

bool PrintPages(QPrinter& printer, int pages, const std::function<void(QPainter&, int)>& drawPage)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // begin already opened page 1, so newPage is called only from page 2 on. With pages 0 nothing
    // is drawn, but the job still begins and ends.
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            printer.newPage();
        drawPage(painter, page);
    }
    painter.end();
    return true;
}

void WarnPrintFailed(QWidget* parent)
{
    Modal::Warn(parent, QStringLiteral("打印没有成功，请检查打印机或者输出文件。"));
}

CVEKDialogPrintDC::CVEKDialogPrintDC(QWidget* parent) : m_pParent(parent), m_printer(QPrinter::HighResolution)
{
    CopyPrinterSettings(DefaultPrinter(), m_printer);
}

CVEKDialogPrintDC::CVEKDialogPrintDC(QPageLayout::Orientation orientation, QWidget* parent)
    : CVEKDialogPrintDC(parent)
{
    m_printer.setPageOrientation(orientation);
}

CVEKDialogPrintDC::~CVEKDialogPrintDC()
{
    // Ends a printout left open when the caller never reached EndPrinting.
    if (m_painter.isActive())
        m_painter.end();
}

bool CVEKDialogPrintDC::StartPrinting()
{
    m_printer.setDocName(QStringLiteral("vek"));
    if (!PrepareOutput(m_printer, m_pParent))
        return false;
    if (m_painter.begin(&m_printer))
        return true;
    WarnPrintFailed(m_pParent);
    return false;
}

bool CVEKDialogPrintDC::NewPage() { return m_printer.newPage(); }

void CVEKDialogPrintDC::EndPrinting()
{
    if (m_painter.isActive())
        m_painter.end();
}

bool CVEKDialogPrintDC::ResetToDefault()
{
    // Refused while a painter is open on m_printer, so a document under way keeps the settings it
    // started with.
    if (m_painter.isActive())
        return false;
    CopyPrinterSettings(DefaultPrinter(), m_printer);
    return true;
}

QPageLayout::Orientation CVEKDialogPrintDC::SetOrientation(QPageLayout::Orientation orientation)
{
    // Works on the shared defaults, not on this object's m_printer, so only printers copied from
    // the defaults afterwards see the change.
    const QPageLayout::Orientation previous = DefaultPrinter().pageLayout().orientation();
    DefaultPrinter().setPageOrientation(orientation);
    return previous;
}

QFont PrintFont(const QString& face, int height, int charWidth, bool italic)
{
    QFont font(face);
    font.setPixelSize(std::max(1, height));
    font.setWeight(QFont::Normal);
    font.setItalic(italic);
    // Qt widens a font by a percentage of its normal width; the normal
    // average character of these fonts is half the height.
    const int normal = std::max(1, height / 2);
    font.setStretch(std::clamp(charWidth * 100 / normal, 1, 4000));
    return font;
}
