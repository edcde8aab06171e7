/*
 * Provides the code-list grids and the dialog that holds two of them. Each code-list grid has one
 * name column and keeps the row's code in extra cell 0. It hands each saved row's state, code and
 * name to a store function given at construction. The dialog loads both grids, fits their single
 * column to the grid's width, and saves both on "确定". Cancel, the close box and Escape go through
 * the shared closing question.
 */
#include "DlgBuilding.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "AdminLayout.h"
#include "AdminStore.h"
#include "ErrorGuard.h"

// ---- the code list grids -----------------------------------------------------

CCodeListGrid::CCodeListGrid(const QString& title, const QString& newRowText, SaveRowFn saveRow,
                             const StoreStatement& query, QWidget* parent)
    : CAdminGrid(parent), m_saveRow(saveRow)
{
    SetStandardIcons();
    m_bDeleteByIcon = true;
    AddColumn(200, title, true);
    SetExtraCells(1);
    // The visible column comes first, so "0" lands in extra cell 0 as the new row's code.
    SetNewRowTexts({newRowText, QStringLiteral("0")});
    SetQuery(query);
}

bool CCodeListGrid::IsSavedState(int state) const
{
    // Unlike the base grid, deleted rows are sent too, so deletions reach the store.
    return state == kDeleted || state == kModified || state == kNew;
}

bool CCodeListGrid::RowStatement(int row, GridStatement& statement)
{
    // toInt gives 0 for the new row's default "0" and for text that is not a number; this grid
    // never refuses a row.
    statement = m_saveRow(GetRowStateAt(row), GetExtraTextAt(0, row).toInt(), GetItemTextAt(0, row));
    return true;
}

CBuildingGrid::CBuildingGrid(QWidget* parent)
    : CCodeListGrid(QStringLiteral("教学楼"), QStringLiteral("新教学楼"), AdminStore::SaveBuilding,
                    AdminStore::BuildingsQuery(), parent)
{
}

CRoomUseGrid::CRoomUseGrid(QWidget* parent)
    : CCodeListGrid(QStringLiteral("使用性质"), QStringLiteral("新性质"), AdminStore::SaveUseType,
                    AdminStore::UseTypesQuery(), parent)
{
}

// ---- CDlgBuilding ------------------------------------------------------------

CDlgBuilding::CDlgBuilding(const CVekSqlOdbc& db, QWidget* parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("教学楼和教室使用性质维护"));
    setWindowIcon(style()->standardIcon(QStyle::SP_DirIcon));
    m_pBuildings = new CBuildingGrid(this);
    m_pUses = new CRoomUseGrid(this);

    auto* grids = new QGridLayout;
    grids->addWidget(new QLabel(QStringLiteral("教学楼"), this), 0, 0);
    grids->addWidget(new QLabel(QStringLiteral("教室使用性质"), this), 0, 1);
    grids->addWidget(m_pBuildings, 1, 0);
    grids->addWidget(m_pUses, 1, 1);
    grids->setRowStretch(1, 1);

    auto* note = new QLabel(QStringLiteral("说明：\n你必须重新进入教室配置才能看到修改后的数据。"), this);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    // Neither button becomes the default when it takes focus.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &CDlgBuilding::OnOK);
    // Cancel goes through the overridden reject, so it asks the closing question as the close box
    // does.
    connect(cancel, &QPushButton::clicked, this, &CDlgBuilding::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grids, 1);
    layout->addWidget(note);
    layout->addWidget(buttons);
    resize(560, 420);

    // A CDBException here leaves the constructor, as the header states.
    m_pBuildings->Requery(m_db);
    m_pUses->Requery(m_db);
}

void CDlgBuilding::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // With weight 1 the one column gets the width less 16 pixels, e.g. 270 → 254.
    SetColumnWeights(*m_pBuildings, {1}, m_pBuildings->width());
    SetColumnWeights(*m_pUses, {1}, m_pUses->width());
}

void CDlgBuilding::OnOK()
{
    m_pBuildings->CommitEdit();
    m_pUses->CommitEdit();
    bool saved = false;
    Guarded(this, [&] {
        // Buildings are saved first; a refusal there skips the use types, while a failure in the
        // use types leaves the buildings already committed.
        saved = (!m_pBuildings->IsModified() || m_pBuildings->SaveRows(m_db)) &&
                (!m_pUses->IsModified() || m_pUses->SaveRows(m_db));
    });
    // `saved` stays false when Guarded catches an error, so the dialog stays open.
    if (saved)
        accept();
}

void CDlgBuilding::reject()
{
    bool close = false;
    // An error while saving leaves `close` false and the dialog open.
    Guarded(this, [&] { close = AskSaveOnClose(this, m_db, {m_pBuildings, m_pUses}); });
    if (close)
        QDialog::reject();
}
