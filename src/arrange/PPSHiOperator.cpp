/*
 * Builds the advanced options sheet from its three pages as tabs and collects their modified
 * signals into m_nModified. On closing it decides whether to keep the work: OK first lets the
 * history grid ask about unsaved corrections, and Cancel asks only when a page has changed the
 * database. OnInitDialog must run after construction to fill the pages.
 */
#include "PPSHiOperator.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ErrorGuard.h"
#include "Modal.h"
#include "PPADlgOthers.h"
#include "PPARoomLendHistory.h"
#include "PPASearch.h"
#include "VekSqlOdbc.h"

CPPSHiOperator::CPPSHiOperator(const WorkContext& work, QWidget* parent) : QDialog(parent), m_work(work)
{
    setWindowTitle(QStringLiteral("教室管理高级选项框"));
    m_pageFill = new CPPADlgOthers(work, this);
    m_pageSearch = new CPPASearch(work, this);
    m_pageHistory = new CPPARoomLendHistory(work, this);
    m_tabs = new QTabWidget(this);
    const QIcon icon = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    // The history page is tab 0, which OnInitDialog selects.
    m_tabs->addTab(m_pageHistory, icon, QStringLiteral("借用历史记录"));
    m_tabs->addTab(m_pageSearch, icon, QStringLiteral("按周借教室"));
    m_tabs->addTab(m_pageFill, icon, QStringLiteral("填充"));
    m_tabs->setIconSize(QSize(16, 16));

    connect(m_pageFill, &CPPADlgOthers::modified, this, &CPPSHiOperator::SetModified);
    connect(m_pageSearch, &CPPASearch::modified, this, &CPPSHiOperator::SetModified);
    connect(m_pageHistory, &CPPARoomLendHistory::modified, this, &CPPSHiOperator::SetModified);
    connect(m_tabs, &QTabWidget::currentChanged, this, &CPPSHiOperator::OnTabChanged);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPPSHiOperator::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(buttons);
    resize(900, 600);
}

void CPPSHiOperator::OnInitDialog()
{
    // The search and fill pages share one guard, so a database error in the first skips the
    // second.
    Guarded(this, [this] {
        m_pageSearch->OnInitDialog();
        m_pageFill->OnInitDialog();
    });
    m_tabs->setCurrentIndex(0);
    // Activated by hand because selecting the tab that is already current emits no currentChanged.
    m_pageHistory->OnSetActive();
}

void CPPSHiOperator::OnTabChanged(int index)
{
    if (m_tabs->widget(index) == m_pageHistory)
        m_pageHistory->OnSetActive();
}

void CPPSHiOperator::accept()
{
    bool close = true;
    // A database error keeps the sheet open, and so does a false from AskSave (Cancel to its
    // question).
    if (!Guarded(this, [&] {
            CVekSqlOdbc db = *m_work.db;
            close = m_pageHistory->Grid()->AskSave(db);
        }))
        return;
    if (close)
        QDialog::accept();
}

void CPPSHiOperator::reject()
{
    if (m_nModified == 0) {
        QDialog::reject();
        return;
    }
    switch (Modal::AskYesNoCancel(this, QStringLiteral("已经对内容进行了修改，要保存吗?"))) {
    case QMessageBox::Yes:
        // Yes goes through accept, so the history grid's save question can still keep the sheet
        // open.
        accept();
        break;
    case QMessageBox::No:
        QDialog::reject();
        break;
    default:
        break;
    }
}
