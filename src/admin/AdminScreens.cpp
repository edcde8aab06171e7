#include "AdminScreens.h"

#include "DlgRoomMain.h"
#include "DlgXueqiDataTransfer.h"
#include "ErrorGuard.h"
#include "Modal.h"
#include "PPSConfig.h"
#include "ScreenRouter.h"
#include "TessariumApp.h"

#include <memory>

void RegisterAdminScreens()
{
    ScreenRouter::Register(Cmd::RoomConfig, [](const ScreenRequest& request) {
        const WorkContext work = WorkOf(request);
        std::unique_ptr<CDlgRoomMain> dialog;
        if (!Guarded(request.parent,
                     [&] { dialog = std::make_unique<CDlgRoomMain>(*work.db, *work.semester, request.parent); }))
            return int(QDialog::Rejected);
        return Modal::Exec(dialog.get());
    });
    // "系统设置": OK applies the settings and commits the dates (the main
    // view then resets itself).  A restore done on the sheet replaced the
    // data under the main view, so the view is reset after it too.
    ScreenRouter::Register(Cmd::SystemSettings, [](const ScreenRequest& request) {
        std::unique_ptr<CPPSConfig> sheet;
        if (!Guarded(request.parent, [&] { sheet = std::make_unique<CPPSConfig>(App(), request.parent); }))
            return int(QDialog::Rejected);
        if (Modal::Exec(sheet.get()) == QDialog::Accepted) {
            if (Guarded(request.parent, [&] { sheet->Apply(App()); }))
                return int(QDialog::Accepted);
        }
        return int(sheet->Restored() ? QDialog::Accepted : QDialog::Rejected);
    });
    // "数据转换": each transfer commits before it reports "操作完成!";
    // "关闭" and "取消" undo nothing.
    ScreenRouter::Register(Cmd::DataTransfer, [](const ScreenRequest& request) {
        const WorkContext work = WorkOf(request);
        CDlgXueqiDataTransfer dialog(*work.db, work.semester->m_tStartDay.date(), request.parent);
        return Modal::Exec(&dialog);
    });
}
