/*
 * Holds what the user types in the wizard and turns it into a checked target path and a form ready
 * to be written. Control goes through next(), which refuses to leave a step whose check fails,
 * then prepareCreate() and formForCreation() at the end. Refusals are not returned as text: they
 * are left in the field errors, the file-name error or the pending notification, for the caller to
 * show. formForCreation() drops phone errors silently, so it relies on the company step having
 * passed.
 */
#include "features/business_list/create_account_state.h"

#include "base/localization/translate.h"
#include "base/user_names.h"
#include "platform/business_files/safe_file_name.h"
#include "print/bounded_image.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

QString requiredText()
{
    return kv::t(QStringLiteral("required"), QStringLiteral("Required"));
}

std::optional<QString> phoneError(const QString& text, const PhoneCountry& country, bool required)
{
    const PhoneCheck check = checkPhoneNumber(country, text, required);
    if (!check.errorKey)
        return std::nullopt;
    return phoneErrorText(*check.errorKey, country);
}

} // namespace

// The defaults for the date come first, then the name and folder are laid over them. Without a
// documents folder both folder values stay empty, and prepareCreate() refuses until one is typed.
CreateAccountState::CreateAccountState(const QDate& today, const QString& documentsFolder)
    : form(defaultNewBusinessForm(today))
{
    // The administrator's name the wizard offers is the role's word in the user's language.
    form.adminName = defaultAdminName();
    if (!documentsFolder.isEmpty()) {
        m_defaultFolder = QDir(documentsFolder).filePath(QStringLiteral("KestrovanPOS"));
        folder = m_defaultFolder;
    }
}

// "  Blue  Sky Shop " becomes "blue_sky_shop": trimming first keeps the outer blanks from turning
// into underscores, and a run of blanks gives just one. Characters unfit for a file name are left
// for prepareCreate() to handle.
QString CreateAccountState::proposedFileName(const QString& companyName)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return companyName.trimmed().replace(blanks, QStringLiteral("_")).toLower();
}

// The name is stored as typed. Blanking it keeps the last proposed file name, and a change made on
// a later step leaves the file name alone.
void CreateAccountState::setCompanyName(const QString& name)
{
    form.companyName = name;
    if (m_step == company && !name.trimmed().isEmpty())
        setFileName(proposedFileName(name));
}

// The old error spoke of the previous name, so it goes as soon as the name changes.
void CreateAccountState::setFileName(const QString& name)
{
    m_fileName = name;
    m_fileNameError.reset();
}

std::optional<QString> CreateAccountState::emailError(const QString& email)
{
    // The part after the @ needs a dot: "a.b+c@shop-1.co.uk" splits into "a.b+c", "shop-1" and
    // "co.uk" and passes, while "a@shop" fails.
    static const QRegularExpression pattern(QStringLiteral("^[\\w\\.\\+\\-]+@[\\w\\-]+\\.[\\w\\-\\.]+$"));
    const QString trimmed = email.trimmed();
    if (trimmed.isEmpty())
        return requiredText();
    if (!pattern.match(trimmed).hasMatch())
        return kv::t(QStringLiteral("enterValidEmail"), QStringLiteral("Enter a valid email address"));
    return std::nullopt;
}

// Gathers the errors of all four fields instead of stopping at the first. The result is read from
// the map being empty, so the caller must clear it beforehand, as next() does.
bool CreateAccountState::validateCompany()
{
    if (form.companyName.trimmed().isEmpty())
        m_fieldErrors.insert(QStringLiteral("companyName"), requiredText());
    if (const auto error = emailError(form.email))
        m_fieldErrors.insert(QStringLiteral("email"), *error);
    if (const auto error = phoneError(phone1, phone1Country, true))
        m_fieldErrors.insert(QStringLiteral("phone1"), *error);
    if (const auto error = phoneError(phone2, phone2Country, false))
        m_fieldErrors.insert(QStringLiteral("phone2"), *error);
    return m_fieldErrors.isEmpty();
}

bool CreateAccountState::next()
{
    m_fieldErrors.clear();
    if (m_step == company && !validateCompany())
        return false;
    if (m_step == fiscalYear) {
        if (form.fiscalYearName.trimmed().isEmpty()) {
            m_fieldErrors.insert(QStringLiteral("fiscalYearName"), requiredText());
            return false;
        }
        // The end must be strictly later, so a year that starts and ends on the same day is
        // refused.
        if (!(form.fiscalYearEnd > form.fiscalYearStart)) {
            m_notification
                = kv::t(QStringLiteral("fiscalYearDatesInvalid"), QStringLiteral("End date must be after the start date."));
            return false;
        }
    }
    // On the last step this returns true without moving, which keeps m_step within the enum.
    if (m_step < database)
        ++m_step;
    return true;
}

void CreateAccountState::back()
{
    if (m_step > company)
        --m_step;
}

