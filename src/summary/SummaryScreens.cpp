#include "SummaryScreens.h"

#include "DlgSingleRoomAP.h"
#include "ErrorGuard.h"
#include "Modal.h"
#include "ScreenRouter.h"
#include "TessariumApp.h"

void RegisterSummaryScreens()
{
    ScreenRouter::Register(Cmd::ShowRoom, [](const ScreenRequest& request) {
        CDlgSingleRoomAP dialog(App().m_db, request.parent);
        dialog.m_sCaption = request.caption;
        dialog.m_sRoomId = request.roomId;
        if (!Guarded(request.parent, [&] { dialog.OnInitDialog(); }))
            return int(QDialog::Rejected);
        return Modal::Exec(&dialog);
    });
}
