#pragma once

#include "platform/business_files/business_creation.h"
#include "ui/state/phone_rules.h"

#include <QDate>
#include <QImage>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

// The create-business wizard without its widgets: four steps, their checks, the file name
// that follows the company name, and the checks made before the file is created.
class CreateAccountState {
public:
    enum Step { company = 0, currencies = 1, fiscalYear = 2, database = 3 };

    CreateAccountState(const QDate& today, const QString& documentsFolder);

    int step() const { return m_step; }
    bool busy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }

    NewBusinessForm form;
    PhoneCountry phone1Country = defaultPhoneCountry();
    PhoneCountry phone2Country = defaultPhoneCountry();
    QString phone1;
    QString phone2;
    QString folder;
    QString password;
    QString confirmation;

    const QString& defaultFolder() const { return m_defaultFolder; }
    const QString& fileName() const { return m_fileName; }
    const std::optional<QString>& fileNameError() const { return m_fileNameError; }
    // The message under each field after the last check, by field name.
    const QMap<QString, QString>& fieldErrors() const { return m_fieldErrors; }
    // The error notification the last action asked for, taken once.
    std::optional<QString> takeNotification() { return std::exchange(m_notification, std::nullopt); }

    // On step 0 a non-blank company name proposes the file name: trimmed, blanks to "_", lower case.
    void setCompanyName(const QString& name);
    void setFileName(const QString& name);
    static QString proposedFileName(const QString& companyName);
    static std::optional<QString> emailError(const QString& email);

    // Checks the step's form and moves on; false when it stayed.
    bool next();
    void back();

    // The two currencies the rates are shown and typed against; indexes into the rows.
    int firstReference = 0;
    int secondReference = 0;
    // An index past the rows resets: the first to 0, the second to 1 when two rows exist.
    void normalizeReferences();

    static constexpr qint64 maxLogoBytes = 2 * 1024 * 1024;
    // A picked logo file as read and judged (off the interface thread: the picture is decoded
    // once). Its bytes are kept as they are, so only a picture every letterhead reads back is
    // taken: one of the offered formats by its content (a vector picture under a .png name is
    // none), within the readers' sizes. refusalKey names the notification otherwise.
    struct PickedLogo {
        QByteArray bytes;
        QString refusalKey;
        QImage preview; // scaled down inside previewSize, for the logo box
    };
    static PickedLogo readLogoFile(const QString& path, const QSize& previewSize);
    // The picked image becomes the logo when it was taken; otherwise the refusal is notified
    // and the logo stays as it was.
    bool takeLogo(const PickedLogo& picked);
    void removeLogo() { form.logoBase64.reset(); }

    void setBase(int row);
    // Only while two rows or more remain; the first row becomes the base if the base went.
    void deleteCurrency(int row);

    // The checks before creating; creates a missing folder. The path of the new file, or
    // nothing with the reason left in the field errors, the notification or the file-name error.
    std::optional<QString> prepareCreate();
    // The form as creation writes it, phones in their international form.
    NewBusinessForm formForCreation() const;

private:
    bool validateCompany();

    int m_step = company;
    bool m_busy = false;
    QString m_defaultFolder;
    QString m_fileName;
    std::optional<QString> m_fileNameError;
    QMap<QString, QString> m_fieldErrors;
    std::optional<QString> m_notification;
};
