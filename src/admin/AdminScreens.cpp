#include "AdminScreens.h"

#include "DlgRoomMain.h"
#include "ErrorGuard.h"
#include "Modal.h"
#include "ScreenRouter.h"
#include "TessariumApp.h"

#include <memory>

void RegisterAdminScreens()
{
    ScreenRouter::Register(Cmd::RoomConfig, [](const ScreenRequest& request) {
        std::unique_ptr<CDlgRoomMain> dialog;
        if (!Guarded(request.parent, [&] { dialog = std::make_unique<CDlgRoomMain>(App().m_db, request.parent); }))
            return int(QDialog::Rejected);
        return Modal::Exec(dialog.get());
    });
}
