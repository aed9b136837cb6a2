#pragma once

#include "features/settings/settings_state.h"
#include "features/settings/system_section_state.h"

#include <QObject>
#include <QString>

#include <functional>

// The receipt options as the user edits them: paper, print margins, which business details the
// roll shows, automatic printing and the footer.
class ReceiptTabState : public QObject, public _SavablePart {
    Q_OBJECT
public:
    struct Fields {
        bool showName = true;
        bool showAddress = true;
        bool showPhone = true;
        bool autoPrint = false;
        QString footer;
        QString paperSize;
        QString marginLeft;
        QString marginRight;
    };

    ReceiptTabState(GetSetting get, GetSettingBool getBool, QObject* parent = nullptr);

    const Fields& fields() const { return m_fields; }
    void edit(const std::function<void(Fields&)>& change);

    // What the print makes of a typed margin: "marginInvalid" for one it reads as none (not a
    // number, negative), "marginCapped" above 25 mm (25 is used), empty for a blank or usable one.
    static QString marginHint(const QString& typed);

    QString partTitleKey() const override { return QStringLiteral("receiptPrint"); }
    QList<std::pair<QString, QString>> settingsToSave() const override;

signals:
    void changed();

private:
    Fields m_fields;
};
