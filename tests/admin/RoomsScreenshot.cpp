// Pictures of room maintenance (all rooms and one semester's rooms), the
// buildings and use types, the periods, the restricted-room dialog and the
// single-room view, on the demo campus.  Nothing is changed.
//
// Usage: rooms_screenshot DATABASE OUTPUT_FOLDER   (run by scripts/screenshot.sh)

#include <QComboBox>
#include <QListWidget>
#include <QSlider>


#include "DlgBuilding.h"
#include "DlgJieci.h"
#include "DlgRoomMain.h"
#include "DlgSingleRoomAP.h"
#include "DlgUseRoom.h"
#include "Modal.h"
#include "RoomGrid.h"
#include "ScreenRouter.h"
#include "ScreenshotSupport.h"
#include "SingleRoomAPHZ.h"
#include "TessariumApp.h"

namespace {

// The first row of a query: its two columns as texts.
QStringList First(CVekSqlOdbc& db, const QString& sql, const QVariantList& params = {})
{
    db.ExecuteSql(sql, params);
    QString a, b;
    if (db.Fetch() == SQL_SUCCESS) {
        db.GetString(1, a);
        db.GetString(2, b);
    }
    return {a, b};
}

bool Take(CTessariumApp& app, const QString& folder)
{
    bool ok = true;
    CVekSqlOdbc& db = app.m_db;

    CDlgRoomMain rooms(db, app);
    rooms.resize(700, 560);
    rooms.show();
    Screenshot::Settle();
    ok = Screenshot::Save(&rooms, folder, QStringLiteral("room-maintenance-all-rooms")) && ok;
    rooms.SemesterList()->setCurrentIndex(app.m_nXueqi + 1);
    // A restricted room is current, as for its context menu.
    CRoomXueqiGrid* enabled = rooms.XueqiGrid();
    for (int r = 0; r < enabled->GetViewRowCount(); ++r)
        if (!enabled->GetItemText(CRoomXueqiGrid::kLimit, r).isEmpty()) {
            enabled->SetCurrentRow(r);
            enabled->ScrollToRow(qMax(0, r - 3));
            break;
        }
    Screenshot::Settle();
    ok = Screenshot::Save(&rooms, folder, QStringLiteral("room-maintenance-semester")) && ok;

    CDlgBuilding buildings(db);
    buildings.show();
    Screenshot::Settle();
    ok = Screenshot::Save(&buildings, folder, QStringLiteral("buildings-and-use-types")) && ok;

    CDlgJieci periods(db);
    periods.show();
    Screenshot::Settle();
    ok = Screenshot::Save(&periods, folder, QStringLiteral("periods")) && ok;

    const QStringList restricted = First(
        db,
        QStringLiteral("select id, roomname from view_tessarium where room_xueqi = ? order by limit_xz = 1000, 2"),
        {app.m_nXueqi});
    CDlgUseRoom use(db, app);
    use.m_nMode = 1;
    use.m_sRoomId = restricted.value(0);
    use.m_sRoomName = restricted.value(1);
    use.OnInitDialog();
    use.WeekdayList()->setCurrentIndex(1);
    use.EndSlider()->setValue(qMin(16, app.m_nWeekCount));
    use.StartSlider()->setValue(1);
    for (int i = 0; i < 4 && i < use.PeriodList()->count(); ++i)
        use.PeriodList()->item(i)->setCheckState(Qt::Checked);
    use.show();
    Screenshot::Settle();
    ok = Screenshot::Save(&use, folder, QStringLiteral("restricted-room")) && ok;

    // A room with closed cells and the most different users.
    const QStringList busy = First(
        db,
        QStringLiteral("select v.id, v.roomname from view_tessarium v join room_ap a on a.ap_roomid = v.id "
                       "where v.room_xueqi = ? and a.ap_user <> '' group by v.id, v.roomname "
                       "order by bool_or(a.ap_user = '禁用') desc, count(distinct a.ap_user) desc limit 1"),
        {app.m_nXueqi});
    CDlgSingleRoomAP single(db, app);
    single.m_sRoomId = busy.value(0);
    single.m_sCaption = SingleRoomCaption(busy.value(1), app.m_nXueqi);
    single.resize(1500, 720);
    single.show();
    Screenshot::Settle();
    single.OnInitDialog();
    // Pointing at the first used cell of the first week fills the status line.
    CSingleRoomAPHZ* hz = single.Grid();
    for (int c = 1; c < hz->GetColumnCount(); ++c)
        if (!hz->GetItemText(c, 0).isEmpty() && hz->GetItemText(c, 0) != QStringLiteral("禁用")) {
            const int rh = hz->GetRowHeight();
            hz->OnGridMouseMove(Qt::NoButton, hz->GetColumnLeft(c) + 3, rh + rh / 2);
            break;
        }
    Screenshot::Settle();
    ok = Screenshot::Save(&single, folder, QStringLiteral("single-room-view")) && ok;
    return ok;
}

}  // namespace

int main(int argc, char* argv[])
{
    return Screenshot::Run(argc, argv, Take);
}
