#pragma once

#include "features/settings/settings_state.h"
#include "print/bounded_image.h"
#include "ui/state/phone_rules.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The business details form: names in English and Pashto, two telephone numbers with their
// countries, e-mail, address and the logo. The logo is stored at once; the rest with Save.
class BusinessTabState : public QObject {
    Q_OBJECT
public:
    // business_name, business_name_ps, phone, phone_2, email, address: the order of saving.
    static const QStringList& draftKeys();

    BusinessTabState(GetSetting get, SaveSetting saveSetting, std::function<bool()> guardEdit, QObject* parent = nullptr);

    const QStringList& draft() const { return m_draft; }
    void setDraft(int index, const QString& text);
    const PhoneCountry& phoneCountry(int which) const { return which == 0 ? m_phone1Country : m_phone2Country; }
    const QString& phoneNational(int which) const { return which == 0 ? m_phone1National : m_phone2National; }
    void setPhoneCountry(int which, const PhoneCountry& country);
    void setPhoneNational(int which, const QString& typed);
    const std::optional<QString>& logo() const { return m_logo; }

    // The numbers checked (the first required), then the six texts written one after the other;
    // done gets true once written, false when a number was refused (told through phoneRefused,
    // nothing written) or a write failed (told through writeFailed).
    void saveValidated(std::function<void(bool saved)> done);

    // The file the user chose as the logo: refused with its key, or shown and stored at once.
    void pickLogo(const QString& path);
    void removeLogo();
    bool isTakingImage() const { return m_taking; }
    // How a logo is kept: within 800 pixels square.
    static bounded_image::StoreRules logoRules() { return {800, 800}; }

signals:
    void changed();
    // The text of the refusal in the user's language, with the country's example put in.
    void phoneRefused(const QString& message);
    void logoSaved();
    void logoRemoved();
    void imageRefused(const QString& refusalKey);
    void writeFailed(const QString& error);

private:
    void writeLogo(const QString& value, bool removing);

    SaveSetting m_saveSetting;
    std::function<bool()> m_guardEdit;
    QStringList m_draft;
    PhoneCountry m_phone1Country;
    PhoneCountry m_phone2Country;
    QString m_phone1National;
    QString m_phone2National;
    std::optional<QString> m_logo;
    bool m_taking = false;
};
