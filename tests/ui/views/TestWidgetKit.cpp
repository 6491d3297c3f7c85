// The kit's eliding label and text colour as a user meets them: a long name ends in "…" at the
// width it gets, in full for screen readers and (where wanted) the tooltip; a colour set on a
// label stays when the window around it changes its own.
#include <QtTest>

#include <QHBoxLayout>
#include <QLabel>

#include "ui/views/Theme.h"
#include "ui/views/widgets/ElidedLabel.h"
#include "ui/views/widgets/Labels.h"

using namespace stintbar;

class TestWidgetKit : public QObject {
    Q_OBJECT
private slots:
    void elidesToItsWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("cut");
        QTest::newRow("room for all") << 2000 << false;
        QTest::newRow("narrow") << 60 << true;
        QTest::newRow("no room") << 0 << true;
    }
    void elidesToItsWidth() {
        QFETCH(int, width);
        QFETCH(bool, cut);
        const QString name =
            QStringLiteral("Úprava exportu výkazů do účetnictví a jejich kontrola");
        QWidget box;
        auto* row = new QHBoxLayout(&box);
        row->setContentsMargins(0, 0, 0, 0);
        auto* label = new views::ElidedLabel(QStringLiteral("name"), views::bodyFont(12), &box);
        row->addWidget(label);
        row->addStretch(1);
        label->setFullText(name);
        label->setFixedWidth(width);
        box.resize(2100, 40);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(label->fullText(), name);
        QCOMPARE(label->accessibleName(), name);
        QCOMPARE(label->toolTip(), name);
        QCOMPARE(label->text() != name, cut);
        if (cut && !label->text().isEmpty()) QVERIFY(label->text().endsWith(QChar(0x2026)));
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= width);
        // Given room again, it shows the whole name.
        label->setFixedWidth(2000);
        QTRY_COMPARE(label->text(), name);
    }

    void newFontCutsAgain() {
        QWidget box;
        auto* label = new views::ElidedLabel(&box);
        label->setFullText(QStringLiteral("Import zákazníků z CSV do nového systému"));
        label->setFont(views::bodyFont(9));
        label->setFixedWidth(label->sizeHint().width());
        box.resize(600, 40);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(label->text(), label->fullText());
        // The same width in a larger font no longer holds the whole text.
        label->setFont(views::bodyFont(14));
        QVERIFY(label->text() != label->fullText());
    }

    void tooltipCanStayEmpty() {
        views::ElidedLabel label;
        label.setToolTipShowsFullText(false);
        label.setFullText(QStringLiteral("Kartex"));
        QCOMPARE(label.toolTip(), QString());
        QCOMPARE(label.accessibleName(), QString("Kartex"));
        label.setToolTipShowsFullText(true);
        QCOMPARE(label.toolTip(), QString("Kartex"));
    }

    void colourOutlivesTheParentsChange() {
        QWidget parent;
        auto* label = views::plainLabel(QStringLiteral("l"), QStringLiteral("<b>x</b>"), &parent);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        const QColor inherited = label->palette().color(QPalette::WindowText);
        // The colour the label already has, made its own: a later change of the window's palette
        // (a new theme) must not take it away.
        views::setTextColor(label, inherited);
        QPalette p = parent.palette();
        p.setColor(QPalette::WindowText, Qt::red);
        parent.setPalette(p);
        QCOMPARE(label->palette().color(QPalette::WindowText), inherited);
        views::setTextColor(label, Qt::green);
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            QCOMPARE(label->palette().color(role), QColor(Qt::green));
    }
};

QTEST_MAIN(TestWidgetKit)
#include "TestWidgetKit.moc"
