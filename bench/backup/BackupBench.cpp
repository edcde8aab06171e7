// Times a backup and a restore of a database through the program's own
// code (CDatabaseRestore: pg_dump and pg_restore as the settings sheet runs
// them), with the program's session connected as during "还原".
//
// Usage: bench_backup DATABASE ARCHIVE   ("sa" password in
// $TESSARIUM_SA_PASSWORD, server found through $TESSARIUM_PGDATA)

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

#include "ConnectString.h"
#include "DatabaseRestore.h"
#include "VekSqlOdbc.h"

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DATABASE ARCHIVE\n", argv[0]);
        return 2;
    }
    const QString database = QString::fromLocal8Bit(argv[1]);
    const QString archive = QString::fromLocal8Bit(argv[2]);
    const QString password = qEnvironmentVariable("TESSARIUM_SA_PASSWORD");
    const QString connect = ConnectString::Build(QStringLiteral("(local)"), QStringLiteral("sa"), password, database);
    try {
        CDatabaseRestore restore(QStringLiteral("(local)"), QStringLiteral("sa"), password);
        CVekSqlOdbc session;
        session.Connect(connect);

        QElapsedTimer timer;
        timer.start();
        restore.Backup(database, archive);
        const qint64 backupMs = timer.elapsed();
        std::printf("   backup  (pg_dump -Fc):          %8.1f s   archive %.1f MB\n", backupMs / 1000.0,
                    QFileInfo(archive).size() / 1048576.0);
        std::fflush(stdout);

        timer.restart();
        restore.ReplaceConnected(session, connect, archive, database);
        const qint64 restoreMs = timer.elapsed();
        std::printf("   restore (check, pg_restore, swap, reconnect): %8.1f s\n", restoreMs / 1000.0);

        session.ExecuteSql(QStringLiteral("select count(*)::integer from room_ap"));
        qint32 cells = 0;
        if (session.Fetch() == SQL_SUCCESS)
            session.GetLong(1, cells);
        std::printf("   cells after the restore: %d\n", cells);
        session.Disconnect();
        return backupMs <= 30000 && restoreMs <= 60000 ? 0 : 3;
    } catch (const CDBException& e) {
        std::fprintf(stderr, "%s\n", e.m_strError.toLocal8Bit().constData());
        return 1;
    }
}
