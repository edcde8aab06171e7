/*
 * Puts one room's semester grid above a status line and a legend. The caller sets m_sCaption and
 * m_sRoomId, then OnInitDialog picks the semester, sizes the columns and loads the cells; the
 * grid's statusText signal writes the status line, and resizes place the three widgets by hand.
 */
#include "DlgSingleRoomAP.h"

#include <QLabel>

#include "SingleRoomAPHZ.h"
#include "SummaryStore.h"
#include "SemesterState.h"

CDlgSingleRoomAP::CDlgSingleRoomAP(const CVekSqlOdbc& db, const CSemesterState& state, QWidget* parent)
    : QDialog(parent), m_db(db), m_state(state)
{
    setWindowTitle(QStringLiteral("单个教室安排情况"));
    m_pGrid = new CSingleRoomAPHZ(this);
    m_pStatus = new QLabel(QStringLiteral("在此显示周次和星期几。"), this);
    m_pLegend = new QLabel(QStringLiteral("黄色表示此教室此时段已被借用，提示泡中显示的是被谁借用。"), this);
    connect(m_pGrid, &CSingleRoomAPHZ::statusText, m_pStatus, &QLabel::setText);
    resize(1200, 700);
}

void CDlgSingleRoomAP::OnInitDialog()
{
    if (!m_sCaption.isEmpty())
        setWindowTitle(m_sCaption);
    // The semester in work stays when SemesterOfRoom finds no room for the id.
    m_nXueqi = m_state.m_nXueqi;
    m_nWeekCount = m_state.m_nWeekCount;
    // A room of another semester than the one in work (room maintenance
    // shows every semester) is shown with its own semester's weeks.
    const SummaryStore::RoomSemester semester = SummaryStore::SemesterOfRoom(m_db, m_sRoomId.toInt());
    if (semester.found && semester.xueqi != m_nXueqi) {
        m_nXueqi = semester.xueqi;
        m_nWeekCount = semester.weekCount;
    }
    m_pGrid->m_sRoomId = m_sRoomId;
    // Geometry comes first because SetupColumns splits the grid's client width, which depends on
    // the size set here.
    PlaceGrid();
    m_pGrid->SetupColumns(m_state, m_pGrid->ClientWidth());
    m_pGrid->Load(m_db, m_nXueqi, m_nWeekCount);
}

void CDlgSingleRoomAP::PlaceGrid()
{
    // The grid takes all but the bottom 60 pixels: at 700 high it spans 0..640, the status line
    // sits at 644 and the legend at 670.
    const QRect client = rect();
    m_pGrid->setGeometry(0, 0, client.width(), client.height() - 60);
    m_pStatus->setGeometry(8, client.height() - 56, client.width() - 16, 24);
    m_pLegend->setGeometry(8, client.height() - 30, client.width() - 16, 24);
}

void CDlgSingleRoomAP::resizeEvent(QResizeEvent* event)
{
    // Only positions change on resize; the column widths stay as SetupColumns set them.
    QDialog::resizeEvent(event);
    PlaceGrid();
}
