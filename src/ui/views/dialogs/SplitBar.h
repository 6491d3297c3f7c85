// The bar of unlogged time split between the requests, with handles that move time between
// neighbours. It shows the state it is given and reports drags as "redistributePair" arguments;
// the caller sends the action (see bindToStore).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QWidget>

#include "ui/bridge/Subscription.h"
#include "ui/core/TrackerState.h"
#include "ui/views/Themed.h"

class QLabel;

namespace stintbar::store {
class Store;
}

namespace stintbar::views {

class SectionHead;
class SplitSegment;
class SplitHandle;

class SplitBar : public QWidget, public Themed {
    Q_OBJECT
public:
    // The bar's own height and how far the handles reach above and below it.
    static constexpr int kBarHeight = 26;
    static constexpr int kHandleOverhang = 3;
    static constexpr int kHandleWidth = 12;
    // Width assumed when the bar cannot be measured.
    static constexpr double kFallbackWidth = 500;
    // A segment shows its share only from this width on, in per cent.
    static constexpr double kLabelMinShare = 7;

    explicit SplitBar(const Theme& theme, QWidget* parent = nullptr);
    ~SplitBar() override;

    // Shows the non-historical requests of `state` with their shares of `unloggedTotal`; hidden
    // when there are none or nothing is unlogged. Widgets are reused while the rows stay.
    void setState(const core::TrackerState& state, double unloggedTotal);
    // Follows the store: every broadcast re-renders, every drag sends "redistributePair".
    void bindToStore(store::Store& store);
    void setTheme(const Theme& theme) override;

    struct Row {
        std::string id;
        QColor color;
        bool active = false;
        double held = 0;
        double share = 0;  // per cent of the total
        QString tooltip;
    };
    const std::vector<Row>& rows() const { return m_rows; }

signals:
    // A handle moved: the two neighbours' new held time; their sum stays what it was at the press.
    void pairMoved(const QString& idA, const QString& idB, double heldA, double heldB);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SplitHandle;
    struct Drag {
        std::string idA;
        std::string idB;
        double barWidth = kFallbackWidth;
        double shareA = 0;
        double joint = 0;
        double total = 0;
        double startX = 0;
    };
    void layoutBar();
    void startDrag(int handle, double globalX);
    void moveDrag(double globalX);
    void endDrag();

    const Theme* m_theme;
    SectionHead* m_head;
    QWidget* m_track;
    QLabel* m_hint;
    std::vector<SplitSegment*> m_segments;
    std::vector<SplitHandle*> m_handles;
    std::vector<Row> m_rows;
    // What the track showed when last painted: each segment's pixel edges, colour, status and
    // label.
    struct Painted {
        int left = 0;
        int right = 0;
        QRgb color = 0;
        bool active = false;
        int label = -1;
        friend bool operator==(const Painted&, const Painted&) = default;
    };
    std::vector<Painted> m_painted;
    double m_total = 0;
    std::optional<Drag> m_drag;
    bridge::Subscription m_subscription;
};

}  // namespace stintbar::views
