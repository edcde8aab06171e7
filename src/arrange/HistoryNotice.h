#pragma once
// The notices that the lending history prints for chosen entries, four to
// a sheet: lending ("教室借用通知单"), return ("教室退还通知单"), class
// suspension ("教室停课通知单") and room exchange ("教室调课通知单").  The
// entry's lender word chooses the kind.
//
// The notices stack from the top of the sheet; an entry with a long room
// text or use time continues on the following lines and makes its notice
// longer.  Every text is printed whole.

#include <QDate>
#include <QVector>

#include "LendingNotice.h"

class CVekSqlOdbc;

// One notice as the history page hands it over.
struct HistoryNoticeEntry {
    enum Kind { Lending, Return, Suspension, Exchange };

    QString room;     // the entry's room text
    QString useTime;  // its use time followed directly by its period names
    QString lender;   // its lender (or kind word)
    // Addressee prefix and the room text to print (see Prepare).
    QString prefix;
    QString printedRoom;

    Kind NoticeKind() const;
    // Suspension and exchange entries carry "arrangement|room": the
    // arrangement addresses the notice, the room is printed.  Return and
    // lending entries are addressed to the building of their first room
    // (looked up by name on `db`), and the whole room text is printed.
    void Prepare(CVekSqlOdbc& db);
};

class CHistoryNotice : public CNoticeLayout {
public:
    CHistoryNotice(const QVector<HistoryNoticeEntry>& entries, const QString& schoolName, const QString& userName,
                   const QDate& date);

    int NoticeCount() const { return m_entries.size(); }
    // Draws the notices of sheet `page` (from 1), four to a sheet.
    void DrawPage(QPainter& painter, int page, double dotsPerInch) const;

    // The title and the greeting of each kind.
    static QString TitleOf(HistoryNoticeEntry::Kind kind);
    static QString GreetingOf(HistoryNoticeEntry::Kind kind);

protected:
    QFont MakeTitleFont() const override;

private:
    // Draws one notice from line `k` (the title font is fitted to the
    // entry's own title); returns the line after it.
    int DrawNotice(QPainter& painter, int k, const HistoryNoticeEntry& entry) const;

    QVector<HistoryNoticeEntry> m_entries;
    QString m_sSchoolName;
    QString m_sUserName;
    QDate m_tDate;
};
