// Pictures of the timetable import on the demo campus: a generated file
// with rows of every status (ready, conflict, duplicate, error), the
// preview of all rows and the preview filtered to the rejected kinds; the
// choice of overwriting with the arrangements that would lose cells; the
// dialog opened again on the remembered target "下学期"; and a file of
// another term previewed against it, with its warning and its question.
//
// Usage: import_screenshot DATABASE OUTPUT_FOLDER   (run by scripts/screenshot.sh)

#include <QComboBox>
#include <QFile>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>

#include "DlgImportTimetable.h"
#include "Modal.h"
#include "ScreenshotSupport.h"
#include "TessariumApp.h"

namespace {

// First row of a query as texts.
QStringList FirstRow(CVekSqlOdbc& db, const QString& sql, int columns)
{
    db.ExecuteSql(sql);
    QStringList row;
    if (db.Fetch() == 0) {
        for (int c = 1; c <= columns; ++c) {
            QString v;
            db.GetString(c, v);
            row << v;
        }
    }
    return row;
}

// A file of `text` in `dir`.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QString& text)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
    return path;
}

// "2026-2027学年第一学期": the school-year term that begins around `day`.
QString TermName(const QDate& day)
{
    return day.month() >= 7 ? QStringLiteral("%1-%2学年第一学期").arg(day.year()).arg(day.year() + 1)
                            : QStringLiteral("%1-%2学年第二学期").arg(day.year() - 1).arg(day.year());
}

QString WeekdayText(const QString& n) { return QStringLiteral("星期") + QStringLiteral("一二三四五六日").mid(n.toInt() - 1, 1); }

// Messages are answered OK, dialogs cancelled.
const Modal::Handler kAnswer = [](const Modal::Event& e, QString&) {
    return e.kind == Modal::Event::Message ? int(QMessageBox::Ok) : int(QDialog::Rejected);
};

