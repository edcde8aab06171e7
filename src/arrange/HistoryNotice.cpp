#include "HistoryNotice.h"

#include <QPainter>

#include "TimetableStore.h"

HistoryNoticeEntry::Kind HistoryNoticeEntry::NoticeKind() const
{
    if (lender == QStringLiteral("停课"))
        return Suspension;
    if (lender == QStringLiteral("调课"))
        return Exchange;
    if (lender == QStringLiteral("退还"))
        return Return;
    return Lending;
}

void HistoryNoticeEntry::Prepare(CVekSqlOdbc& db)
{
    const Kind kind = NoticeKind();
    if (kind == Suspension || kind == Exchange) {
        // Without a "|" (a text typed over in the history) there is no
        // addressee, and the whole text is the room.
        const int bar = room.indexOf(QLatin1Char('|'));
        prefix = bar < 0 ? QString() : room.left(bar);
        printedRoom = room.mid(bar + 1);
        return;
    }
    printedRoom = room;
    // A room text that names no known room (typed over in the history)
    // leaves the greeting without a building.
    prefix = TimetableStore::BuildingOf(db, room.section(QLatin1Char(','), 0, 0));
}

CHistoryNotice::CHistoryNotice(const QVector<HistoryNoticeEntry>& entries, const QString& schoolName,
                               const QString& userName, const QDate& date)
    : m_entries(entries), m_sSchoolName(schoolName), m_sUserName(userName), m_tDate(date)
{
}

QString CHistoryNotice::TitleOf(HistoryNoticeEntry::Kind kind)
{
    switch (kind) {
    case HistoryNoticeEntry::Suspension:
        return QStringLiteral("教室停课通知单");
    case HistoryNoticeEntry::Exchange:
        return QStringLiteral("教室调课通知单");
    case HistoryNoticeEntry::Return:
        return QStringLiteral("教室退还通知单");
    default:
        return QStringLiteral("教室借用通知单");
    }
}

QString CHistoryNotice::GreetingOf(HistoryNoticeEntry::Kind kind)
{
    switch (kind) {
    case HistoryNoticeEntry::Suspension:
        return QStringLiteral("如下时间的教室因为考试，需要停课：");
    case HistoryNoticeEntry::Exchange:
        return QStringLiteral("因为考试，您所用的如下时间的教室需要进行调换：");
    case HistoryNoticeEntry::Return:
        return QStringLiteral("教室管理组,如下教室不再使用,请予以退还:");
    default:
        return QStringLiteral("教室管理组,请协助借用如下教室：");
    }
}

QFont CHistoryNotice::MakeTitleFont() const
{
    return FittedTitleFont(m_nL, m_sSchoolName + TitleOf(HistoryNoticeEntry::Lending));
}

int CHistoryNotice::DrawNotice(QPainter& painter, int k, const HistoryNoticeEntry& entry) const
{
    const HistoryNoticeEntry::Kind kind = entry.NoticeKind();
    const QString title = m_sSchoolName + TitleOf(kind);
    DrawCentred(painter, k++, FittedTitleFont(m_nL, title), m_nW / 6, 2 * m_nW / 3, title);
    // A long addressee (the displaced arrangement of an exchange) continues
    // on the next line instead of running off the sheet.
    k = DrawWrapped(painter, k, m_fontLabel, 0, m_nW, entry.prefix + GreetingOf(kind));
    DrawRule(painter, k);

    k = DrawLabelled(painter, k, QStringLiteral("教室:"), entry.printedRoom);
    const bool lending = kind == HistoryNoticeEntry::Lending;
    k = DrawLabelled(painter, k, lending ? QStringLiteral("使用时间:") : QStringLiteral("原来使用时间:"), entry.useTime);
    // The lender continues on further lines like the other values, so that
    // a long one is printed whole instead of running off the sheet.
    if (lending)
        k = DrawLabelled(painter, k, QStringLiteral("借用人(用途):"), entry.lender);

    DrawRule(painter, k);
    DrawClosing(painter, k++, m_sUserName + m_tDate.toString(QStringLiteral("yyyy年MM月dd日")));
    return k;
}

void CHistoryNotice::DrawPage(QPainter& painter, int page, double dotsPerInch) const
{
    painter.save();
    BeginPage(painter, dotsPerInch);
    int k = 0;
    const int first = 4 * (page - 1);
    for (int i = first; i < m_entries.size() && i < first + 4; ++i)
        k = DrawNotice(painter, k, m_entries[i]);
    painter.restore();
}
