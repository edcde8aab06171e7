/*
 * Shows a frameless modal wait dialog while a background operation runs. A QTimer, whose period is
 * read from g_tickPeriod at construction, counts ticks, updates the elapsed label and polls
 * App().m_bThreadDone. Once that flag is seen, it stops, stores the result text, sets m_bFinished
 * and accepts. closeEvent refuses to close until m_bFinished is set, and the header's empty
 * reject() makes Escape do nothing. A separate CWaitAnimation wheel turns on its own timer and is
 * stopped when the dialog's finished signal fires.
 */
#include "DlgWait.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "TessariumApp.h"

namespace {

// This value is shared by every wait dialog and is read only in the constructor. SetTickPeriod
// therefore affects only dialogs built after the call.
int g_tickPeriod = 1000;

// The turning wheel on the right of the dialog: twelve spokes whose
// brightness runs round once a second while the dialog is open.
class CWaitAnimation : public QWidget {
public:
    explicit CWaitAnimation(QWidget* parent = nullptr) : QWidget(parent)
    {
        setFixedSize(48, 48);
        // With integer division, 1000 / 12 = 83 ms per step, so one full turn takes about 996 ms.
        m_timer.setInterval(1000 / kSpokes);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_nStep = (m_nStep + 1) % kSpokes;
            update();
        });
    }
    void Start() { m_timer.start(); }
    void Stop() { m_timer.stop(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, height() / 2.0);
        // For the fixed 48×48 size, outer = 24 − 3 = 21. Each spoke runs from radius 10.5 to 21.
        const double outer = qMin(width(), height()) / 2.0 - 3;
        for (int i = 0; i < kSpokes; ++i) {
            // The spoke at the current step is darkest; the others fade.
            const int age = (m_nStep - i + kSpokes) % kSpokes;
            QColor c(20, 60, 160);
            c.setAlphaF(1.0 - age / double(kSpokes + 2));
            p.setPen(QPen(c, 4, Qt::SolidLine, Qt::RoundCap));
            // save/restore undoes each rotation, so every spoke is turned from the same origin by
            // i × 30° instead of the rotations adding up.
            p.save();
            p.rotate(i * 360.0 / kSpokes);
            p.drawLine(QPointF(0, -outer / 2), QPointF(0, -outer));
            p.restore();
        }
    }

private:
    static constexpr int kSpokes = 12;
    QTimer m_timer;
    int m_nStep = 0;
};

}  // namespace

int CDlgWait::TickPeriod() { return g_tickPeriod; }

void CDlgWait::SetTickPeriod(int milliseconds) { g_tickPeriod = milliseconds; }

CDlgWait::CDlgWait(QWidget* parent) : QDialog(parent), m_pElapsed(new QLabel)
{
    // A pop-up with a thin border, no caption and no buttons.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);

    auto* frame = new QFrame;
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    auto* text = new QLabel(QStringLiteral("现在进行比较耗时的数据库后台运算或大量数据操作，请等候....."));
    auto* animation = new CWaitAnimation;
    animation->setObjectName(QStringLiteral("animation"));

    auto* texts = new QVBoxLayout;
    texts->addWidget(text);
    texts->addWidget(m_pElapsed);
    auto* inner = new QHBoxLayout(frame);
    inner->addLayout(texts, 1);
    inner->addWidget(animation, 0, Qt::AlignVCenter);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    m_timer.setInterval(g_tickPeriod);
    connect(&m_timer, &QTimer::timeout, this, &CDlgWait::OnTick);
    // The wheel's own timer would otherwise keep running for as long as the widget exists.
    connect(this, &QDialog::finished, animation, &CWaitAnimation::Stop);
    // Both timers start in the constructor, so counting begins when the dialog is built, not when
    // it is shown.
    m_timer.start();
    animation->Start();
}

QString CDlgWait::ElapsedText() const { return m_pElapsed->text(); }

void CDlgWait::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on its parent, or on the screen without one.
    const QRect area = parentWidget() ? parentWidget()->window()->geometry() : screen()->availableGeometry();
    move(area.center() - rect().center());
}

void CDlgWait::closeEvent(QCloseEvent* event)
{
    // Only OnTick sets m_bFinished, so no close request from the user or the window system gets
    // through before the work is done.
    if (!m_bFinished)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void CDlgWait::OnTick()
{
    // Counts ticks, which are seconds at the default period. The flag is checked only after the
    // count is raised, so even an operation that has already finished shows at least 1.
    ++m_nElapsed;
    m_pElapsed->setText(QStringLiteral("已经耗时%1秒").arg(m_nElapsed));
    // This flag is polled, not signalled, so the dialog closes up to one tick period after the
    // worker finishes.
    if (App().m_bThreadDone) {
        m_timer.stop();
        m_sResult = QStringLiteral("本次运算共耗时%1秒").arg(m_nElapsed);
        m_bFinished = true;
        accept();
    }
}
