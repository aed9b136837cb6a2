#include "ui/shell/shortcut_underline.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>

namespace {

class RightToLeftUnderlineStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returned) const override
    {
        if (hint == SH_UnderlineShortcut && QGuiApplication::layoutDirection() == Qt::RightToLeft)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

} // namespace

QStyle* styleWithoutRightToLeftUnderlines(QStyle* base)
{
    return new RightToLeftUnderlineStyle(base);
}

void dropRightToLeftShortcutUnderlines(QApplication& application)
{
    // A style of the same kind as the one in use, wrapped; the application owns the wrapper.
    QStyle* base = QStyleFactory::create(application.style()->name());
    if (base)
        application.setStyle(styleWithoutRightToLeftUnderlines(base));
}