CreateAccountState::PickedLogo CreateAccountState::readLogoFile(const QString& path, const QSize& previewSize)
{
    const QFileInfo info(path);
    // Refuses by size before reading anything. A missing file passes this test and is refused by
    // the failed open below.
    if (info.exists() && info.size() > maxLogoBytes)
        return {{}, QStringLiteral("imageTooLarge"), {}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("couldNotReadFile"), {}};
    // Never more than the limit, should the file grow after its size was read.
    QByteArray bytes = file.read(maxLogoBytes + 1);
    // A read that breaks off returns the bytes it got, so without this check a truncated picture
    // would go on to the decoder.
    if (file.error() != QFileDevice::NoError)
        return {{}, QStringLiteral("couldNotReadFile"), {}};
    // The read asked for one byte over the limit, 2097153, so a file that is too long shows itself
    // here instead of being cut to fit.
    if (bytes.size() > maxLogoBytes)
        return {{}, QStringLiteral("imageTooLarge"), {}};
    const bounded_image::Decoded decoded = bounded_image::decode(bytes);
    if (!decoded.ok())
        return {{}, bounded_image::refusalKey(decoded.refusal), {}};
    return {std::move(bytes), {}, decoded.image.scaled(previewSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)};
}

bool CreateAccountState::takeLogo(const PickedLogo& picked)
{
    if (!picked.refusalKey.isEmpty()) {
        m_notification = picked.refusalKey == QLatin1String("imageTooLarge")
            ? kv::t(picked.refusalKey, QStringLiteral("Image too large (max 2 MB). Please pick a smaller image."))
            : kv::t(picked.refusalKey);
        return false;
    }
    // The original file bytes are stored, not the decoded or scaled picture.
    form.logoBase64 = QString::fromLatin1(picked.bytes.toBase64());
    return true;
}

void CreateAccountState::normalizeReferences()
{
    const int rows = int(form.currencies.size());
    if (firstReference < 0 || firstReference >= rows)
        firstReference = 0;
    // With three rows, an index of 5 becomes 1; with a single row both references share row 0.
    // With no rows both are 0, which names no row, so users of the indexes must still check the
    // range.
    if (secondReference < 0 || secondReference >= rows)
        secondReference = rows >= 2 ? 1 : 0;
}

// Rewrites the flag on each row, which leaves exactly one base as long as row is an existing
// index.
void CreateAccountState::setBase(int row)
{
    for (int i = 0; i < form.currencies.size(); ++i)
        form.currencies[i].isBase = i == row;
}

void CreateAccountState::deleteCurrency(int row)
{
    if (form.currencies.size() < 2 || row < 0 || row >= form.currencies.size())
        return;
    // Read before the removal, since afterwards the index belongs to the next row or to none.
    const bool wasBase = form.currencies[row].isBase;
    form.currencies.removeAt(row);
    const bool anyBase
        = std::any_of(form.currencies.begin(), form.currencies.end(), [](const NewCurrencyRow& r) { return r.isBase; });
    if (wasBase && !anyBase)
        form.currencies[0].isBase = true;
}

// Checks run from cheap to costly, and the disk is touched only once the passwords pass. While
// busy it returns nothing and leaves earlier messages as they were.
std::optional<QString> CreateAccountState::prepareCreate()
{
    if (m_busy)
        return std::nullopt;
    m_fieldErrors.clear();
    if (password.trimmed().isEmpty())
        m_fieldErrors.insert(QStringLiteral("password"), requiredText());
    if (confirmation.trimmed().isEmpty())
        m_fieldErrors.insert(QStringLiteral("confirmation"), requiredText());
    if (!m_fieldErrors.isEmpty())
        return std::nullopt;
    if (password.size() < 6) {
        m_notification = kv::t(QStringLiteral("passwordMin6"), QStringLiteral("Password must be at least 6 characters"));
        return std::nullopt;
    }
    if (confirmation != password) {
        m_notification = kv::t(QStringLiteral("passwordsDoNotMatch"), QStringLiteral("Passwords do not match"));
        return std::nullopt;
    }
    // The cleaned name is used from here on, both for the existence check and in its message, so
    // they speak of the file that would really be made. A name with nothing left after cleaning
    // becomes "database".
    QString name = sanitizedFileName(m_fileName.trimmed());
    if (name.isEmpty())
        name = QStringLiteral("database");
    const QString target = folder.trimmed().isEmpty() ? m_defaultFolder : folder.trimmed();
    // mkpath also succeeds when the folder is already there, so this fails only for an empty
    // target or a folder that cannot be made.
    if (target.isEmpty() || !QDir().mkpath(target)) {
        m_notification = kv::t(QStringLiteral("cannotCreateDirectory"), QStringLiteral("Cannot create directory"))
            + QStringLiteral(": ") + target;
        return std::nullopt;
    }
    const QString path = pathInsideFolder(target, name + QStringLiteral(".db"));
    if (QFile::exists(path)) {
        m_fileNameError = kv::t(QStringLiteral("databaseAlreadyExists"),
                                QStringLiteral("A database named \"{name}\" already exists."), {{QStringLiteral("name"), name}});
        return std::nullopt;
    }
    return path;
}

// Works on a copy, so the typed phones and the form stay unchanged if creation has to be tried
// again. A phone without a valid international form, such as an omitted second one, is written as
// empty text.
NewBusinessForm CreateAccountState::formForCreation() const
{
    NewBusinessForm out = form;
    out.phone = checkPhoneNumber(phone1Country, phone1, true).e164.value_or(QString());
    out.phone2 = checkPhoneNumber(phone2Country, phone2, false).e164.value_or(QString());
    return out;
}
