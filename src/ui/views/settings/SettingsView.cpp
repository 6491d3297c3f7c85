// The settings card: its sections, the display list, start at login, and closing by hiding.
#include "ui/views/settings/SettingsView.h"

#include "ui/bridge/Messages.h"
#include "ui/placement/WindowPlacement.h"
#include "ui/views/Themed.h"
#include "ui/views/settings/NumberReading.h"
#include "ui/views/widgets/CheckedState.h"
#include "ui/views/widgets/SectionHead.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace stintbar::views {

using nlohmann::json;

namespace {

constexpr int kHeaderPadLeft = 14;
constexpr int kHeaderPadRight = 8;
constexpr double kUnavailableOpacity = 0.5;

// The header bar: --surface2 under the title, a --border line below; the window is dragged by it.
class SettingsHeader : public DialogHeader {
public:
    SettingsHeader(bridge::HostBridge& host, std::function<void()> onClose, const Theme& theme,
                   QWidget* parent)
        : DialogHeader(QStringLiteral("Nastavení"), std::move(onClose), theme, parent),
          m_host(host) {
        setObjectName(QStringLiteral("settingsHeader"));
        title()->setFont(bodyFont(12.5, QFont::Bold));
        closeButton()->setObjectName(QStringLiteral("settingsClose"));
        closeButton()->setFixedSize(26, 22);
        closeButton()->setToolTip(QStringLiteral("Zavřít"));
        closeButton()->setAccessibleName(QStringLiteral("Zavřít"));
        layout()->setContentsMargins(kHeaderPadLeft, 0, kHeaderPadRight, 1);
        setTheme(theme);
    }
    void setTheme(const Theme& theme) override {
        DialogHeader::setTheme(theme);
        m_background = theme.surface2;
        m_line = theme.border;
        m_radius = theme.radius - theme.bw;
        setFixedHeight(theme.headH);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The card is clipped to its radius: the bar's top corners follow it.
        QPainterPath bar;
        const QRectF r = rect();
        bar.moveTo(r.left(), r.bottom() + 1);
        bar.lineTo(r.left(), r.top() + m_radius);
        bar.quadTo(r.topLeft(), QPointF(r.left() + m_radius, r.top()));
        bar.lineTo(r.right() + 1 - m_radius, r.top());
        bar.quadTo(QPointF(r.right() + 1, r.top()), QPointF(r.right() + 1, r.top() + m_radius));
        bar.lineTo(r.right() + 1, r.bottom() + 1);
        bar.closeSubpath();
        p.fillPath(bar, m_background);
        p.fillRect(QRect(0, height() - 1, width(), 1), m_line);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        if (bridge::WindowHandle* window = m_host.insideHost() ? m_host.ownWindow() : nullptr)
            window->startDragging();
    }

private:
    bridge::HostBridge& m_host;
    QColor m_background;
    QColor m_line;
    int m_radius = 13;
};

}  // namespace

