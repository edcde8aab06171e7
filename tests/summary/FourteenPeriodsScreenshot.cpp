// Pictures of the screens that lay out one column or line per period, with
// fourteen periods a day: the single-room view of the busiest room and the
// period chooser.  The demo campus has fewer periods; the three added ones
// exist only in the state these screens are given, so their cells are free.
//
// Usage: periods14_screenshot DATABASE OUTPUT_FOLDER   (run by scripts/screenshot.sh)

#include "DLGChooseJieci.h"
#include "DlgSingleRoomAP.h"
#include "ScreenRouter.h"
#include "ScreenshotSupport.h"
#include "TessariumApp.h"

namespace {

CSemesterState FourteenPeriods(const CSemesterState& state)
{
    CSemesterState wide = state;
    for (int n = wide.m_nJieciCount; n < 14; ++n) {
        wide.m_nJieciId[n] = 1000 + n;
        wide.m_sJieciName[n] = QStringLiteral("第%1节").arg(n + 1);
    }
    wide.m_nJieciCount = 14;
    return wide;
}

bool Take(CTessariumApp& app, const QString& folder)
{
    const CSemesterState state = FourteenPeriods(app);
    CVekSqlOdbc& db = app.m_db;
    db.ExecuteSql(QStringLiteral("select v.id, v.roomname from view_tessarium v join room_ap a on a.ap_roomid = v.id "
                                 "where v.room_xueqi = ? and a.ap_user <> '' group by v.id, v.roomname "
                                 "order by count(distinct a.ap_user) desc limit 1"),
                  {app.m_nXueqi});
    QString roomId, roomName;
    if (db.Fetch() == SQL_SUCCESS) {
        db.GetString(1, roomId);
        db.GetString(2, roomName);
    }
    CDlgSingleRoomAP single(db, state);
    single.m_sRoomId = roomId;
    single.m_sCaption = SingleRoomCaption(roomName, app.m_nXueqi);
    single.resize(1500, 720);
    single.show();
    Screenshot::Settle();
    single.OnInitDialog();
    Screenshot::Settle();
    bool ok = Screenshot::Save(&single, folder, QStringLiteral("single-room-view-14-periods"));

    CDLGChooseJieci chooser(state);
    chooser.SetPeriodClocks(AdminStore::PeriodClocks(db));
    chooser.m_sTitle = QStringLiteral("第3周星期三");
    chooser.m_sMax = QStringLiteral("无限制");
    chooser.m_sMin = QStringLiteral("无限制");
    chooser.m_sChoosedIds = QString::number(state.m_nJieciId[13]);
    chooser.InitDialog();
    chooser.show();
    Screenshot::Settle();
    ok = Screenshot::Save(&chooser, folder, QStringLiteral("period-chooser-14-periods")) && ok;
    return ok;
}

}  // namespace

int main(int argc, char* argv[]) { return Screenshot::Run(argc, argv, Take); }
