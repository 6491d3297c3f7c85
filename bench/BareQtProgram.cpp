// The yardstick of tools/measure.sh: a bare Qt Widgets program of Stintbar's shape. Ten
// top-level windows of the same kinds, only the first (a thin bar at the top edge) shown, and a
// one-second timer that hands a 2 KB state to all ten; each window reads the state and shows
// one figure of it. Whatever Stintbar costs beyond this is the price of its own code.
// Resting the pointer on the bar shows the drop-down under it, with a 14 px dot that pulses as
// Stintbar's status dot does (1 to .45 and back over 1.6 s, about 11 steps a second, each step
// repainting the dot alone): the yardstick for the open panel, whose cost is mostly that pulse.
#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// Notes the first paint of the bar in the words Stintbar's start-up uses, so that the
// measurement reads both programs alike.
class FirstPaintProbe : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            std::printf("strip painted at epoch ms %lld\n", QDateTime::currentMSecsSinceEpoch());
            std::fflush(stdout);
            watched->removeEventFilter(this);
        }
        return false;
    }
};

// About 2 KB of JSON: three requests with their texts and days, and the running total.
QByteArray stateAt(int second) {
    QJsonArray requests;
    for (int i = 0; i < 3; ++i) {
        QJsonObject r;
        r["id"] = QStringLiteral("3f2b8c1e-5a4d-4e7b-9c0a-%1").arg(100000000000LL + i);
        r["tno"] = QStringLiteral("T10%1").arg(i + 1);
        r["project"] = QStringLiteral("Interní systémy – provoz a rozvoj");
        r["desc"] = QStringLiteral("Úprava exportu výkazů do účetnictví, včetně kontrol");
        r["task"] = QStringLiteral("Analýza a návrh řešení");
        r["held"] = 1200.0 * (i + 1) + second / 3.0;
        r["logged"] = 0;
        r["status"] = QStringLiteral("active");
        QJsonArray days;
        for (int d = 0; d < 4; ++d)
            days.append(QJsonObject{{"date", QStringLiteral("2026-12-1%1").arg(d)}, {"weight", 1}});
        r["days"] = days;
        r["perDay"] = QJsonObject{{"2026-12-10", 600}, {"2026-12-11", 600}};
        requests.append(r);
    }
    QJsonObject s;
    s["requests"] = requests;
    s["history"] = QJsonArray();
    s["paused"] = false;
    s["tick"] = second;
    s["note"] = QString(400, QLatin1Char('x'));
    return QJsonDocument(s).toJson(QJsonDocument::Compact);
}

// The drop-down's pulsing dot: paints the surface under itself, so a step repaints the dot alone.
class PulsingDot : public QWidget {
public:
    static constexpr int kPeriodMs = 1600;
    static constexpr int kStepMs = 90;

    explicit PulsingDot(QWidget* parent) : QWidget(parent) {
        setFixedSize(14, 14);
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_timer.setTimerType(Qt::CoarseTimer);
        m_timer.setInterval(kStepMs);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { update(); });
    }

protected:
    void showEvent(QShowEvent*) override {
        m_clock.start();
        m_timer.start();
    }
    void hideEvent(QHideEvent*) override { m_timer.stop(); }
    void paintEvent(QPaintEvent*) override {
        const double t = static_cast<double>(m_clock.elapsed() % kPeriodMs) / kPeriodMs;
        const double eased = -0.5 * (std::cos(std::numbers::pi * t) - 1.0);
        const double opacity =
            eased < 0.5 ? 1.0 - 0.55 * eased / 0.5 : 0.45 + 0.55 * (eased - 0.5) / 0.5;
        QPainter p(this);
        p.fillRect(rect(), QColor(24, 27, 33));
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(opacity);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(61, 220, 132, 60));
        p.drawEllipse(rect());
        p.setBrush(QColor(61, 220, 132));
        p.drawEllipse(rect().adjusted(3, 3, -3, -3));
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
};

// One window: reads the unlogged total from each state it is handed.
class Window : public QWidget {
public:
    Window(Qt::WindowFlags flags, QSize size) : QWidget(nullptr, flags) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 0, 12, 3);
        m_label = new QLabel(this);
        row->addWidget(m_label);
        resize(size);
        winId();
    }

    void take(const QByteArray& state) {
        const QJsonArray requests = QJsonDocument::fromJson(state)["requests"].toArray();
        double total = 0;
        for (const QJsonValue& r : requests) total += r["held"].toDouble();
        const int s = static_cast<int>(total);
        const QString text = QStringLiteral("%1:%2:%3 | T101 | T102 | T103")
                                 .arg(s / 3600)
                                 .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(s % 60, 2, 10, QLatin1Char('0'));
        if (m_label->text() != text) m_label->setText(text);
    }

    // The drop-down: a solid surface with the pulsing dot before the figure.
    void makeDropDown() {
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, QColor(24, 27, 33));
        setPalette(palette);
        layout()->setContentsMargins(12, 12, 12, 12);
        static_cast<QHBoxLayout*>(layout())->insertWidget(0, new PulsingDot(this));
    }

    std::function<void()> onEnter;

protected:
    void enterEvent(QEnterEvent*) override {
        if (onEnter) onEnter();
    }

private:
    QLabel* m_label;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const Qt::WindowFlags overlay =
        Qt::Window | Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint;
    const Qt::WindowFlags dialog = Qt::Window | Qt::FramelessWindowHint | Qt::Tool;
    // The bar, the band under it, the drop-down, five dialogs, the frame, the main window.
    const std::array<std::pair<Qt::WindowFlags, QSize>, 10> kinds = {{
        {overlay | Qt::WindowDoesNotAcceptFocus, {760, 24}},
        {overlay | Qt::WindowDoesNotAcceptFocus, {120, 3}},
        {overlay | Qt::WindowDoesNotAcceptFocus, {580, 340}},
        {overlay, {480, 420}},
        {overlay, {820, 560}},
        {Qt::Window | Qt::FramelessWindowHint, {1320, 720}},
        {dialog, {480, 560}},
        {overlay, {440, 220}},
        {overlay | Qt::WindowDoesNotAcceptFocus, {100, 100}},
        {Qt::Window | Qt::FramelessWindowHint, {900, 640}},
    }};
    std::vector<std::unique_ptr<Window>> windows;
    for (const auto& [flags, size] : kinds)
        windows.push_back(std::make_unique<Window>(flags, size));

    int second = 0;
    auto handOut = [&] {
        const QByteArray state = stateAt(second++);
        for (auto& w : windows) w->take(state);
    };
    handOut();
    Window& bar = *windows.front();
    bar.installEventFilter(new FirstPaintProbe(&bar));
    bar.setWindowTitle(QStringLiteral("bare bar"));
    bar.move(580, 0);
    bar.show();
    Window& dropDown = *windows[2];
    dropDown.setWindowTitle(QStringLiteral("bare drop-down"));
    dropDown.makeDropDown();
    dropDown.move(580, 24);
    bar.onEnter = [&dropDown] { dropDown.show(); };

    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &app, handOut);
    tick.start(1000);
    return QApplication::exec();
}