// The clickable part of a display row: the radio mark, the label and the name under it.
// Assistive technology meets it as a radio button that is on when the display is chosen.
class DisplayOption : public QRadioButton {
public:
    DisplayOption(const QString& title, const QString& subtitle, double subtitlePx,
                  std::function<void()> onChoose, QWidget* parent)
        : QRadioButton(parent), m_onChoose(std::move(onChoose)) {
        setAutoExclusive(false);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16 + 10, 0, 0, 0);
        auto* column = new QVBoxLayout;
        column->setSpacing(1);
        m_title = new QLabel(title, this);
        m_title->setObjectName(QStringLiteral("displayTitle"));
        m_title->setTextFormat(Qt::PlainText);
        m_title->setFont(bodyFont(12.5, QFont::DemiBold));
        m_subtitle = new QLabel(subtitle, this);
        m_subtitle->setObjectName(QStringLiteral("displaySubtitle"));
        m_subtitle->setTextFormat(Qt::PlainText);
        m_subtitle->setFont(bodyFont(subtitlePx));
        m_subtitle->setWordWrap(subtitlePx > 10);
        m_subtitle->setMinimumWidth(0);
        // Any width, and as many lines as that width needs (a policy set after the word wrap
        // would drop its height-for-width).
        QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        policy.setHeightForWidth(m_subtitle->wordWrap());
        m_subtitle->setSizePolicy(policy);
        for (QLabel* l : {m_title, m_subtitle}) {
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
            column->addWidget(l);
        }
        row->addLayout(column, 1);
        setAccessibleName(title);
        setAccessibleDescription(subtitle);
        clickOnToggle(this);
    }
    QLabel* title() const { return m_title; }
    QLabel* subtitle() const { return m_subtitle; }
    QColor accent;
    QColor off;
    QColor subtitleColor;

    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The radio mark: a 16 px circle with a 2 px ring and, when on, an 8 px dot.
        const QRectF mark(1, (height() - 16) / 2.0 + 1, 14, 14);
        p.setPen(QPen(isChecked() ? accent : off, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(mark);
        if (isChecked()) {
            p.setPen(Qt::NoPen);
            p.setBrush(accent);
            p.drawEllipse(QRectF(mark.center() - QPointF(4, 4), QSizeF(8, 8)));
        }
    }
    void resizeEvent(QResizeEvent* event) override {
        QRadioButton::resizeEvent(event);
        // A display's name ends in an ellipsis when it does not fit; the layout has already
        // given the label its width.
        if (m_subtitle->wordWrap()) return;
        const QFontMetrics fm(m_subtitle->font());
        m_subtitle->setText(
            fm.elidedText(accessibleDescription(), Qt::ElideRight, m_subtitle->width()));
    }
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void nextCheckState() override {
        // The mark shows the setting; a click only asks for it.
        if (m_onChoose) m_onChoose();
    }

private:
    std::function<void()> m_onChoose;
    QLabel* m_title;
    QLabel* m_subtitle;
};

// One row of the display list: the option and, for a named display, its edge.
class DisplayRow : public QWidget {
public:
    DisplayRow(DisplayOption* option, SegmentedChoice* edge, std::optional<std::string> name,
               QWidget* parent)
        : QWidget(parent), m_option(option), m_edge(edge), m_name(std::move(name)) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(11, 8, 11, 8);
        row->setSpacing(10);
        option->setParent(this);
        row->addWidget(option, 1);
        if (edge) {
            edge->setParent(this);
            row->addWidget(edge, 0, Qt::AlignVCenter);
        }
    }
    DisplayOption* option() const { return m_option; }
    SegmentedChoice* edge() const { return m_edge; }
    const std::optional<std::string>& name() const { return m_name; }
    void setChosen(bool chosen) {
        showChecked(m_option, chosen);
        update();
    }
    void setColors(const Theme& t) {
        m_accent = t.accent;
        m_border = t.border;
        m_chosenBackground = t.surface2;
        m_radius = t.radiusSm;
        m_option->accent = t.accent;
        m_option->off = t.border2;
        QPalette p = m_option->subtitle()->palette();
        p.setColor(QPalette::WindowText, t.text3);
        m_option->subtitle()->setPalette(p);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool chosen = m_option->isChecked();
        p.setPen(QPen(chosen ? m_accent : m_border, 1));
        p.setBrush(chosen ? QBrush(m_chosenBackground) : QBrush(Qt::NoBrush));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    }

private:
    DisplayOption* m_option;
    SegmentedChoice* m_edge;
    std::optional<std::string> m_name;
    QColor m_accent;
    QColor m_border;
    QColor m_chosenBackground;
    int m_radius = 10;
};

