// The update window: offers the new version that the check at start found, with the release's
// notes; installs it (and restarts) or puts it off until the next start. A program of the
// system's package manager is told how to update instead.
#pragma once

#include <memory>

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "ui/views/ViewContext.h"
#include "ui/views/widgets/DialogFrame.h"
#include "ui/views/widgets/UpdateOfferModel.h"

namespace stintbar::views {

class SquareHeader;

// Plain text that wraps at any character (paths and addresses have no spaces to wrap at), with
// the given line height.
class AnywhereWrapLabel : public QLabel {
public:
    explicit AnywhereWrapLabel(double lineHeight, QWidget* parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays the text out at `width` and answers its height; paints it when given a painter.
    int layoutText(int width, QPainter* painter) const;
    double m_lineHeight;
};

// The release's notes as the window shows them: plain text, cut at `maxChars`, with its http and
// https addresses as links (nothing else is made a link).
QString releaseNotesHtml(const std::string& notes, const QColor& link, int maxChars = 800);

// The command that updates the program's system package.
QString packageUpdateCommand(const std::string& package);

class UpdateView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 440;

    // Checks once, through the window's updater and a silent sign-in.
    explicit UpdateView(ViewContext context, QWidget* parent = nullptr);
    // Checks once with `check` (tests hand in their own).
    UpdateView(ViewContext context, UpdateOfferModel::Check check, QWidget* parent = nullptr);
    ~UpdateView() override;

    QSize sizeHint() const override;
    UpdateOfferModel& offer() { return *m_model; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void restyle();
    void place();
    void postpone();

    ViewContext m_context;
    const Theme* m_theme;
    std::unique_ptr<UpdateOfferModel> m_model;
    DialogFrame* m_frame;
    SquareHeader* m_header;
    QLabel* m_title;
    QLabel* m_text;
    QLabel* m_command;
    QLabel* m_notes;
    AnywhereWrapLabel* m_error;
    QPushButton* m_later;
    QPushButton* m_apply;
    bool m_shown = false;
    QSize m_placedSize;
    std::vector<bridge::Subscription> m_subscriptions;
};

}  // namespace stintbar::views
