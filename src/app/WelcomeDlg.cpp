/*
 * Login dialog drawn as a frameless ellipse. It gathers the user name, password and semester,
 * writes the chosen semester index straight into the application's m_nXueqi, and offers a help
 * text. resizeEvent clips the window to an ellipse, and paintEvent draws the school name stretched
 * across a band above the fields plus a two-tone rim. Because the window has no title bar, the
 * mouse handlers let the user drag it.
 */
#include "WelcomeDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

#include "DlgHelp.h"
#include "GbkText.h"
#include "Modal.h"
#include "Semester.h"
#include "TessariumApp.h"

CWelcomeDlg::CWelcomeDlg(CTessariumApp& app, QWidget* parent)
    : QDialog(parent),
      m_app(app),
      m_pUser(new QLineEdit),
      m_pPassword(new QLineEdit),
      m_pXueqi(new QComboBox),
      m_pOk(new QPushButton(QStringLiteral("确定"))),
      m_pHelp(new QPushButton(QStringLiteral("帮助")))
{
    setWindowTitle(QStringLiteral("Tessarium"));
    // The window is the ellipse itself: no frame, shaped by its mask.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(460, 330);

    m_pUser->setObjectName(QStringLiteral("userName"));
    m_pPassword->setObjectName(QStringLiteral("password"));
    m_pPassword->setEchoMode(QLineEdit::Password);
    m_pXueqi->setObjectName(QStringLiteral("xueqi"));
    m_pXueqi->addItems(Semester::Captions());
    m_pXueqi->setCurrentIndex(0);
    // The connection is made after the items are filled and index 0 is chosen, so m_nXueqi keeps
    // its earlier value until the user picks another entry. An index of -1 (an emptied list) is
    // ignored.
    connect(m_pXueqi, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_app.m_nXueqi = index;
    });

    m_pOk->setObjectName(QStringLiteral("ok"));
    m_pOk->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    m_pOk->setDefault(true);
    m_pHelp->setObjectName(QStringLiteral("help"));
    m_pHelp->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    m_pHelp->setAutoDefault(false);
    connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pHelp, &QPushButton::clicked, this, &CWelcomeDlg::OnHelp);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("用户名")), 0, 0);
    fields->addWidget(m_pUser, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("口 令")), 1, 0);
    fields->addWidget(m_pPassword, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("学 期")), 2, 0);
    fields->addWidget(m_pXueqi, 2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pOk);
    buttons->addWidget(m_pHelp);
    buttons->addStretch();

    auto* layout = new QVBoxLayout;
    // Room above the fields for the school-name band.
    layout->setContentsMargins(110, 110, 110, 50);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addStretch();
    setLayout(layout);
    m_pUser->setFocus();
}

QString CWelcomeDlg::UserName() const { return m_pUser->text(); }

QString CWelcomeDlg::Password() const { return m_pPassword->text(); }

QString CWelcomeDlg::HelpText()
{
    return QStringLiteral("1、使用本系统之前，必须已经安装并启动了PostgreSQL数据库服务器"
                          "（scripts/run.sh会自动安装并启动本机的私有数据库服务器）。") +
           QStringLiteral("\n2、本系统在Debian、Ubuntu等Linux系统上运行良好，但未在其他操作系统上严格测试。") +
           QStringLiteral("\n3、第一次登录时你必须用sa用户名登录，系统在第一次正常登录时会自动创建原始数据库。");
}

void CWelcomeDlg::OnHelp()
{
    CDlgHelp help(QStringLiteral("登录帮助"), HelpText(), this);
    Modal::Exec(&help);
}

// The band ends 10 pixels above the top of the user field, is a tenth of the window's height tall
// and spans the middle three fifths of the width. In the 460 x 330 window it is 277 wide (92 to
// 368, both edges counted) and 34 high.
QRect CWelcomeDlg::SchoolBand() const
{
    const QRect client = rect();
    const int fieldTop = m_pUser->geometry().top();
    return QRect(QPoint(client.width() / 5, fieldTop - client.height() / 10 - 10),
                 QPoint(client.width() * 4 / 5, fieldTop - 10));
}

// Angle (degrees, counter-clockwise from 3 o'clock) of the point where the
// ray from the ellipse's centre through `p` meets the ellipse of `r`.
static double EllipseAngle(const QRectF& r, const QPointF& p)
{
    const QPointF c = r.center();
    // Both offsets are divided by the semi-axes first, so the angle is that of the matching point
    // on a unit circle. y is negated because screen y grows downwards.
    return std::atan2(-(p.y() - c.y()) / (r.height() / 2), (p.x() - c.x()) / (r.width() / 2)) * 180.0 / M_PI;
}

void CWelcomeDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The school name fills its band: font height = band height, each byte
    // of the name one n-th of the band's width.
    const QString name = m_app.m_sSchoolName;
    const QRect band = SchoolBand();
    const int bytes = GbkText::Width(name);
    if (bytes > 0 && band.height() > 0 && band.width() > 0) {
        QFont font(QStringLiteral("隶书"));
        font.setPixelSize(band.height());
        font.setWeight(QFont::Black);
        font.setItalic(false);
        painter.setFont(font);
        const double natural = painter.fontMetrics().horizontalAdvance(name);
        // Integer division rounds the target width down to a multiple of the count; for example, a
        // band 277 wide and a count of 10 give 270. The text is drawn at its natural width, scaled
        // horizontally by wanted / natural and centred on the band.
        const double wanted = (band.width() / bytes) * bytes;
        if (natural > 0) {
            painter.save();
            painter.translate(band.center().x() - wanted / 2, band.top());
            painter.scale(wanted / natural, 1.0);
            painter.setPen(QColor(0, 0, 255));
            painter.drawText(QRectF(0, 0, natural, band.height()), Qt::AlignCenter, name);
            painter.restore();
        }
    }

    // The raised edge: the whole ellipse in the highlight colour, then the
    // shadow arc from the left edge at one sixth of the height round the
    // bottom to the top right.
    QRectF r = QRectF(rect()).translated(-2, -2);
    painter.setPen(QPen(palette().color(QPalette::Light), 4));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(r);
    r.translate(-2, -2);
    // Example: the start point (left edge, one sixth down) normalises to (-1, 2/3), about 146.3
    // degrees, and the end point (right, top) normalises to (1, 1), 45 degrees. The loop turns the
    // span of -101.3 into 258.7, which runs counter-clockwise through the bottom.
    const double start = EllipseAngle(r, QPointF(r.left(), r.top() + r.height() / 6));
    const double end = EllipseAngle(r, QPointF(r.right(), r.top()));
    double span = end - start;
    while (span <= 0)
        span += 360;
    painter.setPen(QPen(palette().color(QPalette::Dark), 4));
    // QPainter arc angles are given in sixteenths of a degree, hence the factor 16.
    painter.drawArc(r, qRound(start * 16), qRound(span * 16));
}

void CWelcomeDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Outside the mask the window is neither drawn nor clicked. The mask is rebuilt on every
    // resize so that it follows the window's size.
    setMask(QRegion(rect(), QRegion::Ellipse));
}

void CWelcomeDlg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void CWelcomeDlg::mouseMoveEvent(QMouseEvent* event)
{
    // The window moves only while the left button is held, and the base handlers still run for
    // both events.
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}
