#pragma once
// The advanced options pages on the lending tests' small campus (see
// LendingFixture.h), with the period list and the semester loaded into the
// application object as the main view's first update loads them.

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>

#include "Calendar.h"
#include "CalendarStore.h"
#include "../lending/LendingFixture.h"

// Readable failure messages for texts and lists of texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& texts, std::ostream* os) { *os << '[' << texts.join("; ").toStdString() << ']'; }

class ArrangeTest : public LendingTest {
public:
    void SetUp() override
    {
        LendingTest::SetUp();
        CalendarStore::LoadPeriods(m_database.Db(), m_app);
        CalendarStore::LoadSemester(m_database.Db(), m_app);
    }

    // Adds a history entry through the history procedure; returns its id.
    int AddEntry(const QString& room, const QString& useTime, const QString& jieci, const QString& lender)
    {
        CVekSqlOdbc& db = m_database.Db();
        db.ExecuteSql(QStringLiteral("{call tessarium_lend_history_update (3,?,?,?,?)}"), {room, useTime, jieci, lender});
        return LastHistoryId();
    }

    int LastHistoryId()
    {
        CVekSqlOdbc& db = m_database.Db();
        db.ExecuteSql(QStringLiteral("select coalesce(max(lhid),0) from tessarium_lend_history"));
        qint32 id = 0;
        if (db.Fetch() == 0)
            db.GetLong(1, id);
        return id;
    }

    // Runs one statement as "sa" on the test database.
    void Sql(const QString& sql, const QVariantList& params = {}) { m_database.Db().ExecuteSql(sql, params); }
};

// Text of one page of a PDF with all white space removed (pdftotext breaks
// lines), compatibility-normalised (the CJK fonts map some characters to
// their radical forms).  Page 0: the whole document.
inline QString PdfText(const QString& pdf, int page = 0)
{
    QStringList args;
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << pdf << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    p.waitForFinished(30000);
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text.normalized(QString::NormalizationForm_KC);
}

inline int PdfPages(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}
