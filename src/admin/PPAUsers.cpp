/*
 * Builds the users page around a CUserGrid, with a note, "保存" and "帮助" below it, and keeps "保存"
 * enabled only while the grid reports unsaved changes. Load either sets the grid up on first use
 * or reloads it, and OnSave commits any open editor before asking the grid to save inside Guarded.
 * A 250 ms timer polls the grid's modified flag; it is started on show and stopped on hide. Show
 * and resize events spread the three visible columns over the grid's width.
 */
#include "PPAUsers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "DlgHelp.h"
#include "ErrorGuard.h"
#include "Modal.h"
#include "UserGrid.h"

CPPAUsers::CPPAUsers(CVekSqlOdbc& db, const QString& loginName, QWidget* parent)
    : QWidget(parent),
      m_pGrid(new CUserGrid(db, loginName, this)),
      m_pSave(new QPushButton(QStringLiteral("保存"), this)),
      m_pHelp(new QPushButton(QStringLiteral("帮助"), this))
{
    setWindowTitle(QStringLiteral("用户管理"));
    m_pGrid->setMinimumSize(460, 260);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("说明：\n有关用户管理使用说明请点击“帮助”按钮。"), this), 1);
    buttons->addWidget(m_pSave);
    buttons->addWidget(m_pHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pGrid, 1);
    layout->addLayout(buttons);

    // Starts disabled; the timer, Load and OnSave then set it from the grid's flag.
    m_pSave->setEnabled(false);
    connect(m_pSave, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(m_pHelp, &QPushButton::clicked, this, [this] { OnHelp(); });
    m_refresh.setInterval(250);
    connect(&m_refresh, &QTimer::timeout, this, [this] { UpdateSaveButton(); });
}

void CPPAUsers::Load()
{
    // A grid with no columns has never been set up, so Setup adds the columns over the grid's
    // minimum width (460 pixels, set in the constructor) and loads the rows; later calls only
    // reload them.
    if (m_pGrid->GetColumnCount() == 0)
        m_pGrid->Setup(m_pGrid->minimumWidth());
    else
        m_pGrid->Requery();
    UpdateSaveButton();
}

bool CPPAUsers::OnSave()
{
    bool saved = false;
    // An unchanged grid is not saved at all; saved only becomes true when SaveUsers returns true
    // inside Guarded.
    if (IsModified())
        Guarded(this, [this, &saved] { saved = m_pGrid->SaveUsers(); });
    UpdateSaveButton();
    return saved;
}

void CPPAUsers::OnHelp()
{
    CDlgHelp help(QStringLiteral("用户管理示例说明"), HelpText(), this);
    Modal::Exec(&help);
}

bool CPPAUsers::IsModified()
{
    m_pGrid->CommitEdit();
    return m_pGrid->IsModified();
}

void CPPAUsers::UpdateSaveButton()
{
    // Only the flag is read here: committing an open editor belongs to the
    // user's own actions.
    m_pSave->setEnabled(m_pGrid->IsModified());
}

void CPPAUsers::FitColumns()
{
    if (m_pGrid->GetColumnCount() < 3)
        return;
    // The 16 pixels are kept back before dividing, the same split CUserGrid::Setup uses; for
    // example, a 496 pixel grid gives three columns of 160.
    const int width = std::max(0, m_pGrid->width() - 16) / 3;
    for (int column = 0; column < 3; ++column)
        m_pGrid->SetColumnWidth(column, width);
    m_pGrid->Redraw();
}

void CPPAUsers::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FitColumns();
    // Polling runs only while the page is visible, and hideEvent stops it.
    m_refresh.start();
}

void CPPAUsers::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitColumns();
}

void CPPAUsers::hideEvent(QHideEvent* event)
{
    m_refresh.stop();
    QWidget::hideEvent(event);
}

QString CPPAUsers::HelpText()
{
    return QStringLiteral(
        "例如添加张三这个用户，那么”登录名”可以是zs，这是系统启动时登录窗口用户名处输入的内容；“别名”可以输入“张三”，"
        "这是系统内部和历史纪录所用到的名称；\n“身份”共分3种，“查看”只能浏览数据，“管理”可管理教室，修改数据，"
        "“超级管理员”除包含“管理”的功能外还可管理用户；\n双击某个存在的用户可修改其密码，只有超级管理员才可修改密码，"
        "而新增用户的密码在保存的时候会提醒输入；\n现有的用户如果想修改内容，必须先删除再重新添加 ；\n"
        "如果想实现更复杂的用户管理目标，请利用PostgreSQL的pgAdmin。");
}
