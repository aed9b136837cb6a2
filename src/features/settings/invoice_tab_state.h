#pragma once

#include "features/settings/settings_state.h"
#include "features/settings/system_section_state.h"
#include "print/bounded_image.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The invoice options as the user edits them: numbering, defaults, what a printed invoice shows,
// its A4 design and what heads it. Nothing is stored before "Save Changes" except the banner,
// which is stored at once when chosen or removed.
class InvoiceTabState : public QObject, public _SavablePart {
    Q_OBJECT
public:
    struct Fields {
        QString prefix;
        QString startNo;
        QString dueDays;
        QString notes;
        bool showLogo = true;
        QString unitColumns;
        QString a4Design;
        QString terms;
        bool showTax = false;
        bool showDecimals = true;
        std::optional<QString> bannerImage; // PNG or other picture bytes in base64
        QString headerMode;                 // "business" or "banner"
    };

    // guardEdit tests the edit right before a banner is written and tells the user of a refusal.
    InvoiceTabState(GetSetting get, GetSettingBool getBool, SaveSetting saveSetting, std::function<bool()> guardEdit,
                    QObject* parent = nullptr);

    const Fields& fields() const { return m_fields; }
    // Sets the bound fields; the tab redraws.
    void edit(const std::function<void(Fields&)>& change);

    // "invoiceStartNumberInvalid" / "invoiceDueDaysInvalid" under an entry that is no whole
    // number of 0 or more (the numbering would silently read it as 1); empty when it is fine.
    QString startNoHint() const;
    QString dueDaysHint() const;
    // The banner area and its warning: shown while the header source is "banner"; the warning
    // while no banner image is held.
    bool bannerAreaShown() const { return m_fields.headerMode == u"banner"; }
    bool bannerMissing() const { return bannerAreaShown() && !m_fields.bannerImage; }
    // The banner the design previews show: only while the header source is "banner".
    std::optional<QString> previewBanner() const { return bannerAreaShown() ? m_fields.bannerImage : std::nullopt; }

    // _pickBanner with the file the user chose: a file too large, too many pixels or no picture
    // is refused with its key and nothing changes; else the banner and "banner" are shown and
    // both written at once.
    void pickBanner(const QString& path);
    // _removeBanner: none and "business", both written at once.
    void removeBanner();
    bool isTakingImage() const { return m_taking; }

    QString partTitleKey() const override { return QStringLiteral("invoiceSettings"); }
    QList<std::pair<QString, QString>> settingsToSave() const override;
    QString saveRefusal() const override;

    // How a banner is kept: at most 2,000 pixels wide.
    static bounded_image::StoreRules bannerRules() { return {2000, bounded_image::kMaxSide}; }
    // Whether a text is what the numbering reads as a count: a whole number of 0 or more once trimmed.
    static bool isWholeCount(const QString& text);

signals:
    void changed();
    // The banner was written (saved) or removed, for the notification.
    void bannerSaved();
    void bannerRemoved();
    // A chosen file was refused (the key of the message) or a write failed (its text).
    void imageRefused(const QString& refusalKey);
    void writeFailed(const QString& error);

private:
    void writeBanner(const QString& banner, const QString& mode, bool removing);

    SaveSetting m_saveSetting;
    std::function<bool()> m_guardEdit;
    Fields m_fields;
    bool m_taking = false;
};
