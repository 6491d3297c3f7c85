// Where the view tests put their screenshots: the folder that STINTBAR_SCREENSHOTS names (the
// documentation's pictures, tools/screenshots.sh), otherwise a temporary folder that goes with
// the test. Every run thus grabs and writes each picture and fails when one cannot be made; only
// the pictures worth looking at need the variable.
#pragma once

#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

namespace stintbar::testing {

class ScreenshotFolder {
public:
    ScreenshotFolder() : m_path(qEnvironmentVariable("STINTBAR_SCREENSHOTS")) {
        if (m_path.isEmpty()) m_path = m_temporary.path();
    }

    QString path() const { return m_path; }

    // Grabs the widget into <folder>/<fileName> and reads the file back. Answers what went wrong,
    // or an empty text when the file holds the widget's picture at its size: written, readable,
    // as large as the widget, and more than one colour (a grab of nothing is a plain rectangle).
    QString save(QWidget* widget, const QString& fileName) const {
        if (!widget) return "no widget to grab for " + fileName;
        const QString file = m_path + "/" + fileName;
        const QPixmap grab = widget->grab();
        const QSize expected = widget->size() * grab.devicePixelRatio();
        if (grab.isNull() || grab.size() != expected)
            return QStringLiteral("%1: grabbed %2x%3, the widget is %4x%5")
                .arg(fileName)
                .arg(grab.width())
                .arg(grab.height())
                .arg(expected.width())
                .arg(expected.height());
        if (!grab.save(file)) return "could not write " + file;
        if (QFileInfo(file).size() <= 0) return file + " is empty";
        const QImage back(file);
        if (back.size() != expected) return file + " does not read back at the widget's size";
        if (plain(back)) return file + " shows a single colour";
        return {};
    }

private:
    static bool plain(const QImage& image) {
        const QRgb first = image.pixel(0, 0);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != first) return false;
            }
        }
        return true;
    }

    QTemporaryDir m_temporary;
    QString m_path;
};

}  // namespace stintbar::testing
