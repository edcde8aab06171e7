/*
 * Preview and printing for dialogs. Run copies the default printer settings into a local QPrinter,
 * then either prints at once or shows a QPrintPreviewDialog. In both cases the pages come from
 * CVEKDlgMainPreView::Print, which applies the frame's page set-up, calls the dialog's drawer once
 * per page and then puts the printer's layout back.
 */
#include "VEKDlgPreviewFrame.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include "Modal.h"
#include "VEKDialogPrintDC.h"

bool CVEKDlgMainPreView::Print(QPrinter& printer)
{
    // The layout is restored after printing, so the frame's orientation and paper last only for
    // this pass over the pages.
    const QPageLayout remembered = printer.pageLayout();
    m_frame.ApplyPageSetup(printer);
    const bool printed = PrintPages(printer, m_frame.m_nPages, [&](QPainter& painter, int page) {
        m_frame.m_drawPage(painter, printer, page, m_frame.m_pData);
    });
    printer.setPageLayout(remembered);
    return printed;
}

CVEKDlgPreviewFrame::CVEKDlgPreviewFrame(PreviewPageDrawer drawPage, QWidget* owner, void* data, bool directPrint,
                                         const QString& title, int pages, int orientation, int paperSize)
    : m_drawPage(std::move(drawPage)),
      m_pOwner(owner),
      m_pData(data),
      m_bDirectPrint(directPrint),
      m_sTitle(title),
      m_nPages(pages),
      m_nOrientation(orientation),
      m_nPaperSize(paperSize)
{
}

void CVEKDlgPreviewFrame::ApplyPageSetup(QPrinter& printer) const
{
    // m_nOrientation 2 means landscape and any other value portrait. m_nPaperSize -1 leaves the
    // printer's paper as it is.
    printer.setPageOrientation(m_nOrientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (m_nPaperSize != -1)
        printer.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(m_nPaperSize)));
}

QString CVEKDlgPreviewFrame::Title() const
{
    if (!m_sTitle.isEmpty())
        return m_sTitle;
    if (m_pOwner && !m_pOwner->windowTitle().isEmpty())
        return m_pOwner->windowTitle() + QStringLiteral(" (预览)");
    return QStringLiteral("打印预览");
}

bool CVEKDlgPreviewFrame::Run()
{
    QPrinter printer(QPrinter::HighResolution);
    CopyPrinterSettings(DefaultPrinter(), printer);
    printer.setDocName(QStringLiteral("vek"));
    CVEKDlgMainPreView view(*this);
    if (m_bDirectPrint) {
        if (!PrepareOutput(printer, m_pOwner))
            return false;
        if (!view.Print(printer)) {
            WarnPrintFailed(m_pOwner);
            return false;
        }
        return true;
    }
    if (!printer.isValid()) {
        Modal::MessageBox(m_pOwner, QStringLiteral("命令失败。"));
        return false;
    }
    // The preview lays out its pages in the printer's page set-up: it must
    // be the printout's (a landscape printout shown on portrait pages loses
    // its right-hand side).
    ApplyPageSetup(printer);
    CVEKDlgPreview preview(&printer, nullptr);
    preview.setWindowTitle(Title());
    preview.setWindowState(Qt::WindowMaximized);
    // The preview asks for its pages through paintRequested, both when it builds its pages and
    // when the user prints from it. Each request runs Print on the printer the signal passes.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, [&](QPrinter* p) {
        if (!view.Print(*p))
            WarnPrintFailed(&preview);
    });
    // The owner is shown again only if it was visible before, so an owner that was already hidden
    // stays hidden.
    const bool hide = m_pOwner && m_pOwner->isVisible();
    if (hide)
        m_pOwner->hide();
    Modal::Exec(&preview);
    if (hide)
        m_pOwner->show();
    return true;
}
