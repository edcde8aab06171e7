#include "ExamScreens.h"

#include "Modal.h"
#include "PPSRoomExchange.h"
#include "ScreenRouter.h"
#include "TessariumApp.h"

void RegisterExamScreens()
{
    // The command has begun the transaction; it commits on Accepted (Finish)
    // and rolls back otherwise.
    ScreenRouter::Register(Cmd::ExamExchange, [](const ScreenRequest& request) {
        CPPSRoomExchange sheet(App().m_db, App(), request.parent);
        return Modal::Exec(&sheet) == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
}
