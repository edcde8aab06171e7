// Tessarium: the room office's timetable and lending program.
#include "AdminScreens.h"
#include "ArrangeScreens.h"
#include "DBException.h"
#include "ErrorGuard.h"
#include "ExamScreens.h"
#include "ImportScreens.h"
#include "SummaryScreens.h"
#include "GuardedApplication.h"
#include "MainFrame.h"
#include "Modal.h"
#include "TessariumApp.h"
#include "TessariumView.h"
#include "VEKGrid.h"

// The main window: the frame around the lending view, which works on the
// application's session, semester state and settings.  The grids take the
// application's icons from here on.  The view's first update loads the
// periods and the semester; a database error there ends the program after
// its message.
static QWidget* CreateMainWindow()
{
    CVEKGrid::SetStandardIconSet(App().m_imageList);
    auto* frame = new CMainFrame;
    auto* view = new CTessariumView(App().Work(), frame->ConditionBar(), frame);
    frame->SetView(view);
    frame->SetRights(App().Rights());
    try {
        view->OnInitialUpdate();
    } catch (const CDBException& e) {
        ShowDatabaseError(frame, e);
        delete frame;
        return nullptr;
    }
    return frame;
}

int main(int argc, char* argv[])
{
    CGuardedApplication qapp(argc, argv);
    CTessariumApp::InstallTranslations();
    CTessariumApp app;
    RegisterArrangeScreens();
    RegisterSummaryScreens();
    RegisterExamScreens();
    RegisterAdminScreens();
    RegisterImportScreens();
    app.m_createMainWindow = CreateMainWindow;
    if (!app.InitInstance())
        return 0;
    return qapp.exec();
}