SettingsView::SettingsView(ViewContext context, QWidget* parent)
    : QWidget(parent), m_context(context), m_theme(&Theme::named(context.settings.appliedTheme())) {
    setObjectName(QStringLiteral("settingsView"));
    applyBaseStyle(this, *m_theme);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new DialogFrame(
        DialogFrame::Mode::Window, kCardWidth, [this] { close(); }, *m_theme, this);
    outer->addWidget(m_frame, 0, Qt::AlignHCenter | Qt::AlignTop);

    m_header = new SettingsHeader(
        context.host, [this] { close(); }, *m_theme, m_frame->box());
    m_frame->content()->addWidget(m_header);

    m_scroll = new QScrollArea(m_frame->box());
    m_scroll->setObjectName(QStringLiteral("settingsScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("settingsBody"));
    m_body->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(20);
    buildDisplaySection(column);
    buildBehaviourSection(column);
    buildLookSection(column);
    buildFieldSections(column);
    m_scroll->setWidget(m_body);
    m_frame->content()->addWidget(m_scroll);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { close(); });
    if (bridge::WindowHandle* window =
            context.host.insideHost() ? context.host.ownWindow() : nullptr) {
        // The system's close request is refused and becomes hiding: the window lives on.
        m_subscriptions.push_back(window->onCloseRequested([this] {
            close();
            return false;
        }));
    }

    m_subscriptions.push_back(
        context.settings.subscribeSettings([this](const settings::AppSettings&) { render(); }));
    m_subscriptions.push_back(context.settings.subscribeTheme([this](const std::string& name) {
        m_theme = &Theme::named(name);
        applyBaseStyle(this, *m_theme);
        retheme(this, *m_theme);
        restyle();
    }));
    for (auto* listen : {&bridge::events::onOverlayReapply, &bridge::events::onDisplaysChanged}) {
        m_subscriptions.push_back(listen(context.host, [this](const Payload&) {
            loadDisplays();
            render();
        }));
    }

    if (bridge::IdleReportFacility* idleReport =
            context.host.insideHost() ? context.host.idleReport() : nullptr)
        m_subscriptions.push_back(idleReport->onChange([this] { render(); }));

    // Content that changes size later places the window again.
    m_body->installEventFilter(this);
    loadDisplays();
    readAutostart();
    restyle();
    orderTabs();
}

SettingsView::~SettingsView() = default;

void SettingsView::orderTabs() {
    // The keyboard walks the card from top to bottom, also through display rows that were made
    // after the rest.
    std::vector<QWidget*> chain = {m_header->closeButton(), m_autoRow->option()};
    for (DisplayRow* row : m_displayRows) {
        chain.push_back(row->option());
        if (row->edge()) {
            for (QPushButton* b : row->edge()->findChildren<QPushButton*>()) chain.push_back(b);
        }
    }
    chain.push_back(m_refresh);
    chain.push_back(m_numbers[0].field);
    chain.push_back(m_autostartSwitch);
    chain.push_back(m_fullWidthSwitch);
    chain.push_back(m_numbers[1].field);
    chain.push_back(m_numbers[2].field);
    for (QPushButton* b : m_themeChoice->findChildren<QPushButton*>()) chain.push_back(b);
    for (FieldListEditor* editor : {m_stripFields, m_appFields}) {
        for (QWidget* w : editor->findChildren<QWidget*>()) {
            if (qobject_cast<QAbstractButton*>(w)) chain.push_back(w);
        }
    }
    for (std::size_t i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
}

QSize SettingsView::sizeHint() const {
    return {kCardWidth, m_frame->sizeHint().height()};
}

void SettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // What may have changed while the window was hidden: displays and the autostart entry.
    loadDisplays();
    readAutostart();
    render();
}

static QLabel* makeLabel(const QString& text, QFont font, QWidget* parent,
                         const char* name = "settingLabel") {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    return l;
}

QWidget* SettingsView::settingRow(const QString& name, const QString& explanation,
                                  QWidget* control) {
    auto* row = new QWidget(m_body);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    QLabel* title = makeLabel(name, bodyFont(12.5, QFont::DemiBold), row, "settingName");
    m_names.push_back(title);
    text->addWidget(title);
    if (!explanation.isEmpty()) {
        QLabel* more = makeLabel(explanation, bodyFont(10.5), row, "settingExplanation");
        more->setWordWrap(true);
        m_explanations.push_back(more);
        text->addWidget(more);
    }
    line->addLayout(text, 1);
    control->setParent(row);
    line->addWidget(control, 0, Qt::AlignVCenter);
    return row;
}

QLineEdit* SettingsView::numberField(const char* objectName, const QString& name,
                                     const QString& unit, QWidget** row,
                                     const QString& explanation) {
    auto* box = new QWidget;
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto* field = new QLineEdit(box);
    field->setObjectName(QString::fromLatin1(objectName));
    field->setFixedWidth(64);
    field->setFont(monoFont(13));
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setAccessibleName(name);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QLabel* unitLabel = makeLabel(unit, bodyFont(11.5), box, "settingUnit");
    unitLabel->setFixedWidth(28);
    m_units.push_back(unitLabel);
    line->addWidget(field);
    line->addWidget(unitLabel);
    *row = settingRow(name, explanation, box);
    return field;
}

void SettingsView::buildDisplaySection(QLayout* into) {
    auto* section = new QWidget(m_body);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLabel* head = makeLabel(QStringLiteral("Displej překryvu (strip / panel)"), QFont(), section,
                             "sectionLabel");
    m_sectionLabels.push_back(head);
    column->addWidget(head);
    column->addSpacing(9 - 6);
    m_displayList = new QWidget(section);
    m_displayList->setObjectName(QStringLiteral("displayList"));
    auto* list = new QVBoxLayout(m_displayList);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(6);
    auto* autoOption = new DisplayOption(
        QStringLiteral("Hlavní displej (automaticky)"),
        QStringLiteral("Vždy na primárním — bezpečné při připojení z notebooku či přes RDP."), 10.5,
        [this] {
            m_context.settings.updateSettings(json{{"preferredDisplay", nullptr}});
        },
        m_displayList);
    autoOption->setObjectName(QStringLiteral("displayAuto"));
    m_autoRow = new DisplayRow(autoOption, nullptr, std::nullopt, m_displayList);
    list->addWidget(m_autoRow);
    column->addWidget(m_displayList);

    m_refresh =
        new QPushButton(QStringLiteral("Obnovit seznam displejů a opravit pozici"), section);
    m_refresh->setObjectName(QStringLiteral("displayRefresh"));
    m_refresh->setFont(bodyFont(11, QFont::DemiBold));
    m_refresh->setCursor(Qt::PointingHandCursor);
    connect(m_refresh, &QPushButton::clicked, this, [this] {
        loadDisplays();
        render();
        m_context.settings.requestOverlayReapply();
    });
    column->addSpacing(8 - 6);
    column->addWidget(m_refresh, 0, Qt::AlignLeft);
    into->addWidget(section);
}

void SettingsView::buildBehaviourSection(QLayout* into) {
    auto* section = new QWidget(m_body);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QLabel* head = makeLabel(QStringLiteral("Chování"), QFont(), section, "sectionLabel");
    m_sectionLabels.push_back(head);
    column->addWidget(head);
    column->addSpacing(9 - 12);

    QWidget* row = nullptr;
    QLineEdit* idle =
        numberField("idleThreshold", QStringLiteral("Práh nečinnosti"), QStringLiteral("min"), &row,
                    QStringLiteral("Po jaké době bez myši a klávesnice nabídnout odečtení času."));
    m_numbers.push_back({idle, "idleThresholdMin",
                         [](const QString& t) { return readIdleThreshold(t); },
                         [](const settings::AppSettings& s) { return s.idleThresholdMin; }, 1});
    // Where the desktop reports no idleness the threshold has nothing to act on: said under it.
    auto* idleBlock = new QWidget(section);
    auto* idleColumn = new QVBoxLayout(idleBlock);
    idleColumn->setContentsMargins(0, 0, 0, 0);
    idleColumn->setSpacing(6);
    row->setParent(idleBlock);
    idleColumn->addWidget(row);
    m_idleNote = makeLabel(QStringLiteral("Toto prostředí nehlásí nečinnost."), bodyFont(10.5),
                           idleBlock, "idleNotReported");
    m_idleNote->setWordWrap(true);
    m_idleNote->hide();
    idleColumn->addWidget(m_idleNote);
    column->addWidget(idleBlock);

    // On Linux and macOS the row names no other system.
    const QString autostartName = QStringLiteral("Spouštět po přihlášení");
    const QString autostartTip =
        QStringLiteral("Stintbar se přihlásí do lišty automaticky po přihlášení.");
    m_autostartSwitch = new ToggleSwitch(
        false, [this](bool on) { toggleAutostart(on); }, autostartTip, *m_theme);
    m_autostartSwitch->setObjectName(QStringLiteral("autostartSwitch"));
    m_autostartSwitch->setAccessibleName(autostartName);
    m_autostartSwitch->setAccessibleDescription(autostartTip);
    auto* autostartBlock = new QWidget(section);
    auto* autostartColumn = new QVBoxLayout(autostartBlock);
    autostartColumn->setContentsMargins(0, 0, 0, 0);
    autostartColumn->setSpacing(6);
    autostartColumn->addWidget(settingRow(autostartName, autostartTip, m_autostartSwitch));
    m_autostartErrorLabel = makeLabel(QString(), bodyFont(10.5), autostartBlock, "autostartError");
    m_autostartErrorLabel->setWordWrap(true);
    m_autostartErrorLabel->hide();
    autostartColumn->addWidget(m_autostartErrorLabel);
    column->addWidget(autostartBlock);

    const QString fullWidthName = QStringLiteral("Panel otevřít i najetím na celý strip");
    const QString fullWidthTip = QStringLiteral(
        "Zapnuto: panel se otevře najetím kamkoli na horní hranu stripu. "
        "Vypnuto: jen nad časem.");
    m_fullWidthSwitch = new ToggleSwitch(
        false,
        [this](bool on) {
            m_context.settings.updateSettings(json{{"hotspotFullWidth", on}});
        },
        fullWidthTip, *m_theme);
    m_fullWidthSwitch->setObjectName(QStringLiteral("fullWidthSwitch"));
    m_fullWidthSwitch->setAccessibleName(fullWidthName);
    m_fullWidthSwitch->setAccessibleDescription(fullWidthTip);
    column->addWidget(settingRow(fullWidthName, fullWidthTip, m_fullWidthSwitch));

    QLineEdit* show = numberField(
        "showDelay", QStringLiteral("Zpoždění zobrazení panelu"), QStringLiteral("ms"), &row,
        QStringLiteral("Jak dlouho podržet myš na horní hraně, než se panel otevře. Brání "
                       "otevření při náhodném přejetí. 0 = ihned."));
    m_numbers.push_back({show, "hotspotShowDelayMs",
                         [](const QString& t) { return readDelay(t, 3000); },
                         [](const settings::AppSettings& s) { return s.hotspotShowDelayMs; }, 50});
    column->addWidget(row);

    QLineEdit* hide = numberField(
        "hideDelay", QStringLiteral("Zpoždění skrytí panelu"), QStringLiteral("ms"), &row,
        QStringLiteral("Jak dlouho zůstane panel otevřený po sjetí myší. Návrat na panel "
                       "skrytí zruší."));
    m_numbers.push_back({hide, "panelHideDelayMs",
                         [](const QString& t) { return readDelay(t, 10000); },
                         [](const settings::AppSettings& s) { return s.panelHideDelayMs; }, 100});
    column->addWidget(row);

    for (std::size_t i = 0; i < m_numbers.size(); ++i) {
        QLineEdit* field = m_numbers[i].field;
        connect(field, &QLineEdit::textEdited, this, [this, i] { numberEdited(m_numbers[i]); });
        // Leaving the field (or Enter) shows the value that was stored.
        connect(field, &QLineEdit::editingFinished, this, [this, i] { showStored(m_numbers[i]); });
        field->installEventFilter(this);
    }
    into->addWidget(section);
}

void SettingsView::buildLookSection(QLayout* into) {
    auto* section = new QWidget(m_body);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);
    QLabel* head = makeLabel(QStringLiteral("Vzhled"), QFont(), section, "sectionLabel");
    m_sectionLabels.push_back(head);
    column->addWidget(head);
    m_themeChoice = new SegmentedChoice(
        {{"dark", QStringLiteral("Tmavý")}, {"light", QStringLiteral("Světlý")}}, "dark",
        [this](const std::string& v) {
            m_context.settings.updateSettings(json{{"theme", v}});
        },
        *m_theme);
    m_themeChoice->setObjectName(QStringLiteral("themeChoice"));
    column->addWidget(settingRow(QStringLiteral("Motiv"), QString(), m_themeChoice));
    into->addWidget(section);
}

