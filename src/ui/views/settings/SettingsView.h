// The settings window: the overlay display and its edge, behaviour, theme and the request texts
// shown. Every change takes effect in every window at once; there is no save button.
#pragma once

#include <memory>
#include <vector>

#include <QScrollArea>
#include <QWidget>

#include "ui/views/ViewContext.h"
#include "ui/views/widgets/DialogFrame.h"

namespace stintbar::views {

class BehaviourSection;
class DisplaySection;
class FieldsSection;
class LookSection;
class SettingRows;

class SettingsView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCardWidth = 460;
    static constexpr int kBodyMaxHeight = 600;

    explicit SettingsView(ViewContext context, QWidget* parent = nullptr);
    ~SettingsView() override;

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void orderTabs();
    void render();
    void restyle();
    void close();
    void place();

    ViewContext m_context;
    const Theme* m_theme;
    DialogFrame* m_frame = nullptr;
    DialogHeader* m_header = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_body = nullptr;
    std::unique_ptr<SettingRows> m_rows;

    DisplaySection* m_display = nullptr;
    BehaviourSection* m_behaviour = nullptr;
    LookSection* m_look = nullptr;
    std::vector<FieldsSection*> m_fields;  // one per field list setting
    QSize m_placedSize;
    // Declared last and so destroyed first, while the members above still exist.
    std::vector<bridge::Subscription> m_subscriptions;
};

}  // namespace stintbar::views
