#include "SummaryScreens.h"

#include "DlgTessariumAPHZ.h"
#include "Modal.h"
#include "ScreenRouter.h"

void RegisterSummaryScreens()
{
    // 显示教室汇总情况: the arrangement summary; its save commits itself.
    ScreenRouter::Register(Cmd::Summary, [](const ScreenRequest& request) {
        CDlgTessariumAPHZ dialog(request.parent);
        return Modal::Exec(&dialog);
    });
}
