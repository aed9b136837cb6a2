/*
 * Translates catalogue keys and builds labels that show their text literally, so a product name
 * with angle brackets in it is not read as markup.
 */
#include "features/production/production_labels.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"

#include <QLabel>

QString productionText(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

QLabel* productionLabel(const QString& text, QWidget* parent, const QString& sheet, const QString& name)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(themedSheet(sheet));
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}
