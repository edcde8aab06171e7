/*
 * Builds the period chooser: a title, the largest and smallest head counts, a checkable list of
 * the semester's periods, and OK, Cancel and Help buttons. InitDialog copies the public title and
 * count strings into their labels and fills the list from the periods of the shared CSemesterState
 * in their order. A period's entry adds the clock text that SetPeriodClocks stored for its id, so
 * SetPeriodClocks must run first. OnOK reads the checks back into comma-separated ids, bare names
 * and a count, which the caller reads after the dialog is accepted.
 */
#include "DLGChooseJieci.h"

#include <algorithm>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "DlgHelp.h"
#include "Modal.h"
#include "SemesterState.h"

namespace {
// The bare period name of a list entry (its text may carry the times).
constexpr int kNameRole = Qt::UserRole + 1;
}  // namespace

// The state is held by reference, so it must outlive the dialog; its periods are read in
// InitDialog, not here.
CDLGChooseJieci::CDLGChooseJieci(const CSemesterState& state, QWidget* parent) : QDialog(parent), m_state(state)
{
    setWindowTitle(QStringLiteral("借用节次对话框"));
    m_labelTitle = new QLabel(this);
    m_labelTitle->setAlignment(Qt::AlignCenter);
    m_labelMax = new QLabel(this);
    m_labelMin = new QLabel(this);
    m_listJieci = new QListWidget(this);
    m_listJieci->setObjectName(QStringLiteral("jieciList"));

    auto* ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("取消"), this);
    auto* help = new QPushButton(style()->standardIcon(QStyle::SP_DialogHelpButton), QStringLiteral("帮助"), this);
    // OK is the default, so Enter goes through OnOK, which can refuse and keep the dialog open;
    // Cancel rejects and leaves the chosen fields as they were.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDLGChooseJieci::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, &CDLGChooseJieci::OnHelp);

    auto* counts = new QGridLayout;
    counts->addWidget(new QLabel(QStringLiteral("最多人数"), this), 0, 0);
    counts->addWidget(m_labelMax, 0, 1);
    counts->addWidget(new QLabel(QStringLiteral("最少人数"), this), 1, 0);
    counts->addWidget(m_labelMin, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_labelTitle);
    layout->addLayout(counts);
    layout->addWidget(new QLabel(QStringLiteral("节次"), this));
    layout->addWidget(m_listJieci, 1);
    layout->addLayout(buttons);
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
}

QString CDLGChooseJieci::HelpText()
{
    return QStringLiteral(
        "说明：\n1、在这里完成对教室的平时借用，你在此选择要用的节次，你可以同时选择多天并且不同节次来进行查询。"
        "\n2、默认情况下人数是不受限制的，此时将显示你所选择的这一天所有教室，而不管它是否已经被借用。如果你在工具栏中的“最少人数”或“最多人数”中选择了任意一个，系统将只显示可以被借用的教室。"
        "\n3、默认情况下系统将查询所有教室，但你如果在工具栏中的“教室使用性质”进行了选择，系统将只检索此种类型的教室。如果你选择了“考试”，系统将依据教室的准考人数而非座位数来对使用人数进行判断。"
        "\n4、当你选择好了日子和节次后，点击工具栏中“查询”按钮系统将显示符合你条件的教室。"
        "\n5、在工具栏中的“使用者或用途”填入内容，右键在主界面的教室安排表上点击你准备要借用的教室，在弹出的菜单中选择“借用”，如果条件符合，系统会将“使用者或用途”的内容填入表中。"
        "\n6、在借用完成后，你必须点击工具栏中的“保存”按钮将数据存入数据库，这样才算完成一次借用，你可以在“历史借用纪录中”看到你刚才的借用情况。");
}

// Clearing first makes a second call replace the times instead of merging them; for a repeated id
// the later clock wins. The text is start, an en dash, then end.
void CDLGChooseJieci::SetPeriodClocks(const QVector<AdminStore::PeriodClock>& clocks)
{
    m_clockTexts.clear();
    for (const AdminStore::PeriodClock& clock : clocks)
        m_clockTexts.insert(clock.id, clock.start + QChar(0x2013) + clock.end);
}

void CDLGChooseJieci::InitDialog()
{
    // The labels are filled here from the public strings, so the caller sets m_sTitle, m_sMax and
    // m_sMin before calling InitDialog.
    m_labelTitle->setText(m_sTitle);
    m_labelMax->setText(m_sMax);
    m_labelMin->setText(m_sMin);
    // Clearing lets InitDialog run again without duplicating entries.
    m_listJieci->clear();
    for (int i = 0; i < m_state.m_nJieciCount; ++i) {
        const QString& name = m_state.m_sJieciName[i];
        // A period with no stored clock gets an empty string and shows its name alone.
        const QString clock = m_clockTexts.value(m_state.m_nJieciId[i]);
        auto* item = new QListWidgetItem(clock.isEmpty() ? name : name + QLatin1Char(' ') + clock, m_listJieci);
        item->setData(Qt::UserRole, m_state.m_nJieciId[i]);
        // The bare name is kept apart from the shown text so that OnOK returns names without the
        // times.
        item->setData(kNameRole, name);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    FitListToPeriods();
    if (m_sChoosedIds.isEmpty())
        return;
    // Each id is compared as text with the stored int, so "2,5" checks the entries with ids 2 and
    // 5; only the first match is checked and ids that are not listed are ignored.
    for (const QString& id : m_sChoosedIds.split(QLatin1Char(','))) {
        for (int i = 0; i < m_listJieci->count(); ++i) {
            QListWidgetItem* item = m_listJieci->item(i);
            if (item->data(Qt::UserRole).toString() == id) {
                item->setCheckState(Qt::Checked);
                break;
            }
        }
    }
}

void CDLGChooseJieci::FitListToPeriods()
{
    // Every period in sight without scrolling, as far as the screen allows:
    // a day of fourteen periods must not hide its last ones.
    const int rows = m_listJieci->count();
    if (rows == 0)
        return;
    // Frame on both sides plus every row at the first row's height: 14 periods of 20 pixels with a
    // 1-pixel frame give 282. The cap at two thirds of the screen lets the list scroll instead.
    int height = 2 * m_listJieci->frameWidth() + rows * m_listJieci->sizeHintForRow(0);
    if (const QScreen* screen = this->screen())
        height = std::min(height, screen->availableGeometry().height() * 2 / 3);
    m_listJieci->setMinimumHeight(height);
    // The dialog grows to fit the new minimum height of the list.
    adjustSize();
}

void CDLGChooseJieci::OnOK()
{
    QString ids;
    QString names;
    int count = 0;
    for (int i = 0; i < m_listJieci->count(); ++i) {
        const QListWidgetItem* item = m_listJieci->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        // Each checked entry adds a leading comma, and mid(1) drops the first: ids 2 and 5 give
        // ",2,5", then "2,5", and a count of 2.
        ids += QStringLiteral(",%1").arg(item->data(Qt::UserRole).toInt());
        names += QLatin1Char(',') + item->data(kNameRole).toString();
        ++count;
    }
    // With nothing checked the dialog stays open and the earlier chosen ids, names and count stay
    // as they were.
    if (ids.isEmpty()) {
        Modal::MessageBox(this, QStringLiteral("你必须至少在节次中选择一个"));
        return;
    }
    m_sChoosedIds = ids.mid(1);
    m_sChoosedNames = names.mid(1);
    m_nChoosedCount = count;
    accept();
}

void CDLGChooseJieci::OnHelp()
{
    CDlgHelp dlg(QStringLiteral("教室借用帮助"), HelpText(), this);
    Modal::Exec(&dlg);
}
