// Tessarium: the room office's timetable and lending program.
#include "AdminScreens.h"
#include "ArrangeScreens.h"
#include "DBException.h"
#include "ExamScreens.h"
#include "ImportScreens.h"
#include "SummaryScreens.h"
#include "GuardedApplication.h"
#include "MainFrame.h"
#include "Modal.h"
#include "TessariumApp.h"
#include "TessariumView.h"

// The main window: the frame around the lending view.  The view's first
// update loads the periods and the semester; a database error there ends
// the program after its message.
static QWidget* CreateMainWindow()
{
    auto* frame = new CMainFrame;
    auto* view = new CTessariumView(frame->ConditionBar(), frame);
    frame->SetView(view);
    try {
        view->OnInitialUpdate();
    } catch (const CDBException& e) {
        Modal::Warn(frame, e.m_strError);
        delete frame;
        return nullptr;
    }
    return frame;
}

int main(int argc, char* argv[])
{
    CGuardedApplication qapp(argc, argv);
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