void SettingsView::buildFieldSections(QLayout* into) {
    const auto& s = m_context.settings.currentSettings();
    for (int i = 0; i < 2; ++i) {
        const bool app = i == 1;
        auto* section = new QWidget(m_body);
        auto* column = new QVBoxLayout(section);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(9);
        QLabel* head =
            makeLabel(app ? QStringLiteral("Co zobrazit v aplikaci (panel, hlavní okno, přidávání)")
                          : QStringLiteral("Co zobrazit ve stripu (miniaturní okno)"),
                      QFont(), section, "sectionLabel");
        m_sectionLabels.push_back(head);
        column->addWidget(head);
        const char* key = app ? "appFields" : "stripFields";
        auto* editor = new FieldListEditor(
            app ? s.appFields : s.stripFields,
            [this, key](const FieldListEditor::Fields& fields) {
                m_context.settings.updateSettings(json{{key, settings::toJson(fields)}});
            },
            app, *m_theme, section);
        editor->setObjectName(QString::fromLatin1(key));
        column->addWidget(editor);
        if (app) {
            m_appFields = editor;
            column->addSpacing(8 - 9);
            QLabel* note =
                makeLabel(QStringLiteral("První zapnutá vlastnost je zvýrazněná (tučně, bílá)."),
                          bodyFont(10.5), section, "settingExplanation");
            note->setWordWrap(true);
            m_explanations.push_back(note);
            column->addWidget(note);
        } else {
            m_stripFields = editor;
        }
        into->addWidget(section);
    }
}

