#pragma once
// The timetable import on the small campus in a fresh test database.
//
// Semester 0 ("本学期"), 18 weeks, the base periods 1..11, rooms
//   一教101 (per-semester id 11), 一教102 (12), 二教201 (13),
//   二教202 (14, here restricted: closed everywhere but opened cells),
//   实验楼301 (15, added here, never lent).
// The timetable is complete; 一教102 is used by "物理系" on Tuesdays,
// periods 3-4, weeks 1-18.  The settings go to a private folder.

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "SmallCampus.h"
#include "TestServer.h"
#include "TimetableImport.h"

class ImportTest : public ::testing::Test {
public:
    // (room id, day id, period, user text)
    using Cell = std::tuple<int, int, int, QString>;

    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
        CVekSqlOdbc& db = m_database.Db();
        SmallCampus::Create(db);
        const char* campus[] = {
            "update room_xueqi set limit_xz = 1001 where id = 14",
            "insert into building (building, louname) values (3, '实验楼')",
            "insert into room (roomid, building, room, zws, zkrs, use_xz) values (5, 3, '301', 40, 20, 0)",
            "insert into room_xueqi (id, room_xueqi, croomid, limit_xz) values (15, 0, 5, 2000)",
            "select room_ap_makeup(0)",
            "update room_ap set ap_user = '物理系' where ap_roomid = 12 and ap_dateid % 10 = 2 and ap_jiecidm in (3, 4)",
        };
        for (const char* sql : campus)
            db.ExecuteSql(QString::fromUtf8(sql));
    }

    // Writes a UTF-8 file into the test folder and returns its path.
    QString WriteFile(const QString& name, const QString& text)
    {
        const QString path = QDir(m_dir.path()).filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text.toUtf8());
        return path;
    }

    // The cells of semester 0 that hold a user other than the campus's own.
    std::set<Cell> UsedCells()
    {
        CVekSqlOdbc& db = m_database.Db();
        db.ExecuteSql(QStringLiteral("select ap_roomid, ap_dateid, ap_jiecidm, ap_user from view_room_ap "
                                     "where xueqi = 0 and ap_user not in ('', '禁用')"));
        std::set<Cell> cells;
        for (short rc = db.Fetch(); rc == 0 || rc == 1; rc = db.Fetch()) {
            qint32 r = 0, d = 0, j = 0;
            QString u;
            db.GetLong(1, r);
            db.GetLong(2, d);
            db.GetLong(3, j);
            db.GetString(4, u);
            cells.insert({r, d, j, u});
        }
        return cells;
    }

    // The cells a set of preview rows claims.
    static std::set<Cell> CellsOf(const QVector<ImportRow>& rows)
    {
        std::set<Cell> cells;
        for (const ImportRow& row : rows)
            for (int w : row.weeks)
                for (int j : row.periodIds)
                    cells.insert({row.roomId, w * 10 + row.weekday, j, row.user});
        return cells;
    }

    int Count(const char* sql)
    {
        CVekSqlOdbc& db = m_database.Db();
        db.ExecuteSql(QString::fromUtf8(sql));
        qint32 n = -1;
        if (db.Fetch() == 0)
            db.GetLong(1, n);
        return n;
    }

    // Reads `path` and previews it into semester 0.
    bool Preview(const QString& path, CTimetablePreview& preview)
    {
        CsvTable table;
        QString error;
        if (!ReadCsvFile(path, table, error)) {
            ADD_FAILURE() << error.toStdString();
            return false;
        }
        m_campus.Load(m_database.Db(), 0);
        if (!preview.Build(table, GuessColumns(table.header), m_campus))
            return false;
        preview.CheckDatabase(m_database.Db());
        return true;
    }

    QTemporaryDir m_dir;
    TestDatabase m_database;
    CImportCampus m_campus;
};

// A file with a row of every kind; the comment after each row names its
// status in semester 0 of the campus above.
inline QString EveryStatusFile()
{
    return QStringLiteral(
        "课程名称,教学班,上课地点,上课时间\n"
        "高等数学,数学2301,一教101,星期一第1-2节{第1-16周}\n"                       // ready
        "大学英语,英语2302,一 教 １０１,\"周三第3,4节{1-15周(单)};星期五第1-2节{2-16周|双周}\"\n"  // ready, ready
        "线性代数,数学2302,一教102,星期二第3-4节{1-8周}\n"                          // conflict (物理系)
        "高等数学,数学2301,一教101,星期一第2节{第3周}\n"                            // duplicate of line 2
        "概率论,数学2303,一教101,星期一第1节{16周}\n"                               // duplicate (other text)
        "实验课,化学2301,二教202,星期四第1节{1-2周}\n"                              // conflict (closed)
        "物理实验,物理2301,实验楼301,星期四第1节{1-2周}\n"                          // error: never lent
        "化学,化学2302,三教999,星期一第1节{1周},,\n"                                // error: unknown room
        "体育,\"体育(1)班\",二教201,星期一第1节{1周}\n"                             // error: refused characters
        "Robert'); drop table room_ap;--,,二教201,星期二第1节{2周}\n"               // error: apostrophe
        "政治,政治2301,二教201,星期二第1节{1-99999周}\n"                            // error: weeks
        "历史,历史2301,二教201\n");                                                 // error: missing cell
}
