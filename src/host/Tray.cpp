// The tray icon, its menu and the menu's actions.
#include "host/Tray.h"

#include <algorithm>

#include <QCursor>
#include <QLoggingCategory>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSystemTrayIcon>

#include <nlohmann/json.hpp>

#include "BuildConfig.h"
#include "host/Shell.h"
#include "host/WindowOps.h"
#include "wire/WireNames.h"

namespace stintbar::host {

namespace {

// Gives the program a tray icon with a fixed menu and turns a chosen entry into a window
// operation, a bus event or a quit request. create() builds the menu from the table first, then
// paints the icon and attaches the menu to it. The table's identifiers tie each entry to its
// branch in onTrayMenu. When the desktop has no tray yet, a timer polls for one and then shows the
// icon that is already built.
Q_LOGGING_CATEGORY(lcHost, "app_lib")

struct MenuItem {
    // Must equal one of the strings compared in onTrayMenu; an entry without a branch there would
    // do nothing when chosen.
    const char* identifier;  // empty: a separator
    const char* text;
};

constexpr MenuItem kMenu[] = {
    {"open", "Otevřít aplikaci"},
    {"open_panel", "Otevřít panel"},
    {"toggle_pause", "Pauza / Pokračovat"},
    {"reset_positions", "Reset pozic oken"},
    {"reassert_topmost", "Vrátit lišty navrch (always-on-top)"},
    {"settings", "Nastavení"},
    {"", ""},
    {"quit", "Konec"},
};

}  // namespace

Tray::Tray(Shell& shell, QObject* parent) : QObject(parent), m_shell(shell) {
    m_retry.setInterval(kTrayRetryMs);
    connect(&m_retry, &QTimer::timeout, this, [this] {
        showWhenTrayAppears();
        if (m_retry.isActive())
            m_retry.setInterval(std::min(m_retry.interval() * 2, kTrayRetryLongestMs));
    });
}

// Defined here because unique_ptr needs the complete QMenu and QSystemTrayIcon types, which the
// header only forward-declares. Members go in reverse order, so the icon is destroyed before the
// menu it points to.
Tray::~Tray() = default;

QImage Tray::stopwatchImage() {
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so the background has to be cleared before
    // painting.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor yellow(0xF5, 0xC2, 0x18);
    const QColor face(0xFF, 0xE7, 0x8A);
    const QColor ink(0x3B, 0x2F, 0x05);
    const QPointF centre(32, 37);

    // Crown with its stem, and the side button at two o'clock.
    p.setPen(QPen(ink, 2));
    p.setBrush(yellow);
    p.drawRoundedRect(QRectF(25, 2, 14, 7), 2, 2);
    p.drawRect(QRectF(29.5, 8, 5, 6));
    p.save();
    p.translate(centre);
    // Positive angles turn clockwise because y grows downwards, so a button drawn straight above
    // the centre lands at the upper right.
    p.rotate(45);
    p.drawRoundedRect(QRectF(-3.5, -30, 7, 7), 1.5, 1.5);
    p.restore();

    // Case and dial.
    p.setPen(QPen(ink, 2.5));
    p.setBrush(yellow);
    // Drawn after the stem and the button to cover their inner ends: the case reaches up to y = 37
    // - 24 = 13, while the stem runs down to 14.
    p.drawEllipse(centre, 24, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    p.drawEllipse(centre, 18, 18);

    // Marks at the quarters, then the hands at a little past ten past twelve.
    p.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap));
    for (int quarter = 0; quarter < 4; ++quarter) {
        p.save();
        p.translate(centre);
        // Each mark is drawn at the top and turned into place: quarter 1 turns it by 90 degrees,
        // giving a line from (49, 37) to (45, 37).
        p.rotate(90.0 * quarter);
        p.drawLine(QPointF(0, -17), QPointF(0, -13));
        p.restore();
    }
    p.drawLine(centre, centre + QPointF(0, -12));
    p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, centre + QPointF(8.5, -8.5));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(centre, 3, 3);
    // Ends painting so that no painter is active on the image when it is handed out.
    p.end();
    return image;
}

std::optional<std::string> Tray::create() {
    m_menu = std::make_unique<QMenu>();
    for (const MenuItem& item : kMenu) {
        if (*item.identifier == '\0') {
            m_menu->addSeparator();
            continue;
        }
        const QString identifier = QString::fromUtf8(item.identifier);
        QAction* action = m_menu->addAction(QString::fromUtf8(item.text));
        if (!action) return "tray menu item " + std::string(item.identifier);
        action->setObjectName(identifier);
        // The lambda keeps its own copy of the identifier, since the local one is gone when the
        // entry is clicked.
        connect(action, &QAction::triggered, this, [this, identifier] { onTrayMenu(identifier); });
    }

    const QImage image = stopwatchImage();
    if (image.isNull()) return std::string("tray icon image");
    m_icon = std::make_unique<QSystemTrayIcon>(QIcon(QPixmap::fromImage(image)));
    m_icon->setToolTip(QString::fromUtf8(build::kProductName));
    // The icon does not take ownership of the menu; m_menu must outlive it.
    m_icon->setContextMenu(m_menu.get());
#ifndef Q_OS_MACOS
    // A plain click opens the menu too, as on macOS, where the system does this itself.
    connect(m_icon.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Only a plain click is handled; the context-menu request already opens the menu
                // set above.
                if (reason == QSystemTrayIcon::Trigger) m_menu->popup(QCursor::pos());
            });
#endif

    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_icon->show();
    } else {
        // Stopping here would leave the user with no tracker at all; the menu's actions are
        // reachable from the windows as well.
        qCWarning(lcHost) << "no system tray on this desktop; the tray icon appears once one does";
        m_retry.start();
    }
    return std::nullopt;
}

bool Tray::shown() const {
    return m_icon && m_icon->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

void Tray::showWhenTrayAppears() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    m_retry.stop();
    m_icon->show();
    qCInfo(lcHost) << "system tray available; tray icon shown";
    emit shownChanged();
}

void Tray::onTrayMenu(const QString& identifier) {
    if (identifier == QLatin1String("open")) {
        applyWindowOps(m_shell, wire::Window::Main,
                       {WindowOp::Show, WindowOp::Unminimize, WindowOp::Focus});
    } else if (identifier == QLatin1String("open_panel")) {
        // The panel by keyboard: it opens with the keyboard in it and gives it back on Escape.
        applyWindowOps(m_shell, wire::Window::Panel, kPanelWithKeyboard);
    } else if (identifier == QLatin1String("toggle_pause")) {
        // The same message a mirror sends for the pause control; only the owner applies it.
        m_shell.bus().emitEvent(wire::event::kAction,
                                nlohmann::json{{"name", wire::action::kTogglePause},
                                               {"args", nlohmann::json::object()}});
    } else if (identifier == QLatin1String("reset_positions")) {
        m_shell.bus().emitEvent(wire::event::kResetPositions, nullptr);
    } else if (identifier == QLatin1String("reassert_topmost")) {
        reassertTopmost(m_shell);
    } else if (identifier == QLatin1String("settings")) {
        applyWindowOps(m_shell, wire::Window::Settings,
                       {WindowOp::Show, WindowOp::Unminimize, WindowOp::Focus});
    } else if (identifier == QLatin1String("quit")) {
        m_shell.requestQuit();
    }
}

}  // namespace stintbar::host