void SettingsView::loadDisplays() {
    if (!m_context.host.insideHost()) return;
    try {
        m_displays = m_context.host.availableDisplays();
        const auto primary = m_context.host.primaryDisplay();
        m_primaryName = primary ? primary->name : std::nullopt;
    } catch (const std::exception&) {
        // The list keeps what it showed; the automatic choice works without it.
        return;
    }
    rebuildDisplayRows();
}

void SettingsView::readAutostart() {
    bridge::AutostartFacility* facility =
        m_context.host.insideHost() ? m_context.host.autostart() : nullptr;
    if (!facility) return;
    try {
        m_autostart = facility->isEnabled();
    } catch (const std::exception&) {
        // The switch shows what was read last.
    }
}

void SettingsView::rebuildDisplayRows() {
    // The rows stand as long as the displays do; only a changed list rebuilds them.
    std::vector<std::pair<QString, std::optional<std::string>>> wanted;
    for (std::size_t i = 0; i < m_displays.size(); ++i) {
        const auto& d = m_displays[i];
        QString title = QStringLiteral("Displej %1 · %2×%3").arg(i + 1).arg(d.width).arg(d.height);
        if (d.name && m_primaryName && *d.name == *m_primaryName)
            title += QStringLiteral(" · hlavní");
        wanted.emplace_back(title, d.name);
    }
    bool same = wanted.size() == m_displayRows.size();
    for (std::size_t i = 0; same && i < wanted.size(); ++i) {
        same = m_displayRows[i]->option()->title()->text() == wanted[i].first &&
               m_displayRows[i]->name() == wanted[i].second;
    }
    if (same) return;
    for (DisplayRow* row : m_displayRows) delete row;
    m_displayRows.clear();
    auto* list = static_cast<QVBoxLayout*>(m_displayList->layout());
    const auto& s = m_context.settings.currentSettings();
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const auto& [title, name] = wanted[i];
        const QString subtitle =
            name ? QString::fromStdString(*name) : QStringLiteral("neznámý název");
        auto* option = new DisplayOption(
            title, subtitle, 10,
            [this, name = name] {
                if (name) m_context.settings.updateSettings(json{{"preferredDisplay", *name}});
            },
            m_displayList);
        option->setObjectName(QStringLiteral("displayOption"));
        SegmentedChoice* edge = nullptr;
        if (name) {
            edge = new SegmentedChoice(
                {{"top", QStringLiteral("Nahoře")}, {"bottom", QStringLiteral("Dole")}},
                settings::anchorForDisplay(s, name),
                [this, name = *name](const std::string& v) {
                    m_context.settings.updateSettings(json{{"anchorByDisplay", {{name, v}}}});
                },
                *m_theme);
            edge->setObjectName(QStringLiteral("displayEdge"));
        }
        auto* row = new DisplayRow(option, edge, name, m_displayList);
        row->setObjectName(QStringLiteral("displayRow"));
        if (!name) {
            // A display without a name cannot be chosen.
            option->setEnabled(false);
            option->setCursor(Qt::ForbiddenCursor);
            setOpacity(row, kUnavailableOpacity);
        }
        row->setColors(*m_theme);
        list->addWidget(row);
        m_displayRows.push_back(row);
    }
    if (m_stripFields) orderTabs();
    render();
}