bool Take(CTessariumApp& app, const QString& folder)
{
    CVekSqlOdbc& db = app.m_db;
    // Rooms free on Saturdays, a cell in use, a closed slot of a
    // restricted hall and a room that is never lent.
    db.ExecuteSql(QStringLiteral("select roomname from view_tessarium where room_xueqi = 0 and limit_xz = 1000 "
                                 "order by roomname limit 4"));
    QStringList rooms;
    for (short rc = db.Fetch(); rc == 0; rc = db.Fetch()) {
        QString v;
        db.GetString(1, v);
        rooms << v;
    }
    const QStringList used = FirstRow(
        db,
        QStringLiteral("select v.roomname, (a.ap_dateid % 10)::integer, a.ap_jiecidm, a.ap_user from room_ap a "
                       "join view_tessarium v on v.id = a.ap_roomid where v.room_xueqi = 0 and v.limit_xz = 1000 "
                       "and a.ap_dateid / 10 = 3 and a.ap_user not in ('', '禁用') order by 1, 2, 3 limit 1"),
        4);
    const QStringList closed = FirstRow(
        db,
        QStringLiteral("select v.roomname from view_tessarium v where v.room_xueqi = 0 and v.limit_xz = 1001 "
                       "order by 1 limit 1"),
        1);
    const QStringList never = FirstRow(
        db,
        QStringLiteral("select v.roomname from view_tessarium v where v.room_xueqi = 0 and v.limit_xz = 2000 "
                       "order by 1 limit 1"),
        1);
    if (rooms.size() < 4 || used.size() < 4 || closed.isEmpty() || never.isEmpty()) {
        std::fprintf(stderr, "the demo campus lacks rooms for the picture\n");
        return false;
    }
    const QString text =
        QStringLiteral("课程名称,教学班,任课教师,上课地点,上课时间\n") +
        QStringLiteral("高等数学,数学2301,王老师,%1,星期六第1-2节{第1-16周}\n").arg(rooms[0]) +
        QStringLiteral("大学英语,英语2302,李老师,%1,\"星期六第3,4节{1-15周(单)};星期日第1-2节{2-16周|双周}\"\n").arg(rooms[1]) +
        QStringLiteral("线性代数,数学2302,张老师,%1,星期日第５－６节｛第１－１２周｝\n").arg(rooms[2]) +
        QStringLiteral("数据结构,计算2301,赵老师,%1,%2第%3节{3周}\n").arg(used[0], WeekdayText(used[1]), used[2]) +
        QStringLiteral("体育,体育2301,钱老师,%1,星期一第5节{1-2周}\n").arg(closed[0]) +
        QStringLiteral("高等数学,数学2301,王老师,%1,星期六第2节{第3周}\n").arg(rooms[0]) +
        QStringLiteral("概率论,数学2303,孙老师,%1,星期六第1节{16周}\n").arg(rooms[0]) +
        QStringLiteral("物理实验,物理2301,周老师,%1,星期六第1节{1-2周}\n").arg(never[0]) +
        QStringLiteral("化学,化学2302,吴老师,三教999,星期一第1节{1周}\n") +
        QStringLiteral("体育,\"体育(1)班\",郑老师,%1,星期日第9节{1周}\n").arg(rooms[3]) +
        QStringLiteral("政治,政治2301,冯老师,%1,星期日第10节{1-99999周}\n").arg(rooms[3]) +
        QStringLiteral("历史,历史2301,陈老师,%1,星期八第1节{1周}\n").arg(rooms[3]) +
        QStringLiteral("音乐,音乐2301,褚老师,%1,星期日第12-13节{1周}\n").arg(rooms[3]);
    QTemporaryDir dir;
    const QString path = WriteFile(dir, QStringLiteral("2026秋季课表.csv"), text);
    // The remembered target semester goes to a settings folder of its own,
    // not to the settings of whoever takes the pictures.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());

    CDlgImportTimetable dlg(db, 0);
    dlg.resize(1150, 720);
    dlg.show();
    dlg.OpenFile(path);
    Screenshot::Settle();
    bool ok = Screenshot::Save(&dlg, folder, QStringLiteral("import-preview-every-status"));
    dlg.Table()->sortByColumn(CImportPreviewModel::kStatus, Qt::DescendingOrder);
    dlg.SetStatusFilter(4);
    Screenshot::Settle();
    ok = Screenshot::Save(&dlg, folder, QStringLiteral("import-preview-errors")) && ok;

    // Overwriting: the arrangement the conflict would displace, removed whole.
    dlg.SetStatusFilter(0);
    dlg.Table()->sortByColumn(CImportPreviewModel::kLine, Qt::AscendingOrder);
    dlg.SetOverwrite(true);
    dlg.SetRemoveDisplaced(true);
    Screenshot::Settle();
    ok = Screenshot::Save(&dlg, folder, QStringLiteral("import-overwrite-choice")) && ok;

    // The last import went into "下学期": the dialog opens on it again,
    // here with next term's file.
    CImportCampus next, running;
    next.Load(db, 1);
    running.Load(db, 0);
    RememberSemester(1);
    const QString rows = QStringLiteral("课程名称,教学班,任课教师,上课地点,上课时间\n") +
                         QStringLiteral("高等数学,数学2401,王老师,%1,星期一第1-2节{第1-16周}\n").arg(rooms[0]) +
                         QStringLiteral("大学物理,物理2401,李老师,%1,星期三第3-4节{第1-16周}\n").arg(rooms[1]) +
                         QStringLiteral("程序设计,计算2401,赵老师,%1,星期五第5-6节{第2-17周}\n").arg(rooms[2]);
    CDlgImportTimetable again(db, 0);
    again.resize(1150, 560);
    again.show();
    again.OpenFile(WriteFile(dir, QStringLiteral("下学期课表.csv"), TermName(next.startDay) + QStringLiteral("课表\n") + rows));
    Screenshot::Settle();
    ok = Screenshot::Save(&again, folder, QStringLiteral("import-remembered-semester")) && ok;

    // The running term's file previewed against "下学期": the warning under
    // the preview, and the question before anything is written.
    again.OpenFile(WriteFile(dir, QStringLiteral("本学期课表.csv"), TermName(running.startDay) + QStringLiteral("课表\n") + rows));
    Screenshot::Settle();
    ok = Screenshot::Save(&again, folder, QStringLiteral("import-other-term")) && ok;
    const QString warning = OtherTermWarning(again.PreviewData(), next);
    if (warning.isEmpty()) {
        std::fprintf(stderr, "the running term's file was not taken for another term's\n");
        return false;
    }
    auto question = Modal::NewMessageBox(&again, warning + QStringLiteral("\n仍然导入到下学期吗？"), Modal::Buttons::YesNo,
                                         Modal::Icon::Warning, QMessageBox::No);
    question->show();
    Screenshot::Settle();
    ok = Screenshot::Save(question.get(), folder, QStringLiteral("import-other-term-question")) && ok;
    return ok;
}

}  // namespace

int main(int argc, char* argv[])
{
    return Screenshot::Run(argc, argv, Take, kAnswer);
}
