/*
 * Registers two command handlers with ScreenRouter. Each builds its dialog on the stack from the
 * request's work context and returns the dialog's modal result as an int.
 */
#include "SummaryScreens.h"

#include "DlgSingleRoomAP.h"
#include "DlgTessariumAPHZ.h"
#include "ErrorGuard.h"
#include "Modal.h"
#include "ScreenRouter.h"
#include "TessariumApp.h"

void RegisterSummaryScreens()
{
    ScreenRouter::Register(Cmd::ShowRoom, [](const ScreenRequest& request) {
        const WorkContext work = WorkOf(request);
        CDlgSingleRoomAP dialog(*work.db, *work.semester, request.parent);
        dialog.m_sCaption = request.caption;
        dialog.m_sRoomId = request.roomId;
        // Loading runs under Guarded; if it fails, the dialog is never shown and the handler
        // answers Rejected.
        if (!Guarded(request.parent, [&] { dialog.OnInitDialog(); }))
            return int(QDialog::Rejected);
        return Modal::Exec(&dialog);
    });
    // 显示教室汇总情况: the arrangement summary; each save is its own unit of
    // work, committed when it succeeds.
    ScreenRouter::Register(Cmd::Summary, [](const ScreenRequest& request) {
        CDlgTessariumAPHZ dialog(WorkOf(request), request.parent);
        return Modal::Exec(&dialog);
    });
}
