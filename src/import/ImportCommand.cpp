/*
 * Runs the timetable import from the command line. It checks the arguments, reads the CSV file,
 * then connects with the server and database from the options or the program's settings. It loads
 * the chosen semester's campus data, builds a preview, and writes through RunImport, unless the
 * preview cannot be built or the file looks like another term's without --force. Messages go to
 * `out` and problems to `err`, and the result is one of the ExitStatus codes. Every return after
 * Connect disconnects first, and so does the CDBException path, which gives kDatabaseFailed.
 */
#include "ImportCommand.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSettings>
#include <QTextStream>

#include "ConnectString.h"
#include "DBException.h"
#include "ProgramSettings.h"
#include "TimetableImport.h"
#include "VekSqlOdbc.h"

namespace ImportCommand {

namespace {

// "上课地点" for column 2 of the header, "(无)" for none.
QString ColumnName(const QStringList& header, int column)
{
    // Negative or too large indices, such as -1 for a column the map did not find, give "(无)"
    // instead of indexing past the header.
    return column >= 0 && column < header.size() ? header[column] : QStringLiteral("(无)");
}

// The room is always named, "(无)" when unmapped. Time, weekday, periods and weeks are named only
// when mapped (index >= 0), and the user columns come last, joined by '+'. E.g. room 0, time 3 and
// user {1,2} with header A,B,C,D give "教室=A，上课时间=D，使用者和用途=B+C".
QString DescribeColumns(const CColumnMap& map, const QStringList& header)
{
    QStringList user;
    for (int c : map.user)
        user << ColumnName(header, c);
    QString text = QStringLiteral("教室=%1").arg(ColumnName(header, map.room));
    if (map.time >= 0)
        text += QStringLiteral("，上课时间=%1").arg(ColumnName(header, map.time));
    if (map.weekday >= 0)
        text += QStringLiteral("，星期=%1").arg(ColumnName(header, map.weekday));
    if (map.periods >= 0)
        text += QStringLiteral("，节次=%1").arg(ColumnName(header, map.periods));
    if (map.weeks >= 0)
        text += QStringLiteral("，周次=%1").arg(ColumnName(header, map.weeks));
    return text + QStringLiteral("，使用者和用途=%1").arg(user.join(QLatin1Char('+')));
}

}  // namespace

int Run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("把教务系统导出的课表(CSV)导入Tessarium。"));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("课表文件(CSV)"));
    const QCommandLineOption semester(QStringLiteral("semester"), QStringLiteral("学期：0本学期，1下学期，2假期"),
                                      QStringLiteral("N"));
    const QCommandLineOption overwrite(QStringLiteral("overwrite"), QStringLiteral("覆盖冲突的原有安排"));
    const QCommandLineOption removeDisplaced(QStringLiteral("remove-displaced"),
                                             QStringLiteral("覆盖时删除被覆盖安排的全部时间段(同一教室同一星期的同一安排)，不留残余"));
    const QCommandLineOption dryRun(QStringLiteral("dry-run"), QStringLiteral("只检查，不写入"));
    const QCommandLineOption force(QStringLiteral("force"),
                                   QStringLiteral("文件看来属于另一个学期时(周次超出学期，或标明的学期与所选学期的开学日期不符)仍然导入"));
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("数据库服务器(默认取程序的设置)"),
                                    QStringLiteral("NAME"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("数据库(默认取程序的设置)"),
                                      QStringLiteral("NAME"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("登录名(默认sa)；密码取自环境变量TESSARIUM_PASSWORD"),
                                  QStringLiteral("LOGIN"), QStringLiteral("sa"));
    parser.addOptions({semester, overwrite, removeDisplaced, dryRun, force, server, database, user});
    parser.addHelpOption();
    // parse() rather than process(), so an unknown option is reported through `err` with kBadInput
    // instead of ending the process.
    if (!parser.parse(arguments)) {
        err << parser.errorText() << "\n" << parser.helpText();
        return kBadInput;
    }
    // Asking for help prints to `out` and counts as success, not as bad input.
    if (parser.isSet(QStringLiteral("help"))) {
        out << parser.helpText();
        return kAllWritten;
    }
    // --semester is required and must be an integer from 0 to 2. A non-number sets ok to false, so
    // "--semester x" and "--semester 3" both get the usage line. Exactly one file must be named.
    bool ok = false;
    const int xueqi = parser.value(semester).toInt(&ok);
    if (parser.positionalArguments().size() != 1 || !parser.isSet(semester) || !ok || xueqi < 0 || xueqi > 2) {
        err << QStringLiteral("用法：tessarium-import 文件 --semester 0|1|2 [--overwrite [--remove-displaced]] [--dry-run] [--force]\n");
        return kBadInput;
    }
    const QString path = parser.positionalArguments().first();

    // The timer starts before the file is read, so previewMs covers reading, connecting and the
    // preview, and importMs the rest up to RunImport's return.
    QElapsedTimer clock;
    clock.start();
    CsvTable table;
    QString error;
    // A file that cannot be read fails before any connection is made.
    if (!ReadCsvFile(path, table, error)) {
        err << QStringLiteral("不能导入%1：%2\n").arg(path, error);
        return kBadInput;
    }
    out << QStringLiteral("文件：%1(%2，%3，%4行)\n")
               .arg(QFileInfo(path).fileName(), table.encoding, SeparatorName(table.separator))
               .arg(table.rows.size());

    const QSettings settings = ProgramSettings();
    // An option on the command line wins over the settings. The settings' fallback names apply
    // only when neither is present.
    const QString serverName = parser.isSet(server) ? parser.value(server)
                                                    : settings.value(QStringLiteral("ServerName"), QStringLiteral("(local)")).toString();
    const QString databaseName = parser.isSet(database)
                                     ? parser.value(database)
                                     : settings.value(QStringLiteral("DatabaseName"), QStringLiteral("vek_tessarium")).toString();

    // The columns are found and printed before connecting, so the column line appears even when
    // the database then fails.
    const CColumnMap columns = RememberedColumns(table.header);
    out << QStringLiteral("列：%1\n").arg(DescribeColumns(columns, table.header));

    CVekSqlOdbc db;
    try {
        // The password comes only from the environment; when the variable is unset an empty
        // password is passed.
        db.Connect(ConnectString::Build(serverName, parser.value(user), qEnvironmentVariable("TESSARIUM_PASSWORD"),
                                        databaseName));
        CImportCampus campus;
        // Build takes the campus, so it must be loaded for the chosen semester first.
        campus.Load(db, xueqi);
        CTimetablePreview preview;
        if (!preview.Build(table, columns, campus)) {
            err << QStringLiteral("不能导入%1：%2\n").arg(path, preview.FileError());
            db.Disconnect();
            return kBadInput;
        }
        // Another term's timetable is not written into this semester unless
        // the registrar says so; a dry run stops here too, as the real run would.
        const QString otherTerm = OtherTermWarning(preview, campus);
        if (!otherTerm.isEmpty() && !parser.isSet(force)) {
            err << otherTerm
                << QStringLiteral("没有写入任何数据。确实要导入到%1时，请加上--force。\n").arg(SemesterCaption(xueqi));
            db.Disconnect();
            return kOtherTerm;
        }
        if (!otherTerm.isEmpty())
            out << otherTerm << QStringLiteral("(已指定--force，仍然导入到%1)\n").arg(SemesterCaption(xueqi));
        // The database checks, and with --overwrite the search for displaced arrangements, run
        // before the counts are printed.
        preview.CheckDatabase(db);
        if (parser.isSet(overwrite))
            preview.FindDisplaced(db);
        out << QStringLiteral("预览(%1)：可导入%2条，冲突%3条，重复%4条，错误%5条\n")
                   .arg(SemesterCaption(xueqi))
                   .arg(preview.Count(ImportStatus::Ready))
                   .arg(preview.Count(ImportStatus::Conflict))
                   .arg(preview.Count(ImportStatus::Duplicate))
                   .arg(preview.Count(ImportStatus::Error));
        const qint64 previewMs = clock.elapsed();
        ImportOptions options;
        options.overwrite = parser.isSet(overwrite);
        options.removeDisplaced = parser.isSet(removeDisplaced);
        options.dryRun = parser.isSet(dryRun);
        options.fileName = path;
        const ImportResult result = RunImport(db, campus, preview, options);
        const qint64 importMs = clock.elapsed() - previewMs;
        // The connection is closed before the report files are saved; SaveImportFiles is given no
        // connection.
        db.Disconnect();
        // A dry run writes no file: it says where the files would go.
        if (options.dryRun) {
            // A dry run names the rejected-rows and displaced files only when there would be
            // something to put in them.
            if (result.Rejected() > 0)
                out << QStringLiteral("试运行：未导入的行会保存到%1\n").arg(RejectedPath(path));
            if (!result.displaced.isEmpty())
                out << QStringLiteral("试运行：被覆盖的原有安排会保存到%1\n").arg(DisplacedPath(path));
            out << QStringLiteral("试运行，没有写入任何数据。可写入%1条").arg(result.written) << "\n";
        } else {
            // Failures to save the files are printed to `err` but do not change the exit status,
            // which depends only on result.Rejected().
            const ImportFiles files = SaveImportFiles(preview, result, campus, options);
            for (const QString& message : files.errors)
                err << message << "\n";
            out << ImportReport(result, files.rejected, files.displaced) << "\n";
        }
        out << QStringLiteral("用时：读取和预览%1秒，写入%2秒\n")
                   .arg(previewMs / 1000.0, 0, 'f', 1)
                   .arg(importMs / 1000.0, 0, 'f', 1);
        // kRowsRejected as soon as one row is rejected, in a dry run too.
        return result.Rejected() > 0 ? kRowsRejected : kAllWritten;
    } catch (const CDBException& e) {
        err << QStringLiteral("数据库错误，没有写入任何数据：%1\n").arg(e.m_strError);
        // The exception may come from Connect itself, so Disconnect is called only when a
        // connection exists.
        if (db.IsConnected())
            db.Disconnect();
        return kDatabaseFailed;
    }
}

}  // namespace ImportCommand
