// The settings window: the overlay display and its edge, behaviour, theme and the request texts
// shown. Every change takes effect in every window at once; there is no save button.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>

#include "ui/views/ViewContext.h"
#include "ui/views/settings/FieldListEditor.h"
#include "ui/views/settings/SegmentedChoice.h"
#include "ui/views/settings/ToggleSwitch.h"
#include "ui/views/widgets/DialogFrame.h"

namespace stintbar::views {

class DisplayRow;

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
    struct NumberRow {
        QLineEdit* field;
        std::string key;
        std::function<double(const QString&)> read;
        std::function<double(const settings::AppSettings&)> stored;
        double step;
    };

    void buildDisplaySection(QLayout* into);
    void buildBehaviourSection(QLayout* into);
    void buildLookSection(QLayout* into);
    void buildFieldSections(QLayout* into);
    QWidget* settingRow(const QString& name, const QString& explanation, QWidget* control);
    QLineEdit* numberField(const char* objectName, const QString& name, const QString& unit,
                           QWidget** row, const QString& explanation);

    void orderTabs();
    void loadDisplays();
    void readAutostart();
    void rebuildDisplayRows();
    void render();
    void restyle();
    void toggleAutostart(bool on);
    void numberEdited(const NumberRow& row);
    void showStored(const NumberRow& row);
    void close();
    void place();

    ViewContext m_context;
    const Theme* m_theme;
    DialogFrame* m_frame = nullptr;
    DialogHeader* m_header = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_body = nullptr;

    std::vector<bridge::DisplayInfo> m_displays;
    std::optional<std::string> m_primaryName;
    bool m_autostart = false;
    std::optional<QString> m_autostartError;

    QWidget* m_displayList = nullptr;
    DisplayRow* m_autoRow = nullptr;
    std::vector<DisplayRow*> m_displayRows;
    QPushButton* m_refresh = nullptr;
    std::vector<NumberRow> m_numbers;
    QLabel* m_idleNote = nullptr;  // under the idle threshold where nothing reports idleness
    ToggleSwitch* m_autostartSwitch = nullptr;
    QLabel* m_autostartErrorLabel = nullptr;
    ToggleSwitch* m_fullWidthSwitch = nullptr;
    SegmentedChoice* m_themeChoice = nullptr;
    FieldListEditor* m_stripFields = nullptr;
    FieldListEditor* m_appFields = nullptr;
    std::vector<QLabel*> m_names;         // 12.5 px setting names, in --text
    std::vector<QLabel*> m_explanations;  // 10.5 px, in --text3
    std::vector<QLabel*> m_sectionLabels;
    std::vector<QLabel*> m_units;
    QSize m_placedSize;
    std::vector<bridge::Subscription> m_subscriptions;
};

}  // namespace stintbar::views
