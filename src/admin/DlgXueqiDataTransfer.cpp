/*
 * Runs the two end-of-term database transfers from a small dialog. Each button calls RunTransfer
 * with its mode. RunTransfer asks CDlgTransXueqi for a semester label, then asks three yes/no
 * questions built by Question. Only after that does it call AdminStore::TransferSemester, handing
 * it a callback that runs each statement through RunSqlInBackground.
 */
#include "DlgXueqiDataTransfer.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "AdminStore.h"
#include "DlgTransXueqi.h"
#include "ErrorGuard.h"
#include "Modal.h"
#include "ThreadRunSQL.h"

namespace {

// Lays out one action, with its button fixed at the top left at a minimum width and the wrapping
// description taking the rest of the row.
QGroupBox* Group(QWidget* parent, QPushButton* button, const QString& text)
{
    auto* group = new QGroupBox(parent);
    auto* layout = new QHBoxLayout(group);
    auto* label = new QLabel(text, group);
    label->setWordWrap(true);
    button->setMinimumWidth(140);
    layout->addWidget(button, 0, Qt::AlignTop);
    layout->addWidget(label, 1);
    return group;
}

}  // namespace

CDlgXueqiDataTransfer::CDlgXueqiDataTransfer(CVekSqlOdbc& db, const QDate& firstDay, QWidget* parent)
    : QDialog(parent),
      m_db(db),
      m_tFirstDay(firstDay),
      m_pTransfer(new QPushButton(QStringLiteral("转换"), this)),
      m_pVacation(new QPushButton(QStringLiteral("假期数据清空和储存"), this)),
      m_pClose(new QPushButton(QStringLiteral("关闭"), this)),
      m_pCancel(new QPushButton(QStringLiteral("取消"), this))
{
    setWindowTitle(QStringLiteral("上下学期数据转换"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pClose);
    buttons->addWidget(m_pCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Group(this, m_pTransfer,
                            QStringLiteral("将本学期的数据存入历史数据表，并将下学期的安排导入本学期，同时将下学期安排表清空。\n"
                                           "请慎重操作，一般一个学期只进行一次这样操作，操作完成后，对下学期的安排应该转到本学期进行。")));
    layout->addWidget(Group(this, m_pVacation, QStringLiteral("将假期安排存入历史数据表中，同时清空它")));
    layout->addLayout(buttons);
    setMinimumWidth(520);

    connect(m_pTransfer, &QPushButton::clicked, this, [this] { RunTransfer(kRollover); });
    connect(m_pVacation, &QPushButton::clicked, this, [this] { RunTransfer(kVacation); });
    connect(m_pClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The count part shows the round and what is left: n 1 gives "第1次确认，还有2次确认机会" and n 3 gives
// "第3次确认，还有0次确认机会".
QString CDlgXueqiDataTransfer::Question(Mode mode, const QString& label, int n)
{
    const QString what = mode == kRollover ? QStringLiteral("的教学安排存入历史数据表，同时将下学期的数据导入吗?")
                                           : QStringLiteral("的教学安排存入历史数据表，同时清空它吗?");
    return QStringLiteral("是将") + label + what +
           QStringLiteral("\n你将有3次确认机会，这是第%1次确认，还有%2次确认机会.").arg(n).arg(3 - n);
}

bool CDlgXueqiDataTransfer::RunTransfer(Mode mode)
{
    CDlgTransXueqi chooser(m_tFirstDay, this);
    // Cancelling the label chooser ends the transfer before any question or database work.
    if (Modal::Exec(&chooser) != QDialog::Accepted)
        return false;
    const QString label = chooser.Label();
    // An answer other than Yes in any of the three rounds returns false with nothing done.
    for (int n = 1; n <= 3; ++n)
        if (Modal::AskYesNo(this, Question(mode, label, n)) != QMessageBox::Yes)
            return false;

    // Stays false when Guarded stops on a failure, since the assignment inside it then never
    // completes.
    bool committed = false;
    Guarded(this, [&] {
        // The dialog's two modes map onto the store's Rollover and Vacation. The store is given a
        // runner instead of executing statements itself, so each statement goes to the background
        // worker behind the wait dialog.
        committed = AdminStore::TransferSemester(
            m_db, label, mode == kRollover ? AdminStore::Transfer::Rollover : AdminStore::Transfer::Vacation,
            [this](const StoreStatement& statement) { return RunSqlInBackground(this, m_db, statement); });
    });
    if (!committed)
        return false;
    // The completion message appears only for a committed transfer; a rollover also reminds the
    // user that next-term work now belongs to the current term.
    Modal::Info(this, mode == kRollover ? QStringLiteral("操作完成!您对下学期的操作应转到本学期")
                                        : QStringLiteral("操作完成!"));
    return true;
}
