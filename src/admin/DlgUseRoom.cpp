/*
 * Builds and drives the dialog that enables or disables a restricted room for chosen periods on
 * one weekday over a range of weeks. The constructor lays out and wires the controls. OnInitDialog
 * must run after the caller has set the mode and room members, because it fills the title, the
 * radio choice, the period list and the slider ranges from them and from the semester state. The
 * radio buttons keep m_nMode and the action button's caption in step, and slider moves copy both
 * positions into m_nStartWeek and m_nEndWeek. OnAction reads those members, the weekday and the
 * checked periods, and hands them to AdminStore::SetRoomLimit.
 */
#include "DlgUseRoom.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "AdminStore.h"
#include "Calendar.h"
#include "ErrorGuard.h"
#include "Modal.h"
#include "SemesterState.h"

CDlgUseRoom::CDlgUseRoom(const CVekSqlOdbc& db, const CSemesterState& state, QWidget* parent)
    : QDialog(parent), m_db(db), m_state(state)
{
    auto* periodBox = new QGroupBox(QStringLiteral("选择节次"), this);
    m_pPeriods = new QListWidget(periodBox);
    (new QVBoxLayout(periodBox))->addWidget(m_pPeriods);

    auto* weekBox = new QGroupBox(QStringLiteral("起始周数"), this);
    m_pStart = new QSlider(Qt::Horizontal, weekBox);
    m_pEnd = new QSlider(Qt::Horizontal, weekBox);
    m_pStartText = new QLabel(WeekHeading(1), weekBox);
    m_pEndText = new QLabel(WeekHeading(1), weekBox);
    auto* weeks = new QGridLayout(weekBox);
    weeks->addWidget(new QLabel(QStringLiteral("起始周"), weekBox), 0, 0);
    weeks->addWidget(m_pStart, 0, 1);
    weeks->addWidget(m_pStartText, 0, 2);
    weeks->addWidget(new QLabel(QStringLiteral("结束周"), weekBox), 1, 0);
    weeks->addWidget(m_pEnd, 1, 1);
    weeks->addWidget(m_pEndText, 1, 2);

    auto* typeBox = new QGroupBox(QStringLiteral("选择类型"), this);
    m_pEnable = new QRadioButton(QStringLiteral("启用"), typeBox);
    m_pDisable = new QRadioButton(QStringLiteral("禁用"), typeBox);
    auto* types = new QHBoxLayout(typeBox);
    types->addWidget(m_pEnable);
    types->addWidget(m_pDisable);

    m_pWeekday = new QComboBox(this);
    for (const char* day : {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"})
        m_pWeekday->addItem(QString::fromUtf8(day));
    // No weekday starts selected, so OnAction refuses to act until the user picks one instead of
    // silently taking Monday.
    m_pWeekday->setCurrentIndex(-1);
    m_pAction = new QPushButton(QStringLiteral("启用"), this);
    // Not an auto-default button, so pressing Enter in the dialog does not fire the enable or
    // disable action.
    m_pAction->setAutoDefault(false);

    auto* note = new QLabel(
        QStringLiteral("说明：使用受到限制的教室如果想启用或禁用某些时间段的借用，需要在此执行启用或禁用。"), this);
    note->setWordWrap(true);

    auto* right = new QVBoxLayout;
    right->addWidget(weekBox);
    right->addWidget(typeBox);
    auto* day = new QHBoxLayout;
    day->addWidget(new QLabel(QStringLiteral("星期几"), this));
    day->addWidget(m_pWeekday, 1);
    right->addLayout(day);
    right->addWidget(m_pAction);
    right->addWidget(note);
    right->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(periodBox);
    layout->addLayout(right, 1);
    resize(560, 380);

    connect(m_pEnable, &QRadioButton::clicked, this, &CDlgUseRoom::OnEnable);
    connect(m_pDisable, &QRadioButton::clicked, this, &CDlgUseRoom::OnDisable);
    connect(m_pStart, &QSlider::valueChanged, this, &CDlgUseRoom::OnSliderMoved);
    connect(m_pEnd, &QSlider::valueChanged, this, &CDlgUseRoom::OnSliderMoved);
    // OnAction is called through Guarded, the wrapper the admin pages put around store calls that
    // can fail, rather than being connected directly.
    connect(m_pAction, &QPushButton::clicked, this, [this] { Guarded(this, [this] { OnAction(); }); });
}

void CDlgUseRoom::OnInitDialog()
{
    setWindowTitle(m_sRoomName + QStringLiteral("受限教室的启用和禁用设置"));
    (m_nMode == 1 ? m_pEnable : m_pDisable)->setChecked(true);
    ShowMode();

    const CSemesterState& state = m_state;
    m_pPeriods->clear();
    for (int i = 0; i < state.m_nJieciCount; ++i) {
        auto* item = new QListWidgetItem(state.m_sJieciName[i], m_pPeriods);
        // Each item carries its period id under Qt::UserRole; OnAction collects these ids, not the
        // visible names.
        item->setData(Qt::UserRole, state.m_nJieciId[i]);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }

    // The positions are read only when a slider moves.
    const QSignalBlocker blockStart(m_pStart);
    const QSignalBlocker blockEnd(m_pEnd);
    for (QSlider* slider : {m_pStart, m_pEnd}) {
        // Both sliders span week 1 to the semester's week count; a count of 1 leaves a single
        // position.
        slider->setRange(1, state.m_nWeekCount);
        slider->setTickInterval(1);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setSingleStep(1);
        slider->setPageStep(5);
    }
    m_pEnd->setValue(1);
    // Start is placed at the last week and end at the first. With the signals blocked, only
    // m_nStartWeek and its label are set by hand below, and the end label keeps the week 1 text
    // from the constructor.
    m_pStart->setValue(state.m_nWeekCount);
    m_nStartWeek = state.m_nWeekCount;
    m_pStartText->setText(WeekHeading(m_nStartWeek));
}

void CDlgUseRoom::ShowMode()
{
    m_pAction->setText(m_nMode == 1 ? QStringLiteral("启用") : QStringLiteral("禁用"));
}

void CDlgUseRoom::OnEnable()
{
    m_nMode = 1;
    ShowMode();
}

void CDlgUseRoom::OnDisable()
{
    m_nMode = 0;
    ShowMode();
}

void CDlgUseRoom::OnSliderMoved()
{
    // Both positions are read whichever slider moved, so after any move the two members match the
    // two sliders.
    m_nStartWeek = m_pStart->value();
    m_nEndWeek = m_pEnd->value();
    m_pStartText->setText(WeekHeading(m_nStartWeek));
    m_pEndText->setText(WeekHeading(m_nEndWeek));
}

void CDlgUseRoom::OnAction()
{
    // The checks run in order (weekday, then weeks, then periods), and the first failure shows its
    // message and returns before any database call.
    if (m_pWeekday->currentIndex() < 0) {
        Modal::Info(this, QStringLiteral("你必须在星期几中选择一个！"));
        return;
    }
    // Combo index 0 (星期一) becomes weekday 1, and so on up to index 6 (星期日) as weekday 7.
    const int weekday = m_pWeekday->currentIndex() + 1;
    // Equal start and end weeks are allowed and cover one week, for example start 3 and end 3.
    if (m_nStartWeek > m_nEndWeek) {
        Modal::Info(this, QStringLiteral("起始周必须不大于结束周！"));
        return;
    }
    QStringList ids;
    for (int i = 0; i < m_pPeriods->count(); ++i) {
        const QListWidgetItem* item = m_pPeriods->item(i);
        if (item->checkState() == Qt::Checked)
            ids << QString::number(item->data(Qt::UserRole).toInt());
    }
    if (ids.isEmpty()) {
        Modal::Info(this, QStringLiteral("必须在节次中选择一个！"));
        return;
    }
    // The room id is converted with toInt, so a non-numeric id reaches the store as 0.
    AdminStore::SetRoomLimit(m_db, m_sRoomId.toInt(), m_nMode, weekday, m_nStartWeek, m_nEndWeek,
                             ids.join(QLatin1Char(',')));
    // Reached only when SetRoomLimit returned; the dialog stays open so another range can be set.
    Modal::Info(this, (m_nMode == 1 ? QStringLiteral("启用") : QStringLiteral("禁用")) + QStringLiteral("完毕！"));
}
