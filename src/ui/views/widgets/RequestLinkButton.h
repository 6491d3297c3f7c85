// The small square button that opens a request in Kartex; the middle button copies a reference
// to the request (its number and the address of its Kartex page) instead.
#pragma once

#include <QPushButton>
#include <QString>

#include "ui/bridge/HostBridge.h"
#include "ui/views/Themed.h"

namespace stintbar::views {

// "T123:\n\n" followed by the request's Kartex page: the page base with the number appended.
QString requestReference(const QString& tno);
QString requestReference(const QString& tno, const QString& pageBase);

class RequestLinkButton : public QPushButton, public Themed {
public:
    struct Options {
        int size = 22;
        int iconPx = 11;
        QString tooltip;
        bool filled = false;  // a --surface3 background instead of none
    };

    RequestLinkButton(bridge::HostBridge& host, const QString& tno, Options options,
                      const Theme& theme, QWidget* parent = nullptr);
    void setTheme(const Theme& theme) override;
    const QString& tno() const { return m_tno; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void open();

    bridge::HostBridge& m_host;
    QString m_tno;
    Options m_options;
    QColor m_iconColor;
};

}  // namespace stintbar::views
