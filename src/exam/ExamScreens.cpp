#include "ExamScreens.h"

#include "ErrorGuard.h"
#include "Modal.h"
#include "PPSRoomExchange.h"
#include "ScreenRouter.h"
#include "TessariumApp.h"

void RegisterExamScreens()
{
    // The router runs the wizard as one unit of work: kept on Accepted
    // (Finish), undone otherwise.  The sheet reads the building list while
    // it is built: when that fails the driver's message is shown and the
    // command ends as cancelled.
    ScreenRouter::Register(Cmd::ExamExchange, [](const ScreenRequest& request) {
        int result = QDialog::Rejected;
        Guarded(request.parent, [&] {
            CPPSRoomExchange sheet(WorkOf(request), request.parent);
            result = Modal::Exec(&sheet) == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        return result;
    });
}