void SettingsView::restyle() {
    const Theme& t = *m_theme;
    auto color = [](QWidget* w, const QColor& c) {
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, c);
        w->setPalette(p);
    };
    for (QLabel* l : m_names) color(l, t.text);
    for (QLabel* l : m_explanations) color(l, t.text3);
    for (QLabel* l : m_units) color(l, t.text2);
    for (QLabel* l : m_sectionLabels) styleSectionLabel(l, t);
    color(m_autostartErrorLabel, t.danger);
    color(m_idleNote, t.text2);
    m_autoRow->setColors(t);
    for (DisplayRow* row : m_displayRows) row->setColors(t);
    m_refresh->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid %1; background: %2; color: %3;"
                       " padding: 5px 11px; border-radius: %4px; }")
            .arg(css(t.border2), css(t.surface2), css(t.text2))
            .arg(t.radiusSm));
    for (const NumberRow& n : m_numbers) {
        n.field->setStyleSheet(
            QStringLiteral("QLineEdit { border: 1px solid %1; background: %2; color: %3;"
                           " padding: 5px 8px; border-radius: %4px; }")
                .arg(css(t.border2), css(t.surface2), css(t.text))
                .arg(t.radiusSm));
    }
    styleScrollBars(m_scroll, t);
    render();
}

