#pragma once
// Print preview for dialogs, which have no document view of their own.
//
// A dialog hands CVEKDlgPreviewFrame a function that draws one page, its
// data, the page count and the page set-up; Run() shows the preview (with
// print, next/previous page, one/two pages, zoom and close) or, with the
// direct-print flag, prints at once.  The owner is hidden meanwhile.

#include <QPrintPreviewDialog>
#include <QString>

#include <functional>

class QPainter;
class QPrinter;

// Draws page `page` (from 1) with the caller's data.
using PreviewPageDrawer = std::function<void(QPainter& painter, QPrinter& printer, int page, void* data)>;

class CVEKDlgPreviewFrame;

// Prepares the printer for the frame's page set-up, draws every page
// through the frame's drawer and restores the settings afterwards.
class CVEKDlgMainPreView {
public:
    explicit CVEKDlgMainPreView(CVEKDlgPreviewFrame& frame) : m_frame(frame) {}
    // False when the printer could not be started.
    bool Print(QPrinter& printer);

private:
    CVEKDlgPreviewFrame& m_frame;
};

// The preview window itself.
class CVEKDlgPreview : public QPrintPreviewDialog {
    Q_OBJECT
public:
    CVEKDlgPreview(QPrinter* printer, QWidget* parent) : QPrintPreviewDialog(printer, parent) {}
};

class CVEKDlgPreviewFrame {
public:
    // `orientation` 2 is landscape, anything else portrait; `paperSize` is
    // a QPageSize::PageSizeId or -1 for the printer's own.
    CVEKDlgPreviewFrame(PreviewPageDrawer drawPage, QWidget* owner, void* data, bool directPrint,
                        const QString& title, int pages, int orientation, int paperSize);

    // Shows the preview or prints; false when it could not start (the
    // user has been told "命令失败。") or the direct print failed (the user
    // has been told so too) or was cancelled.
    bool Run();

    QString Title() const;
    // Sets the frame's orientation and paper on `printer`.
    void ApplyPageSetup(QPrinter& printer) const;
    int Pages() const { return m_nPages; }

private:
    friend class CVEKDlgMainPreView;
    PreviewPageDrawer m_drawPage;
    QWidget* m_pOwner;
    void* m_pData;
    bool m_bDirectPrint;
    QString m_sTitle;
    int m_nPages;
    int m_nOrientation;
    int m_nPaperSize;
};
