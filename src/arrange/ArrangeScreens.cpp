#include "ArrangeScreens.h"

#include "Modal.h"
#include "PPSHiOperator.h"
#include "ScreenRouter.h"

void RegisterArrangeScreens()
{
    // The main view commits the session's open transaction when the sheet
    // ends with OK and rolls it back otherwise.
    ScreenRouter::Register(Cmd::Advanced, [](const ScreenRequest& request) {
        CPPSHiOperator sheet(request.parent);
        sheet.OnInitDialog();
        return Modal::Exec(&sheet);
    });
}