void SettingsView::render() {
    const auto& s = m_context.settings.currentSettings();
    m_autoRow->setChosen(!s.preferredDisplay.has_value());
    for (DisplayRow* row : m_displayRows) {
        row->setChosen(row->name() && s.preferredDisplay == row->name());
        if (row->edge()) row->edge()->setValue(settings::anchorForDisplay(s, row->name()));
    }
    for (const NumberRow& n : m_numbers) {
        // The field being typed in keeps the user's text; it shows the stored value on leaving.
        if (n.field->hasFocus() && n.read(n.field->text()) == n.stored(s)) continue;
        showStored(n);
    }
    m_autostartSwitch->setOn(m_autostart);
    bridge::IdleReportFacility* idleReport =
        m_context.host.insideHost() ? m_context.host.idleReport() : nullptr;
    m_idleNote->setVisible(idleReport && !idleReport->reportsIdle());
    m_autostartErrorLabel->setVisible(m_autostartError.has_value());
    m_autostartErrorLabel->setText(m_autostartError.value_or(QString()));
    m_fullWidthSwitch->setOn(s.hotspotFullWidth);
    m_themeChoice->setValue(s.theme == "light" ? "light" : "dark");
    m_stripFields->setFields(s.stripFields);
    m_appFields->setFields(s.appFields);
    place();
}

void SettingsView::numberEdited(const NumberRow& row) {
    m_context.settings.updateSettings(json{{row.key, row.read(row.field->text())}});
}

void SettingsView::showStored(const NumberRow& row) {
    const QString text = QString::number(row.stored(m_context.settings.currentSettings()), 'g', 12);
    if (row.field->text() != text) row.field->setText(text);
}

bool SettingsView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_body && event->type() == QEvent::LayoutRequest) {
        QTimer::singleShot(0, this, [this] { place(); });
        return QWidget::eventFilter(watched, event);
    }
    // The arrow keys step a number field as a number input does.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        for (const NumberRow& n : m_numbers) {
            if (watched != n.field || (key != Qt::Key_Up && key != Qt::Key_Down)) continue;
            const double base = readNumber(n.field->text()).value_or(0);
            const double next = base + (key == Qt::Key_Up ? n.step : -n.step);
            n.field->setText(QString::number(n.read(QString::number(next, 'g', 12)), 'g', 12));
            numberEdited(n);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsView::toggleAutostart(bool on) {
    m_autostartError.reset();
    bridge::AutostartFacility* facility =
        m_context.host.insideHost() ? m_context.host.autostart() : nullptr;
    if (!facility) {
        m_autostart = on;
        render();
        return;
    }
    try {
        if (on)
            facility->enable();
        else
            facility->disable();
    } catch (const std::exception& e) {
        m_autostartError = QString::fromStdString(e.what());
    }
    readAutostart();
    render();
}

void SettingsView::close() {
    bridge::commands::hideSettings(m_context.host);
}

void SettingsView::place() {
    // Measured with the style sheets applied: an unpolished button is smaller than it shows.
    ensurePolished();
    // The body scrolls beyond 600 px; the card is as tall as its header and body.
    QLayout* column = m_body->layout();
    const int bodyWidth = kCardWidth - 2 * m_theme->bw;
    const int natural = column->hasHeightForWidth() ? column->totalHeightForWidth(bodyWidth)
                                                    : column->totalSizeHint().height();
    const int bodyHeight = std::min(kBodyMaxHeight, natural);
    m_scroll->setFixedHeight(bodyHeight);
    const QSize size(kCardWidth, m_header->height() + bodyHeight + 2 * m_theme->bw);
    m_frame->setFixedHeight(size.height());
    if (size == m_placedSize) return;
    m_placedSize = size;
    updateGeometry();
    placement::placeCentered(m_context.host, m_context.settings.currentSettings(), QSizeF(size));
}

}  // namespace stintbar::views
