#include "ArrangeScreens.h"

#include "Modal.h"
#include "PPSHiOperator.h"
#include "ScreenRouter.h"
#include "TessariumApp.h"

void RegisterArrangeScreens()
{
    // The router runs the sheet as one unit of work: its result decides,
    // Accepted keeps what the pages wrote, anything else undoes it.
    ScreenRouter::Register(Cmd::Advanced, [](const ScreenRequest& request) {
        CPPSHiOperator sheet(WorkOf(request), request.parent);
        sheet.OnInitDialog();
        return Modal::Exec(&sheet);
    });
}
