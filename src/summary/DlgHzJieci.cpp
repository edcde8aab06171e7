/*
 * Builds the chooser of periods and buildings: two checkable lists, each with an "all" box that
 * disables it. InitDialog clears and fills the lists, the caller runs the dialog, and OnOK turns
 * the checked items into names, ids and comma-joined id strings held in public members. OK is
 * wired to OnOK instead of accept, so a refused choice keeps the dialog open.
 */
#include "DlgHzJieci.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

#include "Modal.h"
#include "SemesterState.h"

namespace {

// The id rides in Qt::UserRole and is read back by OnOK; every item starts unchecked.
void AddCheckItem(QListWidget* list, const QString& name, int id)
{
    auto* item = new QListWidgetItem(name, list);
    item->setData(Qt::UserRole, id);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
}

void AddCheckItems(QListWidget* list, const QVector<SummaryStore::NamedId>& items)
{
    for (const SummaryStore::NamedId& item : items)
        AddCheckItem(list, item.name, item.id);
}

}  // namespace

CDlgHzJieci::CDlgHzJieci(const CSemesterState& state, QWidget* parent) : QDialog(parent), m_state(state)
{
    setWindowTitle(QStringLiteral("汇总表节次选择"));
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    m_listJieci = new QListWidget(this);
    m_listLou = new QListWidget(this);
    m_allJieci = new QCheckBox(QStringLiteral("显示所有节次"), this);
    m_allLou = new QCheckBox(QStringLiteral("显示所有教学楼"), this);
    // Disabling a list keeps its checks; OnOK ignores them while the matching all box is ticked.
    connect(m_allJieci, &QCheckBox::toggled, this, [this](bool on) { m_listJieci->setEnabled(!on); });
    connect(m_allLou, &QCheckBox::toggled, this, [this](bool on) { m_listLou->setEnabled(!on); });

    auto* ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("取消"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDlgHzJieci::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("选择想显示的节次"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("选择欲显的教学楼"), this), 0, 1);
    grid->addWidget(m_listJieci, 1, 0);
    grid->addWidget(m_listLou, 1, 1);
    grid->addWidget(m_allJieci, 2, 0);
    grid->addWidget(m_allLou, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
}

// The semester state's parallel arrays give name i and id i for each i below m_nJieciCount, in
// that order.
void CDlgHzJieci::InitDialog(const QVector<SummaryStore::NamedId>& buildings)
{
    QVector<SummaryStore::NamedId> periods;
    for (int i = 0; i < m_state.m_nJieciCount; ++i)
        periods.append({m_state.m_sJieciName[i], m_state.m_nJieciId[i]});
    InitDialog(buildings, periods);
}

void CDlgHzJieci::InitDialog(const QVector<SummaryStore::NamedId>& buildings,
                             const QVector<SummaryStore::NamedId>& periods)
{
    // Clearing first makes a repeated InitDialog replace the items rather than add to them.
    m_listJieci->clear();
    m_listLou->clear();
    AddCheckItems(m_listJieci, periods);
    AddCheckItems(m_listLou, buildings);
}

void CDlgHzJieci::OnOK()
{
    QStringList names;
    QStringList ids;
    QString jieciList;
    const bool all = m_allJieci->isChecked();
    // With all ticked every item counts whatever its check state, so names and ids hold every
    // period in list order.
    for (int i = 0; i < m_listJieci->count(); ++i) {
        const QListWidgetItem* item = m_listJieci->item(i);
        if (!all && item->checkState() != Qt::Checked)
            continue;
        const QString id = QString::asprintf("%d", item->data(Qt::UserRole).toInt());
        names << item->text();
        ids << id;
        // Each id is added after a comma: ids 3 and 5 give ",3,5".
        jieciList += QLatin1Char(',') + id;
    }
    if (!all) {
        if (ids.isEmpty()) {
            Modal::MessageBox(this, QStringLiteral("你必须至少在节次中选择一个"));
            return;
        }
        // Only here is the leading comma dropped, giving "3,5"; with all ticked the string keeps
        // it, and an empty list is not refused.
        jieciList.remove(0, 1);
    }
    QString louList;
    // With all buildings ticked this block is skipped and louList stays empty.
    if (!m_allLou->isChecked()) {
        for (int i = 0; i < m_listLou->count(); ++i) {
            const QListWidgetItem* item = m_listLou->item(i);
            if (item->checkState() == Qt::Checked)
                louList += QLatin1Char(',') + QString::asprintf("%d", item->data(Qt::UserRole).toInt());
        }
        if (louList.isEmpty()) {
            Modal::MessageBox(this, QStringLiteral("必须选择哪一幢教学楼的教室可以显示汇总情况！"));
            return;
        }
        louList.remove(0, 1);
    }
    // Results are written only after both checks pass, so a refused OK leaves the previous ones as
    // they were.
    m_sChoosedNames = names;
    m_sChoosedIds = ids;
    m_sJieciList = jieciList;
    m_sLouList = louList;
    accept();
}
