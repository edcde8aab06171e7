#include "ImportScreens.h"

#include "DlgImportTimetable.h"
#include "Modal.h"
#include "ScreenRouter.h"
#include "TessariumApp.h"

void RegisterImportScreens()
{
    // The import owns its transaction: the view opens none around it.
    ScreenRouter::Register(Cmd::ImportTimetable, [](const ScreenRequest& request) {
        const WorkContext work = WorkOf(request);
        CDlgImportTimetable dlg(*work.db, work.semester->m_nXueqi, request.parent);
        return Modal::Exec(&dlg);
    });
}
