// The chosen fields of a request or an archive entry, one line each, as the main window's rows
// and archive entries show them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <QString>
#include <QWidget>

namespace stintbar::views {

class ElidedLabel;
struct Theme;

// One eliding line per text: the first semibold in the first size and --text, the second in the
// second size and --text2, every other in the third size and --text3. The lines are made or
// dropped only when the number of texts changes (with the field settings); a refresh of the
// names only changes their texts.
class FieldLines : public QWidget {
public:
    FieldLines(const QString& lineName, std::array<double, 3> sizes, const Theme& theme,
               QWidget* parent);
    void setTexts(const std::vector<std::string>& texts);
    void setTheme(const Theme& theme);

private:
    QString m_lineName;
    std::array<double, 3> m_sizes;
    const Theme* m_theme;
    std::vector<ElidedLabel*> m_lines;
};

}  // namespace stintbar::views
